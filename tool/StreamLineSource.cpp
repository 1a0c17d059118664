// StreamLineSource: one byte at a time from the stream, so that none is taken beyond a piece.
#include "tool/StreamLineSource.h"

#include <cerrno>

bool StreamLineSource::readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                                 int& readError) {
    bytes = piece;
    length = 0;
    lineEnded = false;
    readError = 0;
    if (input == nullptr) return false;
    errno = 0;
    int c = 0;
    while (length < sizeof piece && (c = std::getc(input)) != EOF) {
        if (c == '\n') {
            lineEnded = true;
            break;
        }
        piece[length++] = static_cast<char>(c);
        if (c == '\0') break;
    }
    if (c == EOF && std::ferror(input) != 0) {
        // What came before the error is not handed out: the line may not be whole.
        readError = errno != 0 ? errno : EIO;
        return false;
    }
    return length > 0 || lineEnded;
}
