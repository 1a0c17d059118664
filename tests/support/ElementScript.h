// ElementScript: drives bound elements from a tag-soup string, as the builder would.
#ifndef PLAYSEARCH_TESTS_SUPPORT_ELEMENTSCRIPT_H
#define PLAYSEARCH_TESTS_SUPPORT_ELEMENTSCRIPT_H

#include <cstdio>
#include <string>

#include "binding/BoundElement.h"

/// Feeds "<NAME>", "</NAME>", "<NAME/>" and the text between them to `current` and to what
/// openChild and closeElement hand back, without an XML parser. Returns the final current element.
/// No attributes, no entities: just enough to state binding cases compactly.
inline BoundElement* runScript(BoundElement* current, const std::string& script) {
    std::size_t at = 0;
    while (at < script.size() && current != nullptr) {
        if (script[at] != '<') {
            const std::size_t end = script.find('<', at);
            const std::size_t stop = end == std::string::npos ? script.size() : end;
            current->appendText(script.data() + at, static_cast<std::int32_t>(stop - at));
            at = stop;
            continue;
        }
        const std::size_t close = script.find('>', at);
        std::string tag = script.substr(at + 1, close - at - 1);
        at = close + 1;
        if (!tag.empty() && tag[0] == '/') {
            current = current->closeElement();
        } else if (!tag.empty() && tag.back() == '/') {
            tag.pop_back();
            current = current->openChild(tag.c_str())->closeElement();
        } else {
            current = current->openChild(tag.c_str());
        }
    }
    return current;
}

/// A bound tree as one line per element, indented by depth, with each element's own text.
inline void describeTree(const BoundElement* element, int depth, std::string& out) {
    if (element == nullptr) return;
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + element->elementName();
    if (element->text() != nullptr) out += " [" + std::string(element->text()) + "]";
    out += "\n";
    describeTree(element->singleChild(), depth + 1, out);
    for (std::int32_t i = 0; i < element->repeatedCount(); ++i)
        describeTree(element->repeatedAt(i), depth + 1, out);
}

/// Collects what is written to a C stream, for checking diagnostics byte for byte.
class CapturedStream {
public:
    CapturedStream() : stream(std::tmpfile()) {}
    ~CapturedStream() {
        if (stream != nullptr) std::fclose(stream);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* get() const { return stream; }

    std::string contents() const {
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        char buffer[512];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
        return text;
    }

private:
    std::FILE* stream;
};

#endif
