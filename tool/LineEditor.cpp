// LineEditor: libedit set up for a search prompt, explicitly, with nothing read from files.
#include "tool/LineEditor.h"

#include <fcntl.h>
#include <histedit.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>

#include "tool/InterruptSignal.h"

namespace {

// A byte that is not part of a character is kept in the line as one of these: lone low
// surrogates, which no character read from UTF-8 can be, so that each maps back to its byte.
constexpr wchar_t byteKeyBase = 0xDC00;

bool isByteKey(wchar_t key) { return key >= byteKeyBase && key <= byteKeyBase + 0xFF; }

// The editor takes a character below 256 for a key of its map, and U+0080 to U+009F are its
// meta keys there (U+0088 deletes a word): the bytes of such a character stand for themselves.
bool isMetaKey(wchar_t key) { return key >= 0x80 && key < 0xA0; }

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
    if (past != nullptr) history_wend(past);
}

bool LineEditor::open(std::FILE* input, std::FILE* output, std::FILE* errors) {
    if (editor != nullptr) return true;
    if (isatty(fileno(input)) == 0 || isatty(fileno(output)) == 0) return false;
    terminal = fileno(input);

    // Keys are read as UTF-8 characters, the searched text's encoding, even where the
    // environment names no locale or another encoding; libedit shows and moves by them.
    if (std::setlocale(LC_CTYPE, "") == nullptr || !ctypeIsUtf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");

    past = history_winit();
    editor = el_init("playsearch", input, output, errors);
    if (past == nullptr || editor == nullptr) {
        if (editor != nullptr) el_end(editor);
        if (past != nullptr) history_wend(past);
        editor = nullptr;
        past = nullptr;
        return false;
    }
    HistEventW event;
    history_w(past, &event, H_SETSIZE, 1000);
    history_w(past, &event, H_SETUNIQUE, 1);  // the same search twice in a row is recalled once

    // Everything set here, and no el_source call: no ~/.editrc or $EDITRC changes the keys.
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_PROMPT, noPrompt);
    // A wide history, so that a recalled line keeps the keys that stand for bytes.
    el_wset(editor, EL_HIST, history_w, past);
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
    el_wset(editor, EL_GETCFN, &LineEditor::readKey);
    return true;
}

unsigned char LineEditor::lineFeedKey(EditLine* editor, int /*key*/) {
    void* data = nullptr;
    el_get(editor, EL_CLIENTDATA, &data);
    auto* self = static_cast<LineEditor*>(data);
    const LineInfoW* line = el_wline(editor);
    // Nothing typed since the CR that ended the last line: this LF is that CR's pair. (A key
    // that edits and leaves the line empty again counts as nothing typed.)
    const bool pairsWithReturn = self->lineFeedPairs && line->lastchar == line->buffer;
    self->lineFeedPairs = false;
    if (pairsWithReturn) return CC_NORM;
    // Any other LF ends the line as ever, through Return's own key, so that the editor shows
    // and ends the line exactly as for Return.
    self->lineFeedEnding = true;
    el_wpush(editor, L"\r");
    return CC_NORM;
}

int LineEditor::readKey(EditLine* editor, wchar_t* key) {
    void* data = nullptr;
    el_get(editor, EL_CLIENTDATA, &data);
    return static_cast<LineEditor*>(data)->nextKey(*key);
}

