// The stream parser: forwarding of every event, chunked feeding, and failure details.
#include "xml/XmlStreamParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/ChunkFeeder.h"
#include "support/StarvedAllocation.h"
#include "xml/XmlEventHandler.h"

namespace {

// The library passes null for what a declaration leaves out, such as a public id, and a
// std::string cannot be built from null.
std::string show(const char* text) { return text != nullptr ? text : "(null)"; }

/// Records every event as one line; neighbouring character and default data pieces are joined
/// (when `join` is set), since the library splits them wherever a chunk or a line ends.
class RecordingHandler final : public XmlEventHandler {
public:
    explicit RecordingHandler(bool join = true) : join(join) {}

    std::vector<std::string> events;
    int calls = 0;

    void startElement(const char* name, const char** attributes) override {
        std::string line = "start " + show(name);
        // The array runs name, value, name, value and ends with a null, hence the step of two:
        // x="1" y='two' gives " x=1 y=two".
        for (const char** a = attributes; *a != nullptr; a += 2)
            line += std::string(" ") + a[0] + "=" + a[1];
        add(line);
    }
    void endElement(const char* name) override { add("end " + show(name)); }
    void characterData(const char* data, int length) override {
        // The data is not zero-terminated, so the length has to go with it.
        addPiece("text ", std::string(data, static_cast<std::size_t>(length)));
    }
    void processingInstruction(const char* target, const char* data) override {
        add("pi " + show(target) + " " + show(data));
    }
    void comment(const char* text) override { add("comment " + show(text)); }
    void startCdataSection() override { add("cdata start"); }
    void endCdataSection() override { add("cdata end"); }
    void defaultData(const char* data, int length) override {
        addPiece("default ", std::string(data, static_cast<std::size_t>(length)));
    }
    void unparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                            const char* publicId, const char* notationName) override {
        add("unparsed " + show(entityName) + " " + show(base) + " " + show(systemId) + " " +
            show(publicId) + " " + show(notationName));
    }
    void notationDecl(const char* notationName, const char* base, const char* systemId,
                      const char* publicId) override {
        add("notation " + show(notationName) + " " + show(base) + " " + show(systemId) + " " +
            show(publicId));
    }
    void startNamespaceDecl(const char* prefix, const char* uri) override {
        add("ns start " + show(prefix) + " " + show(uri));
    }
    void endNamespaceDecl(const char* prefix) override { add("ns end " + show(prefix)); }

private:
    void add(const std::string& line) {
        ++calls;
        events.push_back(line);
    }
    // A piece joins the last event only if that event is of the same kind, so pieces "x", "<" and
    // "y&" become one "text x<y&", while text before and after an element stays apart. No other
    // event begins with "text " or "default ", so comparing the prefix is enough to tell the kind.
    void addPiece(const std::string& kind, const std::string& piece) {
        ++calls;
        if (join && !events.empty() && events.back().compare(0, kind.size(), kind) == 0)
            events.back() += piece;
        else
            events.push_back(kind + piece);
    }
    bool join;
};

// `expandDefaults` goes to the parser's constructor, and `events` is the list after joining.
// `name` becomes part of the test's name, where GoogleTest takes letters, digits and underscores
// only.
struct DocumentCase {
    const char* name;
    bool expandDefaults;
    std::string document;
    std::vector<std::string> events;
};

