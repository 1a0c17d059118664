// Compiled with the search library's include path alone, this must fail: the search sees its own
// layer and those below it, not the tool above.
#include "search/Search.h"
#include "tool/SearchSession.h"