int LineEditor::nextKey(wchar_t& key) {
    for (;;) {
        if (keyByteCount > 0) {
            std::mbstate_t state{};
            wchar_t decoded = 0;
            const std::size_t used = std::mbrtowc(&decoded, reinterpret_cast<const char*>(keyBytes),
                                                  keyByteCount, &state);
            const bool incomplete = used == static_cast<std::size_t>(-2);
            if (!incomplete || keyByteCount == sizeof keyBytes) {
                // A character (a zero byte is one, of one byte); else the first byte stands for
                // itself, and the decoding starts again at the next.
                const bool character =
                    used <= keyByteCount && !isByteKey(decoded) && !isMetaKey(decoded);
                const std::size_t taken = character && used > 0 ? used : 1;
                key = character ? decoded : byteKeyBase + keyBytes[0];
                keyByteCount -= taken;
                std::memmove(keyBytes, keyBytes + taken, keyByteCount);
                return 1;
            }
        }
        // libedit's handler of a resize is set up again only by its own reader, once it has
        // run: look for a new size before every key instead.
        el_resize(editor);
        // A Ctrl-C that came while no read was under way (while a key was being shown, say)
        // interrupts no read: look for it with the signal held back, then wait for a key with it
        // let through, in one step, so that none can slip in between the look and the wait.
        if (waitForKey()) {
            readFailure = EINTR;
            return -1;
        }
        unsigned char byte = 0;
        const ssize_t got = read(terminal, &byte, 1);
        if (got == 1) {
            keyBytes[keyByteCount++] = byte;
            continue;
        }
        if (got == 0) {
            // In the editor's mode a terminal has no end of input (Ctrl-D is a key): a read of
            // nothing is the terminal hanging up, the failure a read in progress reports as EIO.
            readFailure = EIO;
            return -1;
        }
        const int failure = errno;
        if (failure == EINTR) {
            // Ctrl-C cancels the line being typed: the read fails with EINTR, so that the
            // session drops the line and prompts again.
            if (InterruptSignal::raised()) {
                InterruptSignal::clear();
                readFailure = EINTR;
                return -1;
            }
            continue;  // a signal libedit handled (a resize, say)
        }
        // A terminal left non-blocking by another program is read blocking, as libedit does.
        const int flags =
            failure == EAGAIN || failure == EWOULDBLOCK ? fcntl(terminal, F_GETFL) : -1;
        if (flags != -1 && (flags & O_NONBLOCK) != 0 &&
            fcntl(terminal, F_SETFL, flags & ~O_NONBLOCK) == 0)
            continue;
        readFailure = failure != 0 ? failure : EIO;
        return -1;
    }
}

bool LineEditor::waitForKey() const {
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    if (sigprocmask(SIG_BLOCK, &held, &before) != 0) return false;
    if (!InterruptSignal::raised()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(terminal, &readable);
        // Whatever ends the wait (a key, a signal, a failure), the read that follows tells.
        pselect(terminal + 1, &readable, nullptr, nullptr, nullptr, &before);
    }
    // Let through what is pending before looking: libedit's handler passes Ctrl-C on by raising
    // it again, which waits while the signal is held.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!InterruptSignal::raised()) return false;
    InterruptSignal::clear();
    return true;
}

bool LineEditor::editLine(int& readError) {
    // Between two lines the terminal is in its own mode, which turns a Return typed meanwhile
    // into LF: an LF first in line pairs with the last line's CR only if it was already there
    // when that line ended (a paste), or if nothing came in between.
    lineFeedPairs = endedByReturn && (waitingAfterReturn > 0 || waitingBytes(terminal) == 0);
    lineFeedEnding = false;
    readFailure = 0;
    int count = 0;
    errno = 0;
    const wchar_t* got = el_wgets(editor, &count);
    const int failure = errno != 0 ? errno : EIO;
    endedByReturn = got != nullptr && count > 0 && !lineFeedEnding;
    waitingAfterReturn = endedByReturn ? waitingBytes(terminal) : 0;
    if (readFailure != 0) {
        // Whatever was typed before the failure is not searched: the line may not be whole.
        readError = readFailure;
        return false;
    }
    if (got == nullptr || count <= 0) {
        // Ctrl-D on an empty line gives no count, the end of the terminal's input a negative
        // one; so does a failure of the editor's own (setting up the terminal, say), which
        // must not pass for the end.
        readError = count < 0 ? failure : 0;
        return false;
    }
    // The empty line that ends the session is not worth recalling.
    if (got[0] != L'\n') {
        HistEventW event;
        history_w(past, &event, H_ENTER, got);
    }
    // The editor ends every line with a line feed; one typed quoted before it is text.
    rest = got;
    restCount = static_cast<std::size_t>(count);
    restEndsLine = got[count - 1] == L'\n';
    if (restEndsLine) --restCount;
    return true;
}

bool LineEditor::readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                           int& readError) {
    bytes = piece;
    length = 0;
    lineEnded = false;
    readError = 0;
    if (!editing) {
        if (!editLine(readError)) return false;
        editing = true;
    }
    // Keys go back to the bytes they were read from: characters through the same locale,
    // and each key that stands for a byte as that byte.
    std::mbstate_t state{};
    while (restCount > 0 && length + MB_LEN_MAX <= sizeof piece) {
        const wchar_t key = *rest++;
        --restCount;
        if (isByteKey(key)) {
            piece[length++] = static_cast<char>(key - byteKeyBase);
            continue;
        }
        const std::size_t size = std::wcrtomb(piece + length, key, &state);
        if (size != static_cast<std::size_t>(-1)) length += size;
    }
    if (restCount == 0) {
        editing = false;
        lineEnded = restEndsLine;
    }
    return true;
}
