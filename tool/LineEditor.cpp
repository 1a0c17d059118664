// LineEditor: libedit set up for a search prompt, explicitly, with nothing read from files.
#include "tool/LineEditor.h"

#include <histedit.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace {

// The tool writes its own prompt, so that it stays the same bytes on every kind of input.
char* noPrompt(EditLine* /*editor*/) {
    static char empty[] = "";
    return empty;
}

bool ctypeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace

LineEditor::~LineEditor() {
    if (editor != nullptr) el_end(editor);
    if (past != nullptr) history_end(past);
}

bool LineEditor::open(std::FILE* input, std::FILE* output, std::FILE* errors) {
    if (editor != nullptr) return true;
    if (isatty(fileno(input)) == 0 || isatty(fileno(output)) == 0) return false;

    // libedit decodes keystrokes by the character-type locale; the searched text is UTF-8, so
    // edit in UTF-8 even where the environment names no locale or another encoding.
    if (std::setlocale(LC_CTYPE, "") == nullptr || !ctypeIsUtf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");

    past = history_init();
    editor = el_init("playsearch", input, output, errors);
    if (past == nullptr || editor == nullptr) {
        if (editor != nullptr) el_end(editor);
        if (past != nullptr) history_end(past);
        editor = nullptr;
        past = nullptr;
        return false;
    }
    HistEvent event;
    history(past, &event, H_SETSIZE, 1000);
    history(past, &event, H_SETUNIQUE, 1);  // the same search twice in a row is recalled once

    // Everything set here, and no el_source call: no ~/.editrc or $EDITRC changes the keys.
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_PROMPT, noPrompt);
    el_set(editor, EL_HIST, history, past);
    el_set(editor, EL_SIGNAL, 1);                         // leave the terminal sane on Ctrl-C
    el_set(editor, EL_BIND, "^I", "ed-insert", nullptr);  // a tab is text here, no completion
    return true;
}

bool LineEditor::readLine(const char*& line, int& length, int& readError) {
    int count = 0;
    errno = 0;
    const char* got = el_gets(editor, &count);
    if (got == nullptr || count <= 0) {
        readError = count < 0 ? errno : 0;
        return false;
    }
    // The empty line that ends the session is not worth recalling.
    if (got[0] != '\n') {
        HistEvent event;
        history(past, &event, H_ENTER, got);
    }
    line = got;
    length = count;
    return true;
}
