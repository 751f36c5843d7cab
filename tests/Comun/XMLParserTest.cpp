/*
 * Exercises attribute access and in-memory parsing by feeding text to ParseBuffer and checking
 * what the handlers receive, what is returned and what reaches the log. The accessor tests fill a
 * CXMLAttributes directly through Set, Assign or Borrow, with the C library's own conversions as
 * the reference for numbers. The parser tests derive small handler classes that record, sum, throw
 * or start a nested parse. Where the log matters, a LogCapture is created before the parse so that
 * its messages are caught. The last test checks how a file name is turned into a pack slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Comun/XMLParser.h"
#include "Services/Log.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace {

using testsupport::LogCapture;

// One handler call, held by value. The name and attributes passed to a handler belong to the
// parser, so they are copied here to be examined after ParseBuffer returns.
struct Seen {
    std::string name;
    CXMLAttributes attributes;
    std::int32_t userValue;
    bool start;
};

// Records every handler call.
class Recorder : public CXMLParser {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
        seen.push_back({name, attributes, userValue, true});
    }
    void OnEndElement(const char* name, std::int32_t userValue) override {
        // An end tag has no attributes, so the list stays empty. An element written as <Row/>
        // still yields two entries, a start and an end, which the index arithmetic in the tests
        // below relies on.
        seen.push_back({name, {}, userValue, false});
    }
    bool Parse(const std::string& text, std::int32_t userValue = 0) {
        return ParseBuffer(text.data(), text.size(), "test.xml", userValue);
    }
    std::vector<Seen> seen;
};

CXMLAttributes OneAttribute(const char* name, const char* value) {
    CXMLAttributes attributes;
    attributes.Set(name, value);
    return attributes;
}

// --- Accessors ------------------------------------------------------------------------------

TEST(XMLAttributesTest, IntegerAccessorsReadLikeTheCLibrary) {
    // GetInt and GetInt64 differ just outside the int32 range. 4294967297 is 2^32 + 1, so GetInt
    // stops at INT32_MAX while the low 32 bits give 1. The 23-digit value first saturates at the
    // largest 64-bit number, whose low 32 bits are all ones, hence -1.
    struct Case {
        const char* value;
        std::int32_t asInt, asInt64;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"  -7", -7, -7},
        {"+5", 5, 5},
        {"3.9", 3, 3},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        // Beyond int32: GetInt holds the limit, GetInt64 keeps the low 32 bits.
        {"4294967297", INT32_MAX, 1},
        {"-4294967297", INT32_MIN, -1},
        {"99999999999999999999999", INT32_MAX, -1},
    };
    for (const Case& c : cases) {
        const CXMLAttributes attributes = OneAttribute("v", c.value);
        // The default 77 is for a missing name. A value that is present but has no digits, such as
        // "abc" or "", reads as 0.
        EXPECT_EQ(attributes.GetInt("v", 77), c.asInt) << c.value;
        EXPECT_EQ(attributes.GetInt64("v", 77), c.asInt64) << c.value;
    }
    const CXMLAttributes none;
    EXPECT_EQ(none.GetInt("v", 77), 77);
    EXPECT_EQ(none.GetInt64("v", -3), -3);
}

TEST(XMLAttributesTest, RealAccessorsReadLikeTheCLibrary) {
    struct Case {
        const char* value;
        double expected;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {"-0.25", -0.25}, {"1e3", 1000.0}, {" 2.5x", 2.5}, {"abc", 0.0}, {"", 0.0}, {".5", 0.5},
    };
    for (const Case& c : cases) {
        const CXMLAttributes attributes = OneAttribute("v", c.value);
        EXPECT_DOUBLE_EQ(attributes.GetDouble("v", 9.0), c.expected) << c.value;
        EXPECT_FLOAT_EQ(attributes.GetFloat("v", 9.0f), static_cast<float>(c.expected)) << c.value;
    }
    EXPECT_FLOAT_EQ(OneAttribute("v", "0.1").GetFloat("v", 0.0f), 0.1f);
    // 1e300 fits a double but not a float, so narrowing it gives infinity instead of an error or
    // the default.
    EXPECT_TRUE(std::isinf(OneAttribute("v", "1e300").GetFloat("v", 0.0f)));
    EXPECT_DOUBLE_EQ(CXMLAttributes().GetDouble("v", 9.5), 9.5);
    EXPECT_FLOAT_EQ(CXMLAttributes().GetFloat("v", -1.5f), -1.5f);
}

// The accessors read numbers on a path of their own; it must give the C library's values.
TEST(XMLAttributesTest, NumbersMatchTheCLibraryForOddForms) {
    // Covers signs without digits, unfinished exponents, hexadecimal, infinities, NaN, and values
    // at the edges of double, float and 64-bit range. The last literal is split in two because a 5
    // written directly after \xa0 would be taken as a further hex digit.
    const char* values[] = {
        "0",         "-0",        "+0",        "007",        "1.5",          "-.5",         ".5e1",
        ".",         "-",         "+",         "+-5",        "- 5",          " \t\n\v\f\r42", "1.5e",
        "1.5e+",     "1e-3x",     "1,5",       "0x10",       "-0X1p4",       "0x",          "inf",
        "-Infinity", "nan",       "NAN(123)",  "1e400",      "-1e400",       "1e-400",      "4.9e-324",
        "2.2250738585072011e-308",             "0.1000000000000000055511151231257827",    "123456789012345678901234567890",
        "9223372036854775807",    "9223372036854775808",     "-9223372036854775808",    "-9223372036854775809",
        "18446744073709551616",   "2147483648", "-2147483649", "12abc",     "abc",          "",
        "3.4028235e38",           "3.4028236e38", "1e39",     ("\xc2\xa0" "5"),
    };
    for (const char* value : values) {
        const CXMLAttributes attributes = OneAttribute("v", value);
        const double expected = std::strtod(value, nullptr);
        const double got = attributes.GetDouble("v", 99.0);
        // NaN is checked by kind, as its bits may differ. Other results are compared byte by byte,
        // because == would accept 0.0 where strtod gives -0.0.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << value;
        } else {
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << value << ": " << got << " vs " << expected;
        }
        const float gotFloat = attributes.GetFloat("v", 99.0f);
        // The expected float is the double narrowed, not a separate strtof. 3.4028235e38 narrows
        // to the largest float, while 3.4028236e38 lies past the rounding midpoint and becomes
        // infinity.
        const float expectedFloat = static_cast<float>(expected);
        if (std::isnan(expectedFloat)) {
            EXPECT_TRUE(std::isnan(gotFloat)) << value;
        } else {
            EXPECT_EQ(std::memcmp(&gotFloat, &expectedFloat, sizeof gotFloat), 0) << value;
        }
        // Base 10 stops at the x of "0x10" and gives 0, although strtod reads the same text as 16.
        // For "2147483648" the clamp gives INT32_MAX for GetInt, while the cast through uint32
        // gives INT32_MIN for GetInt64.
        const long long wide = std::strtoll(value, nullptr, 10);
        EXPECT_EQ(attributes.GetInt64("v", 99), static_cast<std::int32_t>(static_cast<std::uint32_t>(wide))) << value;
        EXPECT_EQ(attributes.GetInt("v", 99), static_cast<std::int32_t>(std::clamp<long long>(wide, INT32_MIN, INT32_MAX)))
            << value;
    }
}

TEST(XMLAttributesTest, BoolIsTrueForExactlySevenLiterals) {
    const char* trueValues[] = {"1", "yes", "YES", "Yes", "true", "TRUE", "True"};
    const char* falseValues[] = {"0",  "false", "",     "yES", "on",    "TRUe", "yeS",
                                 " 1", "1 ",    "2",    "01",  "true ", "Y",    "t"};
    for (const char* value : trueValues) {
        const CXMLAttributes attributes = OneAttribute("b", value);
        EXPECT_TRUE(attributes.GetBool("b", false)) << value;
    }
    for (const char* value : falseValues) {
        const CXMLAttributes attributes = OneAttribute("b", value);
        // The default is true here and false in the loop above, so each result has to come from
        // the text itself. Text outside the seven literals means false and does not fall back to
        // the default.
        EXPECT_FALSE(attributes.GetBool("b", true)) << '"' << value << '"';
    }
    EXPECT_TRUE(CXMLAttributes().GetBool("b", true));
    EXPECT_FALSE(CXMLAttributes().GetBool("b", false));
}

TEST(XMLAttributesTest, IsAnOrderedMapWithCaseSensitiveNames) {
    CXMLAttributes attributes;
    attributes.Set("b", "2");
    attributes.Set("B", "upper");
    attributes.Set("a", "1");
    attributes.Set("c", "3");
    attributes.Set("b", "replaced");
    std::vector<std::string> order;
    for (const auto& [name, value] : attributes) order.push_back(name + "=" + value);
    // Order is by byte value, so "B" stands before "a". The second Set of "b" replaces the value
    // and adds no entry.
    EXPECT_EQ(order, (std::vector<std::string>{"B=upper", "a=1", "b=replaced", "c=3"}));
    EXPECT_EQ(attributes.count("B"), 1u);
    EXPECT_EQ(attributes.count("d"), 0u);
    EXPECT_TRUE(attributes.find("d") == attributes.end());
    EXPECT_EQ(attributes.GetString("a", "x"), "1");
    EXPECT_EQ(attributes.GetString("A", "x"), "x");

    // Reused storage: a shorter list leaves nothing of the longer one behind.
    const char* shorter[] = {"z", "26", nullptr};
    attributes.Assign(shorter);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes.begin()->first, "z");
    EXPECT_FALSE(attributes.Has("a"));
}

// A borrowed list longer than the short scan is sorted once and still answers every name, the
// missing ones and, through iteration, in name order.
TEST(XMLAttributesTest, ALongBorrowedListAnswersEveryName) {
    // The counts sit on both sides of 32 and go far beyond it, so that short and long lists are
    // both asked. Names are stored from the highest number down, the reverse of sorted order, so
    // an answer cannot rest on the list happening to be sorted.
    for (const int count : {1, 31, 32, 33, 3000}) {
        std::vector<std::string> texts;
        for (int i = count - 1; i >= 0; --i) {
            char name[32];
            std::snprintf(name, sizeof name, "square%03d_x", i);
            texts.emplace_back(name);
            texts.emplace_back(std::to_string(i));
        }
        // The pointers are taken after texts is complete, because growing that vector would move
        // its strings and leave them dangling. Borrow reads name and value in turn up to the null,
        // so both texts and list have to outlive the lookups.
        std::vector<const char*> list;
        for (const std::string& text : texts) list.push_back(text.c_str());
        list.push_back(nullptr);
        CXMLAttributes attributes;
        attributes.Borrow(list.data());
        EXPECT_EQ(attributes.Lookup("absent"), nullptr) << count;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "square%03d_x", i);
            ASSERT_EQ(attributes.GetInt(name, -1), i) << count << " " << name;
        }
        // "square" is the beginning of every name in the list, so a comparison that stopped at the
        // shorter length would wrongly find it.
        EXPECT_EQ(attributes.Lookup("square"), nullptr) << count;
        EXPECT_EQ(attributes.size(), static_cast<std::size_t>(count));
        EXPECT_TRUE(std::is_sorted(attributes.begin(), attributes.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
    }
}

// Names asked in the order they stand are found from where the last one was; a list borrowed
// again (expat reuses its array, shorter or longer) starts afresh, and a name out of order, a
// repeat or a missing name still gets its own answer.
TEST(XMLAttributesTest, NamesAskedInListOrderAcrossBorrowedLists) {
    // One array serves all passes, sized for the longest: 3000 pairs and the null. After the 3000
    // pass, the pass of 5 sets its null at index 10, and the slots behind it still point at
    // strings that are gone. Reading past the null would touch them.
    std::vector<const char*> list(2 * 3000 + 1, nullptr);
    CXMLAttributes attributes;
    for (const int count : {2, 40, 3000, 5}) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back("v" + std::to_string(i));
            texts.push_back(std::to_string(i * 7));
        }
        for (std::size_t i = 0; i < texts.size(); ++i) list[i] = texts[i].c_str();
        list[texts.size()] = nullptr;
        attributes.Borrow(list.data());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(attributes.GetInt(("v" + std::to_string(i)).c_str(), -1), i * 7) << count << " " << i;
        // The name just past the end is asked when the search position has reached the end of the
        // list. Next come v1 and v0, which lie behind that position, and v0 again, so the search
        // has to wrap or restart.
        EXPECT_EQ(attributes.Lookup(("v" + std::to_string(count)).c_str()), nullptr) << count;
        EXPECT_EQ(attributes.GetInt("v1", -1), 7) << count;
        EXPECT_EQ(attributes.GetInt("v0", -1), 0) << count;
        EXPECT_EQ(attributes.GetInt("v0", -1), 0) << count;
        // The list is dropped while texts is still alive, since the next pass destroys these
        // strings before it borrows again.
        attributes.clear();
    }
}

TEST(XMLParserTest, HandlersGetNamesAttributesAndTheUserValue) {
    Recorder recorder;
    ASSERT_TRUE(recorder.Parse("<?xml version=\"1.0\"?>\n<Table>\n <Row Name=\"Zoom\" Value=\"1.5\" On=\"Yes\"/>\n"
                               "  <Row Name='Speed' Value='&lt;3&gt;'></Row>\n</Table>\n",
                               42));
    ASSERT_EQ(recorder.seen.size(), 6u);
    // Both spellings of an empty element, <Row/> and <Row></Row>, give a start followed by an end.
    // Entries 1 and 3 are therefore the two Row starts.
    const char* names[] = {"Table", "Row", "Row", "Row", "Row", "Table"};
    const bool starts[] = {true, true, false, true, false, false};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recorder.seen[i].name, names[i]) << i;
        EXPECT_EQ(recorder.seen[i].start, starts[i]) << i;
        EXPECT_EQ(recorder.seen[i].userValue, 42) << i;
    }
    // The handler's copies outlive the parse and do not share the parser's storage.
    EXPECT_EQ(recorder.seen[1].attributes.GetString("Name", ""), "Zoom");
    EXPECT_FLOAT_EQ(recorder.seen[1].attributes.GetFloat("Value", 0.0f), 1.5f);
    EXPECT_TRUE(recorder.seen[1].attributes.GetBool("On", false));
    EXPECT_EQ(recorder.seen[3].attributes.GetString("Name", ""), "Speed");
    EXPECT_EQ(recorder.seen[3].attributes.GetString("Value", ""), "<3>");
    // The first Row had an On attribute and the second has none, so this fails if one element's
    // attributes are left over in the next.
    EXPECT_FALSE(recorder.seen[3].attributes.Has("On"));
}

// --- Feeding in pieces ----------------------------------------------------------------------

// A document of exactly size bytes: a root, whitespace padding, and one element that starts
// at tagOffset.
std::string DocumentWithElementAt(std::size_t tagOffset, std::size_t size) {
    const std::string head = "<Root>";
    const std::string element = "<Item Name=\"split across the boundary\" Count=\"12345\"/>";
    const std::string tail = "</Root>";
    // tagOffset must be at least 6, the length of the root tag, and size must leave room for the
    // 54-byte element and the 7-byte end tag. Both subtractions are unsigned, so a smaller value
    // would wrap to a huge length. With tagOffset 492 the element covers bytes 492 to 545 and
    // crosses offset 512.
    std::string text = head + std::string(tagOffset - head.size(), ' ') + element;
    text += std::string(size - text.size() - tail.size(), '\n');
    text += tail;
    return text;
}

TEST(XMLParserTest, ElementsSplitAcrossPiecesArriveWhole) {
    const std::size_t piece = CXMLParser::kPieceSize;
    struct Case {
        std::size_t tagOffset, size;
    };
    // An element straddling the first and the second boundary, and documents whose size sits at
    // and around whole pieces (exactly 1024 bytes: two full pieces, then an empty final one).
    const Case cases[] = {
        {piece - 20, 2 * piece},   {piece - 1, 3 * piece - 1}, {2 * piece - 30, 2 * piece + 100},
        {100, piece - 1},          {100, piece},               {100, piece + 1},
        {piece + 7, 2 * piece - 1}, {piece - 60, 2 * piece + 1},
    };
    for (const Case& c : cases) {
        const std::string text = DocumentWithElementAt(c.tagOffset, c.size);
        ASSERT_EQ(text.size(), c.size);
        // The parser must stay inside the bytes it was given.
        std::vector<char> exact(text.begin(), text.end());
        Recorder recorder;
        ASSERT_TRUE(recorder.ParseBuffer(exact.data(), exact.size(), "pieces.xml", 3)) << c.tagOffset << "/" << c.size;
        // Root start, Item start, Item end and Root end. An element delivered twice or lost would
        // change the count.
        ASSERT_EQ(recorder.seen.size(), 4u);
        EXPECT_EQ(recorder.seen[1].name, "Item");
        EXPECT_EQ(recorder.seen[1].attributes.GetString("Name", ""), "split across the boundary");
        EXPECT_EQ(recorder.seen[1].attributes.GetInt("Count", 0), 12345);
    }
}

TEST(XMLParserTest, ErrorInALaterPieceReportsItsLine) {
    LogCapture capture;
    // 700 line ends of padding put the error in the second piece, on line 701.
    std::string text = "<Root>" + std::string(700, '\n') + "<Item></Wrong>\n</Root>";
    Recorder recorder;
    EXPECT_FALSE(recorder.ParseBuffer(text.data(), text.size(), "Tables\\Late.xml", 0));
    EXPECT_NE(capture.Text().find("XML Parser error:mismatched tagat line 701 of file Tables\\Late.xml\n"),
              std::string::npos)
        << capture.Text();
}

// A document of several in-memory pieces: rows of thousands of attributes straddle each piece
// boundary, and an error past the last boundary keeps its line.
TEST(XMLParserTest, LargeDocumentsInMemoryParseAcrossTheirPieces) {
    const std::size_t piece = CXMLParser::kMemoryPieceSize;
    std::string row = "<Row";
    for (int i = 0; i < 3000; ++i) row += " a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    row += "/>\n";
    // lines counts the line ends written so far: one after <Root> and one for each row. Whatever
    // is appended after the loop therefore stands on line lines + 1, which the broken case expects
    // in its message.
    std::string text = "<Root>\n";
    int lines = 1;
    std::size_t rows = 0;
    std::vector<std::size_t> straddling;
    // Growing to two pieces plus one row guarantees that both boundaries fall inside the text. A
    // row straddles a boundary when its first and last byte lie in different pieces.
    while (text.size() < 2 * piece + row.size()) {
        const std::size_t start = text.size();
        text += row;
        ++lines;
        ++rows;
        if (start / piece != (text.size() - 1) / piece) straddling.push_back(rows);
    }
    // Guards the setup, not the parser: after a change of kMemoryPieceSize a boundary might fall
    // exactly between two rows, and then nothing would be split there.
    ASSERT_EQ(straddling.size(), 2u);
    for (const bool broken : {false, true}) {
        LogCapture capture;
        std::string document = text;
        document += broken ? "<Item></Wrong>\n</Root>" : "</Root>";
        // A vector holds exactly the document's bytes. A std::string keeps a zero after its last
        // byte, which could hide a read one byte past the end.
        std::vector<char> exact(document.begin(), document.end());
        Recorder recorder;
        EXPECT_EQ(recorder.ParseBuffer(exact.data(), exact.size(), "Tables\\Big.xml", 5), !broken);
        if (broken) {
            const std::string expected = "XML Parser error:mismatched tagat line " + std::to_string(lines + 1) +
                                         " of file Tables\\Big.xml\n";
            EXPECT_NE(capture.Text().find(expected), std::string::npos) << capture.Text();
            continue;
        }
        ASSERT_EQ(recorder.seen.size(), 2 * rows + 2);
        for (std::size_t r : straddling) {
            // straddling counts rows from 1 and entry 0 is the Root start, so row r starts at 2r -
            // 1: row 1 at entry 1, row 2 at entry 3. Its last attribute, a2999, shows that the
            // list is complete across the split.
            const Seen& seen = recorder.seen[2 * r - 1];
            EXPECT_EQ(seen.name, "Row");
            EXPECT_EQ(seen.userValue, 5);
            EXPECT_EQ(seen.attributes.size(), 3000u);
            EXPECT_EQ(seen.attributes.GetInt("a2999", 0), 2999 * 7);
        }
    }
}

// --- Malformed input ------------------------------------------------------------------------

TEST(XMLParserTest, MalformedDocumentsFailWithTheErrorLine) {
    struct Case {
        std::string text;
        const char* error;
        int line;
        std::size_t handlerCalls;  // calls made before the error stopped the parse
    };
    const Case cases[] = {
        {"", "no element found", 1, 0},
        {"   \n\n", "no element found", 3, 0},
        {"<a>\n<b>\n</a>", "mismatched tag", 3, 2},
        {"<a x='1' x='2'/>", "duplicate attribute", 1, 0},
        {"<a/><b/>", "junk after document element", 1, 2},
        {"<a>\n  <b", "unclosed token", 2, 1},
        {"<a>\n", "no element found", 2, 1},
        {"<a>&undefined;</a>", "undefined entity", 1, 1},
        {std::string("<a>\0</a>", 8), "not well-formed (invalid token)", 1, 1},
        {"<a b=c/>", "not well-formed (invalid token)", 1, 0},
        {"<a>\n\n\xff</a>", "not well-formed (invalid token)", 3, 1},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        const int errors = C_Log::GetInstancePtr()->GetErrorCount();
        Recorder recorder;
        EXPECT_FALSE(recorder.ParseBuffer(c.text.data(), c.text.size(), "bad.xml", 0)) << c.text;
        EXPECT_EQ(recorder.seen.size(), c.handlerCalls) << c.text;
        // Each failed parse raises the error count by exactly one. The message names XmlParseFile
        // even though ParseBuffer was called, so both entry points report in the same words.
        EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 1) << c.text;
        const std::string expected = std::string("Comun\\XMLParser(115) : CXMLParser::XmlParseFile : "
                                                 "CXMLParser::XmlParseFile(): XML Parser error:") +
                                     c.error + "at line " + std::to_string(c.line) + " of file bad.xml\n";
        EXPECT_NE(capture.Text().find(expected), std::string::npos) << capture.Text();
    }
}

TEST(XMLParserTest, AHandlerThatThrowsStopsTheParseWithAnError) {
    class Thrower : public CXMLParser {
    public:
        void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
            ++starts;
            // std::stoi throws on "x". The exception must be held back by the parser: the call
            // returns false, and an exception that escaped ParseBuffer would fail the test.
            if (std::string(name) == "Bad") (void)std::stoi(attributes.GetString("Value", ""));
        }
        int starts = 0;
    };
    LogCapture capture;
    Thrower thrower;
    const std::string text = "<Root><Good/><Bad Value='x'/><Never/></Root>";
    EXPECT_FALSE(thrower.ParseBuffer(text.data(), text.size(), "throws.xml", 0));
    // Root, Good and Bad are counted, as the counter rises before the throw. Never is not, which
    // shows that no start handler runs after the failure.
    EXPECT_EQ(thrower.starts, 3);
    EXPECT_NE(capture.Text().find("element handler failed"), std::string::npos);
    EXPECT_NE(capture.Text().find("XML Parser error:parsing aborted"), std::string::npos);
}

// --- Independent parses ---------------------------------------------------------------------

// On <Include File="n"/> parses document n, on this object or on a second one, inside the handler.
class Includer : public CXMLParser {
public:
    // Keeps a reference to the documents and a plain pointer to the other parser, owning neither,
    // so both must outlive this object. other must not be null if an Include without a true Here
    // is met.
    Includer(const std::vector<std::string>& documents, CXMLParser* other)
        : m_documents(documents), m_other(other) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
        log.push_back(std::string(name) + ":" + std::to_string(userValue));
        if (std::string(name) == "Include") {
            const int n = attributes.GetInt("File", 0);
            const std::string& inner = m_documents[static_cast<std::size_t>(n)];
            CXMLParser* target = attributes.GetBool("Here", false) ? this : m_other;
            // The user value records the path of includes. Document 1 included from value 1 gets
            // 11, and document 2 included from there gets 112. The result is stored once the
            // nested parse has ended, so the innermost one comes first.
            results.push_back(target->ParseBuffer(inner.data(), inner.size(), "inner.xml", userValue * 10 + n));
        }
    }
    void OnEndElement(const char* name, std::int32_t userValue) override {
        log.push_back("/" + std::string(name) + ":" + std::to_string(userValue));
    }
    std::vector<std::string> log;
    std::vector<bool> results;

private:
    const std::vector<std::string>& m_documents;
    CXMLParser* m_other;
};

TEST(XMLParserTest, AParseStartedInsideAHandlerLeavesTheOuterParseIntact) {
    // Document 1 is longer than a piece, so the outer parse still has pieces to feed afterwards.
    const std::vector<std::string> documents = {
        "<Outer><Include File='1' Here='yes'/>" + std::string(600, ' ') + "<Include File='2'/><After/></Outer>",
        "<Inner1><Include File='2' Here='1'/>" + std::string(700, '\n') + "<Deep/></Inner1>",
        "<Inner2/>",
    };
    Recorder other;
    Includer includer(documents, &other);
    ASSERT_TRUE(includer.ParseBuffer(documents[0].data(), documents[0].size(), "outer.xml", 1));
    EXPECT_EQ(includer.results, (std::vector<bool>{true, true, true}));
    const std::vector<std::string> expected = {
        "Outer:1",   "Include:1", "Inner1:11", "Include:11", "Inner2:112", "/Inner2:112", "/Include:11",
        "Deep:11",   "/Deep:11",  "/Inner1:11", "/Include:1", "Include:1", "/Include:1", "After:1",
        "/After:1",  "/Outer:1",
    };
    EXPECT_EQ(includer.log, expected);
    ASSERT_EQ(other.seen.size(), 2u);
    EXPECT_EQ(other.seen[0].name, "Inner2");
    // The second Include of document 0 has no Here, so document 2 goes to the other parser with 1
    // * 10 + 2 = 12. The log of includer shows just the Include itself.
    EXPECT_EQ(other.seen[0].userValue, 12);
}

TEST(XMLParserTest, TwoParsersOnTwoThreadsDoNotMeet) {
    auto makeDocument = [](int tag) {
        std::string text = "<Table>";
        for (int i = 0; i < 2000; ++i) {
            text += "<Row Id=\"" + std::to_string(i) + "\" Tag=\"" + std::to_string(tag) + "\" Scale=\"0.5\"/>";
        }
        return text + "</Table>";
    };
    class Summer : public CXMLParser {
    public:
        void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
            if (std::string(name) != "Row") return;
            sum += attributes.GetInt("Id", 0);
            if (attributes.GetInt("Tag", -1) != userValue) ++mismatches;
            // 0.5 has an exact binary form, so a direct comparison is enough.
            if (attributes.GetFloat("Scale", 0.0f) != 0.5f) ++mismatches;
        }
        long long sum = 0;
        int mismatches = 0;
    };
    const std::string documents[2] = {makeDocument(1), makeDocument(2)};
    Summer summers[2];
    bool results[2] = {true, true};
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and stays alive until the joins. Each thread uses its own parser
        // and its own result element, so the test needs no lock.
        threads[t] = std::thread([&, t] {
            for (int round = 0; round < 20; ++round) {
                const std::string& text = documents[t];
                // The parse stands on the left of &&, so it runs in every round even after a
                // failure. A single false result stays false to the end.
                results[t] = summers[t].ParseBuffer(text.data(), text.size(), "thread.xml", t + 1) && results[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_TRUE(results[t]);
        EXPECT_EQ(summers[t].mismatches, 0);
        // Ids 0 to 1999 add up to 1,999,000, and 20 rounds make 39,980,000. A row lost or mixed in
        // from the other thread's document would show here or in mismatches.
        EXPECT_EQ(summers[t].sum, 20LL * (1999 * 2000 / 2));
    }
}

TEST(XMLParserTest, PackSlotFollowsTheMapNumberInTheName) {
    struct Case {
        const char* name;
        int slot;
    };
    // A name containing "map_" in lower case gives 43 plus the map number, so 012 gives 55 and the
    // top number, 299, gives 342. Fewer than three digits, or a number of 300 or more, gives -1.
    // Names without "map_", and null, give 15. "Map_012.xml" is one of these because the case
    // differs.
    const Case cases[] = {
        {"Tables\\Units.xml", 15},
        {"RTS\\Maps\\map_012\\Objects.xml", 55},
        {"RTS\\Maps\\map_000\\a.xml", 43},
        {"RTS\\Maps\\map_299\\a.xml", 342},
        // The digits are the first three of the whole name, wherever they stand.
        {"Tables2\\map_45.xml", 43 + 245},
        {"map_1x2y3.xml", 43 + 123},
        {"map_12.xml", -1},
        {"map_300.xml", -1},
        {"Map_012.xml", 15},
        {nullptr, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(CXMLParser::SlotForName(c.name), c.slot) << (c.name ? c.name : "null");
}

}  // namespace