// Two cases share this text and differ in `expandDefaults` alone. With it set, &who; is replaced
// and the <b> inside the entity gives its own start and end events; without it the reference
// arrives as "default &who;". It has to be defined above `documents`, which copies it during
// static initialisation, and that runs in order of definition.
const std::string dtd =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE a [\n"
    "<!NOTATION gif SYSTEM \"viewer\">\n"
    "<!ENTITY pic SYSTEM \"pic.gif\" NDATA gif>\n"
    "<!ENTITY who \"the <b>king</b>\">\n"
    "]>\n"
    "<a>&who;!</a>";

// What has no event of its own, such as the XML declaration, arrives as default data, and a
// declaration that does have one cuts it: the notation event falls between two default pieces.
// Both \r\n and a lone \r arrive as \n. An xmlns attribute stays an ordinary attribute, and no
// namespace event is expected.
const DocumentCase documents[] = {
    {"ElementsAttributesEmptyTags",
     true,
     "<a x=\"1\" y='two'><b/>text<c></c></a>",
     {"start a x=1 y=two", "start b", "end b", "text text", "start c", "end c", "end a"}},
    {"MarkupEvents",
     true,
     "<?xml version=\"1.0\"?>\n<!-- one --><a><![CDATA[x<y&]]><?tool run it?></a>\n",
     {"default <?xml version=\"1.0\"?>\n", "comment  one ", "start a", "cdata start", "text x<y&",
      "cdata end", "pi tool run it", "end a", "default \n"}},
    {"ReferencesAndMultiByteText",
     true,
     "<a>&lt;&#233;&amp;&#x263A; h\xc3\xa9llo w\xc3\xb6rld</a>",
     {"start a", "text <\xc3\xa9&\xe2\x98\xba h\xc3\xa9llo w\xc3\xb6rld", "end a"}},
    {"LineEndsNormalised",
     true,
     "<a>one\r\ntwo\rthree</a>",
     {"start a", "text one\ntwo\nthree", "end a"}},
    {"NamespacesAreOrdinaryAttributes",
     true,
     "<p:a xmlns:p=\"urn:x\"><p:b/></p:a>",
     {"start p:a xmlns:p=urn:x", "start p:b", "end p:b", "end p:a"}},
    {"InternalEntityExpanded",
     true,
     dtd,
     {"default <?xml version=\"1.0\"?>\n<!DOCTYPE a [\n", "notation gif (null) viewer (null)",
      "default \n<!ENTITY pic SYSTEM \"pic.gif\" NDATA ", "unparsed pic (null) pic.gif (null) gif",
      "default >\n<!ENTITY who \"the <b>king</b>\">\n]>\n", "start a", "text the ", "start b",
      "text king", "end b", "text !", "end a"}},
    {"InternalEntityUnexpanded",
     false,
     dtd,
     {"default <?xml version=\"1.0\"?>\n<!DOCTYPE a [\n", "notation gif (null) viewer (null)",
      "default \n<!ENTITY pic SYSTEM \"pic.gif\" NDATA ", "unparsed pic (null) pic.gif (null) gif",
      "default >\n<!ENTITY who \"the <b>king</b>\">\n]>\n", "start a", "default &who;", "text !",
      "end a"}},
};

// Names the case in failure output instead of dumping its bytes.
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

}  // namespace

class XmlStreamParserDocuments
    : public testing::TestWithParam<std::tuple<DocumentCase, std::size_t>> {};

