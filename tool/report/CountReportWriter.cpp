// CountReportWriter: the count, written once the search string is done.
#include "tool/report/CountReportWriter.h"

#include <cerrno>

#include "tool/report/JsonText.h"

// Reports only the number of lines a search found; in JSON form the record is begun afresh with
// the search string here and completed by endSearch, which therefore needs this call first.
bool CountReportWriter::beginSearch(const char* string, std::size_t length) {
    if (json) {
        record = "{\"search\":";
        JsonText::appendBytes(record, string, length);
        record += ",\"count\":";
    }
    return true;
}

bool CountReportWriter::endSearch(int count) {
    errno = 0;
    bool written;
    if (json) {
        JsonText::appendNumber(record, count);
        record += "}\n";
        written = std::fwrite(record.data(), 1, record.size(), output) == record.size();
    } else {
        written = std::fprintf(output, "%d\n", count) >= 0;
    }
    // The stream's error flag also reveals an earlier write that failed unnoticed.
    if (written && std::ferror(output) == 0) return true;
    error = errno != 0 ? errno : EIO;
    return false;
}
