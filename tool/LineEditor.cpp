// LineEditor: libedit set up for a search prompt, explicitly, with nothing read from files.
#include "tool/LineEditor.h"

#include <histedit.h>
#include <langinfo.h>
#include <sys/ioctl.h>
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

/// Bytes that have come in on the terminal and wait to be read; 0 when that cannot be told.
int waitingBytes(int terminal) {
    int count = 0;
    return ioctl(terminal, FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace

LineEditor::~LineEditor() {
    if (editor != nullptr) el_end(editor);
    if (past != nullptr) history_end(past);
}

bool LineEditor::open(std::FILE* input, std::FILE* output, std::FILE* errors) {
    if (editor != nullptr) return true;
    if (isatty(fileno(input)) == 0 || isatty(fileno(output)) == 0) return false;
    terminal = fileno(input);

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

    // CR LF is one line end. To tell the two apart, the terminal hands both over as they come
    // while a line is edited (by default libedit has it swap them); Return keeps its own key,
    // Ctrl-J gets one that drops the LF of a pair.
    el_set(editor, EL_SETTY, "-d", "-icrnl", "-inlcr", nullptr);
    el_set(editor, EL_CLIENTDATA, this);
    // The wide call keeps these static names as they are; the narrow one copies them and never
    // frees the copies.
    el_wset(editor, EL_ADDFN, L"search-line-feed", L"End the line, except after a carriage return",
            &LineEditor::lineFeedKey);
    el_set(editor, EL_BIND, "^J", "search-line-feed", nullptr);
    return true;
}

unsigned char LineEditor::lineFeedKey(EditLine* editor, int /*key*/) {
    void* data = nullptr;
    el_get(editor, EL_CLIENTDATA, &data);
    auto* self = static_cast<LineEditor*>(data);
    const LineInfo* line = el_line(editor);
    // Nothing typed since the CR that ended the last line: this LF is that CR's pair. (A key
    // that edits and leaves the line empty again counts as nothing typed.)
    const bool pairsWithReturn = self->lineFeedPairs && line->lastchar == line->buffer;
    self->lineFeedPairs = false;
    if (pairsWithReturn) return CC_NORM;
    // Any other LF ends the line as ever, through Return's own key, so that the editor shows
    // and ends the line exactly as for Return.
    self->lineFeedEnding = true;
    el_push(editor, "\r");
    return CC_NORM;
}

bool LineEditor::readLine(const char*& line, int& length, int& readError) {
    // Between two lines the terminal is in its own mode, which turns a Return typed meanwhile
    // into LF: an LF first in line pairs with the last line's CR only if it was already there
    // when that line ended (a paste), or if nothing came in between.
    lineFeedPairs = endedByReturn && (waitingAfterReturn > 0 || waitingBytes(terminal) == 0);
    lineFeedEnding = false;
    int count = 0;
    errno = 0;
    const char* got = el_gets(editor, &count);
    endedByReturn = got != nullptr && count > 0 && !lineFeedEnding;
    waitingAfterReturn = endedByReturn ? waitingBytes(terminal) : 0;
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