TEST_P(XmlStreamParserDocuments, SameTranscriptAtEveryChunkSize) {
    const DocumentCase& c = std::get<0>(GetParam());
    // The handler joins pieces, so one expected list holds wherever the chunks end.
    RecordingHandler handler;
    XmlStreamParser parser(&handler, c.expandDefaults);
    char* errorText = nullptr;
    int errorLine = -1;
    ASSERT_TRUE(feedInChunks(parser, c.document.data(), c.document.size(), std::get<1>(GetParam()),
                             errorText, &errorLine))
        << show(errorText);
    EXPECT_EQ(errorText, nullptr);
    EXPECT_EQ(errorLine, -1);  // written only on failure
    EXPECT_EQ(handler.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlStreamParserDocuments,
    testing::Combine(testing::ValuesIn(documents), testing::ValuesIn(feedChunkSizes)),
    [](const testing::TestParamInfo<std::tuple<DocumentCase, std::size_t>>& info) {
        // A chunk size of 1 for the first row would give ElementsAttributesEmptyTags_chunk1. Names
        // must be unique within the suite, so both parts are needed.
        return std::string(std::get<0>(info.param).name) + "_chunk" +
               std::to_string(std::get<1>(info.param));
    });

TEST(XmlStreamParser, ForwardingMergesNothing) {
    // Joining is off, so the count shows what the parser itself delivers: "one\ntwo" is 3 + 1 + 3
    // bytes, hence 7 events. A parser that gathered text before passing it on would give fewer.
    RecordingHandler handler(false);
    XmlStreamParser parser(&handler, true);
    char* errorText = nullptr;
    const std::string document = "<a>one\ntwo</a>";
    ASSERT_TRUE(feedInChunks(parser, document.data(), document.size(), 1, errorText, nullptr));
    // Fed a byte at a time, every byte of text is its own event.
    EXPECT_EQ(std::count_if(handler.events.begin(), handler.events.end(),
                            [](const std::string& e) { return e.rfind("text ", 0) == 0; }),
              7);
}

namespace {

struct FailureCase {
    const char* name;
    std::string document;
    const char* message;
    int line;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

}  // namespace

class XmlStreamParserFailures
    : public testing::TestWithParam<std::tuple<FailureCase, std::size_t>> {};

TEST_P(XmlStreamParserFailures, ReportLibraryMessageAndLine) {
    const FailureCase& c = std::get<0>(GetParam());
    RecordingHandler handler;
    XmlStreamParser parser(&handler, true);
    char* errorText = nullptr;
    // No real line is -1, so a value left unwritten would show up.
    int errorLine = -1;
    EXPECT_FALSE(feedInChunks(parser, c.document.data(), c.document.size(), std::get<1>(GetParam()),
                              errorText, &errorLine));
    ASSERT_NE(errorText, nullptr);
    EXPECT_STREQ(errorText, c.message);
    EXPECT_EQ(errorLine, c.line);
    // The text belongs to the caller, who releases it with delete[].
    delete[] errorText;
}

// The "Empty" case can fail as expected only if the feeder makes its final call even with no bytes
// to give.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlStreamParserFailures,
    testing::Combine(
        testing::Values(FailureCase{"Empty", "", "no element found", 1},
                        FailureCase{"Unclosed", "<a>\n<b>\n</b>\n", "no element found", 4},
                        FailureCase{"Mismatched", "<a>\n<b></a>", "mismatched tag", 2},
                        FailureCase{"JunkAfter", "<a/>\n<b/>", "junk after document element", 2},
                        FailureCase{"BadToken", "<a>\n\n<</a>", "not well-formed (invalid token)",
                                    3},
                        FailureCase{"ZeroReference", "<a>&#0;</a>",
                                    "reference to invalid character number", 1}),
        testing::ValuesIn(feedChunkSizes)),
    [](const testing::TestParamInfo<std::tuple<FailureCase, std::size_t>>& info) {
        return std::string(std::get<0>(info.param).name) + "_chunk" +
               std::to_string(std::get<1>(info.param));
    });

TEST(XmlStreamParser, FinalEmptyChunkEndsTheDocument) {
    XmlStreamParser parser(nullptr, true);
    char* errorText = nullptr;
    int errorLine = 0;
    // The root element is closed, yet the document is not over until a call is marked final; the
    // empty call after it does that. A null pointer with length 0 serves as well, as the second
    // document shows.
    EXPECT_TRUE(parser.parse("<a/>", 4, false, errorText, &errorLine));
    EXPECT_TRUE(parser.parse("", 0, true, errorText, &errorLine));
    EXPECT_TRUE(parser.parse("<a>", 3, false, errorText, &errorLine));
    EXPECT_FALSE(parser.parse(nullptr, 0, true, errorText, &errorLine));
    EXPECT_STREQ(errorText, "no element found");
    // The failed final call ended that document too: the next call starts afresh.
    EXPECT_TRUE(parser.parse("<b/>", 4, true, errorText, &errorLine));
    EXPECT_EQ(errorText, nullptr);  // the earlier text was released by this call
}

TEST(XmlStreamParser, OneParserServesDocumentsInTurn) {
    RecordingHandler handler;
    XmlStreamParser parser(&handler, true);
    char* errorText = nullptr;
    EXPECT_TRUE(parser.parse("<a/>", 4, true, errorText, nullptr));
    // "<b>" is still open at the end, so "start b" has been delivered by the time the parse fails,
    // and no "end b" follows. A handler has to expect events from a document that later fails.
    EXPECT_FALSE(parser.parse("<b>", 3, true, errorText, nullptr));
    EXPECT_TRUE(parser.parse("<c/>", 4, true, errorText, nullptr));
    EXPECT_EQ(handler.events,
              (std::vector<std::string>{"start a", "end a", "start b", "start c", "end c"}));
    // The parse after the failed one released its text and set the pointer to null, so there is
    // nothing to delete here.
    EXPECT_EQ(errorText, nullptr);
}

TEST(XmlStreamParser, MissingErrorLineStillGivesTheMessage) {
    XmlStreamParser parser(nullptr, false);
    char* errorText = nullptr;
    EXPECT_FALSE(parser.parse("<a></b>", 7, true, errorText, nullptr));
    EXPECT_STREQ(errorText, "mismatched tag");
    delete[] errorText;
}

// A failure on the document's bytes is the document's; one for lack of memory is the run's, and
// the caller is told which it was.
TEST(XmlStreamParser, TellsAFailureForLackOfMemory) {
    XmlStreamParser parser(nullptr, false);
    char* errorText = nullptr;
    EXPECT_FALSE(parser.parse("<a></b>", 7, true, errorText, nullptr));
    EXPECT_FALSE(parser.outOfMemory());
#ifndef PLAYSEARCH_NO_STARVING
    // The copy of the message is the one allocation of ours in the call.
    starveAllocation(1);
    // `errorText` still points to the first call's message here. It has to be null afterwards, as
    // the old message must not stay behind when the new one cannot be copied.
    EXPECT_FALSE(parser.parse("<a></b>", 7, true, errorText, nullptr));
    // Starving ends right after the call, so the checks and the later parse can allocate.
    starveAllocation(0);
    EXPECT_EQ(errorText, nullptr);
    EXPECT_TRUE(parser.outOfMemory());
#endif
    // A good parse clears the mark, so outOfMemory() speaks of the latest call alone.
    EXPECT_TRUE(parser.parse("<a/>", 4, true, errorText, nullptr));
    EXPECT_FALSE(parser.outOfMemory());
    delete[] errorText;
}

TEST(XmlStreamParser, WithoutHandlerChecksButDeliversNothing) {
    XmlStreamParser parser(nullptr, true);
    char* errorText = nullptr;
    int errorLine = 0;
    EXPECT_TRUE(parser.parse("<a><!--c--><?p d?>x</a>", 23, true, errorText, &errorLine));
    EXPECT_FALSE(parser.parse("<a>\n<a>", 7, true, errorText, &errorLine));
    EXPECT_STREQ(errorText, "no element found");
    EXPECT_EQ(errorLine, 2);
    delete[] errorText;
}

TEST(XmlStreamParser, DestroyedMidDocumentAfterItsHandler) {
    // Both are held by pointer so that the test can choose the order of destruction; as plain
    // locals the parser would go first.
    auto handler = std::make_unique<RecordingHandler>();
    auto parser = std::make_unique<XmlStreamParser>(handler.get(), true);
    char* errorText = nullptr;
    // The chunk is not final, so the document stays open, yet its events have already been
    // delivered.
    EXPECT_TRUE(parser->parse("<a><b>text", 10, false, errorText, nullptr));
    EXPECT_EQ(handler->events, (std::vector<std::string>{"start a", "start b", "text text"}));
    handler.reset();  // the loader destroys a failed document before its parser
    parser.reset();   // must not touch the handler; the sanitizer build would catch it
    EXPECT_EQ(errorText, nullptr);
}

TEST(XmlStreamParser, OutOfMemoryMessageIsPrintableText) {
    // The loader prints it with "%s" for a failure that came without a message of its own.
    const char* message = XmlStreamParser::outOfMemoryMessage();
    // The ASSERT stops the test before the next line would read through a null pointer.
    ASSERT_NE(message, nullptr);
    EXPECT_NE(*message, '\0');
}
