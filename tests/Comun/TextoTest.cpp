/*
 * Runs the text-table parser and the lookups over tables built in memory. Load hands the bytes to
 * LoadBuffer, and the tests read the result through Find, which answers null for an id without
 * text, GetText, which falls back to text 99 and then to a fixed text, the line functions, which
 * split at |n, and FormatText, which fills |s1|, |s2| and so on. A bad line is skipped and the
 * load goes on, so several tests put a good line after the bad ones. Where the log matters, the
 * LogCapture is made before Load so that it holds the parser's messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Services/Log.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace {

using testsupport::LogCapture;

// A table loaded from exactly these bytes, in a heap block of their size so that a read past the
// end is a read outside the block.
std::unique_ptr<CTexto> Load(const std::string& bytes) {
    auto table = std::make_unique<CTexto>();
    // No terminator is added, so the parser has to go by the length. Empty input gets a block of
    // one byte while the length passed stays 0. The block is freed when Load returns, so the texts
    // read later must be the table's own copies.
    std::unique_ptr<char[]> exact(new char[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    table->LoadBuffer(exact.get(), bytes.size(), "Textos.txt");
    return table;
}

TEST(TextoTest, IdsRunFromZeroTo21999) {
    LogCapture capture;
    // The number is read as unsigned 32-bit: -1 wraps to 4294967295 and 99999999999 stops at that
    // same largest value. Together with the line that gives it outright, three lines log the same
    // number.
    const auto table = Load(
        "TXT0 = \"zero\"\n"
        "TXT21999 = \"last\"\n"
        "TXT22000 = \"too far\"\n"
        "TXT4294967295 = \"far too far\"\n"
        "TXT99999999999 = \"overflow\"\n"
        "TXT-1 = \"negative\"\n"
        "TXT12 = \"after the bad ones\"\n");
    EXPECT_STREQ(table->Find(0), "zero");
    EXPECT_STREQ(table->Find(21999), "last");
    EXPECT_STREQ(table->Find(12), "after the bad ones");
    EXPECT_EQ(table->Find(22000), nullptr);
    EXPECT_EQ(table->Find(-1), nullptr);
    const std::string log = capture.Text();
    // The number in brackets is part of the text searched for, so the test fails if the logged
    // number changes.
    EXPECT_NE(log.find("(83) : CTexto::Init : Error parsing text. Number exceeds limit '22000'\n"), std::string::npos)
        << log;
    EXPECT_EQ(capture.Count("Number exceeds limit '4294967295'"), 3u) << log;  // the overflow and -1 too
}

TEST(TextoTest, FirstDefinitionOfAnIdWins) {
    LogCapture capture;
    // TXT6 stands after the duplicate to show that only the repeated line is dropped.
    const auto table = Load("TXT5 = \"first\"\nTXT5 = \"second\"\nTXT6 = \"six\"\n");
    EXPECT_STREQ(table->GetText(5), "first");
    EXPECT_STREQ(table->GetText(6), "six");
    EXPECT_NE(capture.Text().find("(103) : CTexto::Init : Error parsing text. Already parsed '5'\n"),
              std::string::npos);
}

TEST(TextoTest, MissingTextsFallBackTo99ThenToTheFixedText) {
    const auto with99 = Load("TXT99 = \"Missing text\"\nTXT1 = \"one\"\n");
    // Gaps inside the range, both neighbours of 99, and ids outside the range on either side all
    // take the same path to the fallback; GetText answers a text for each of them.
    const int ids[] = {0, 2, 98, 100, 21999, -1, 22000, 1 << 30};
    for (int id : ids) EXPECT_STREQ(with99->GetText(id), "Missing text") << id;
    EXPECT_STREQ(with99->GetText(1), "one");
    EXPECT_EQ(with99->FormatText(7, {"x"}), "Missing text");

    const auto without99 = Load("TXT1 = \"one\"\n");
    for (int id : ids) EXPECT_STREQ(without99->GetText(id), "Not Valid Text File") << id;
    EXPECT_STREQ(CTexto().GetText(1), "Not Valid Text File");

    // Line lookups never fall back.
    std::string line = "stale";
    // The old content must go: a missing id empties the string instead of leaving "stale" in it.
    with99->GetLine(5, line, 0);
    EXPECT_EQ(line, "");
    EXPECT_EQ(with99->GetTextJoined(5), "");
}

TEST(TextoTest, LineDefinitionsAndTheirVariants) {
    struct Case {
        const char* line;
        int id;
        const char* text;  // null: nothing stored
    };
    // TXT must stand in capitals at the very start of the line, but blanks, a plus sign and
    // leading zeros are accepted around the number. The text ends at the next quote, at a
    // semicolon even inside the quotes, or at the end of the line. An empty text is not stored, so
    // its id stays missing, and "TXT9" becomes empty because the semicolon cuts it at once.
    const Case cases[] = {
        {"TXT1 = \"plain\"", 1, "plain"},
        {"TXT2=\"no spaces\"", 2, "no spaces"},
        {"TXT 3 \t=\t \"spaced out\"", 3, "spaced out"},
        {"TXT4 = \"cut; here\"", 4, "cut"},
        {"TXT5 = \"no closing quote", 5, "no closing quote"},
        {"TXT6 = \"quote\" then \"more\"", 6, "quote"},
        {"TXT7 = \"  keeps its spaces  \"", 7, "  keeps its spaces  "},
        {"TXT8 = \"\"", 8, nullptr},
        {"TXT9 = \";\"", 9, nullptr},
        {"txt10 = \"lower case\"", 10, nullptr},
        {" TXT11 = \"indented\"", 11, nullptr},
        {"// TXT12 = \"comment\"", 12, nullptr},
        {"TXT+13 = \"signed\"", 13, "signed"},
        {"TXT0014 = \"leading zeros\"", 14, "leading zeros"},
    };
    for (const Case& c : cases) {
        // Each case gets a table of its own, so no line can affect another's result.
        const auto table = Load(std::string(c.line) + "\n");
        if (c.text) {
            EXPECT_STREQ(table->Find(c.id), c.text) << c.line;
        } else {
            EXPECT_EQ(table->Find(c.id), nullptr) << c.line;
        }
    }
}

TEST(TextoTest, BrokenLinesAreSkippedWithALogLine) {
    LogCapture capture;
    const auto table = Load(
        "TXT1 = \"one\"\n"
        "TXT = \"no number\"\n"
        "TXTabc = \"not a number\"\n"
        "TXT2 \"no equals\"\n"
        "TXT3 = no quote\n"
        "TXT4 =\n"
        "TXT\n"
        "TXT5 = \"five\"\n"
        "\n"
        "// a comment, not reported\n"
        "TXT6 = \"\"\n");
    EXPECT_STREQ(table->Find(1), "one");
    EXPECT_STREQ(table->Find(5), "five");
    for (int id : {2, 3, 4, 6}) EXPECT_EQ(table->Find(id), nullptr) << id;
    EXPECT_EQ(capture.Count("Error parsing text. Bad line"), 6u) << capture.Text();
    // Lines are counted from 1; the first and the last bad line are checked.
    EXPECT_NE(capture.Text().find("Error parsing text. Bad line 2 of Textos.txt\n"), std::string::npos);
    EXPECT_NE(capture.Text().find("Error parsing text. Bad line 7 of Textos.txt\n"), std::string::npos);
}

TEST(TextoTest, LineEndsOfEveryKindAndALastLineWithoutOne) {
    // CR LF, LF alone and CR alone each end a line, and blank lines between definitions do no
    // harm. The second file also stops without a closing quote, which still gives the text "c".
    const char* files[] = {
        "TXT1 = \"a\"\r\nTXT2 = \"b\"\r\nTXT3 = \"c\"",
        "TXT1 = \"a\"\nTXT2 = \"b\"\nTXT3 = \"c",
        "TXT1 = \"a\"\rTXT2 = \"b\"\rTXT3 = \"c\"\r",
        "TXT1 = \"a\"\r\n\r\nTXT2 = \"b\"\n\nTXT3 = \"c\"\r\n",
    };
    for (const char* file : files) {
        const auto table = Load(file);
        EXPECT_STREQ(table->Find(1), "a") << file;
        EXPECT_STREQ(table->Find(2), "b") << file;
        EXPECT_STREQ(table->Find(3), "c") << file;
    }
    // The last line of a file that stops inside a definition: nothing past the end is read.
    const auto cut = Load("TXT1 = \"a\"\nTXT2 = \"");
    EXPECT_STREQ(cut->Find(1), "a");
    EXPECT_EQ(cut->Find(2), nullptr);
    EXPECT_EQ(Load("TXT1")->Find(1), nullptr);
    EXPECT_EQ(Load("")->Find(0), nullptr);
}

TEST(TextoTest, LinesOf5000CharactersOrMoreAreRejected) {
    LogCapture capture;
    const std::string head = "TXT1 = \"";
    // The limit counts the whole line without its line end, not the text alone. The head has 8
    // characters, so 4991 fill characters make 4999, which still fits, and the 4992 of the next
    // line make 5000.
    const std::string fits = head + std::string(4999 - head.size(), 'x');
    const std::string tooLong = "TXT2 = \"" + std::string(4992, 'y');
    ASSERT_EQ(fits.size(), 4999u);
    ASSERT_EQ(tooLong.size(), 5000u);
    const auto table = Load(fits + "\n" + tooLong + "\nTXT3 = \"three\"\n");
    ASSERT_NE(table->Find(1), nullptr);
    EXPECT_EQ(std::string(table->Find(1)).size(), 4999u - head.size());
    EXPECT_EQ(table->Find(2), nullptr);
    // The long line is skipped up to its end; its remainder is not taken for a line of its own.
    EXPECT_STREQ(table->Find(3), "three");
    EXPECT_EQ(capture.Count("Error parsing text. Line 2 of Textos.txt is too long"), 1u);
}

TEST(TextoTest, AZeroByteEndsTheLineAsAStringReaderSeesIt) {
    static constexpr char kBytes[] = "TXT1 = \"ab\0cd\"\nTXT2 = \"next\"\n";
    // The size is given because a string built from the pointer alone would stop at the zero byte;
    // the 1 taken off is the literal's own terminator.
    const auto table = Load(std::string(kBytes, sizeof kBytes - 1));
    // The closing quote lies behind the zero byte, so the text ends as one without a quote does,
    // and the rest up to the line feed is dropped.
    EXPECT_STREQ(table->Find(1), "ab");
    EXPECT_STREQ(table->Find(2), "next");
}

TEST(TextoTest, MultiLineTexts) {
    const auto table = Load(
        "TXT1 = \"first|nsecond|nthird\"\n"
        "TXT2 = \"single\"\n"
        "TXT3 = \"before|n|nafter the gap\"\n"
        "TXT4 = \"ends with a break|n\"\n"
        "TXT99 = \"fallback\"\n");
    struct Case {
        int id, n;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, "first"}, {1, 1, "second"}, {1, 2, "third"}, {1, 3, ""},   {1, -1, ""},
        {2, 0, "single"}, {2, 1, ""},      {3, 0, "before"}, {3, 1, ""},   {3, 2, "after the gap"},
        {4, 0, "ends with a break"},       {4, 1, ""},       {5, 0, ""},
    };
    std::string line;
    for (const Case& c : cases) {
        table->GetLine(c.id, line, c.n);
        EXPECT_EQ(line, c.line) << c.id << "/" << c.n;
    }
    EXPECT_EQ(table->GetTextJoined(1), "first\nsecond\nthird\n");
    EXPECT_EQ(table->GetTextJoined(3), "before\n");  // the empty line ends the list
    EXPECT_EQ(table->GetTextJoined(5), "");
    std::vector<std::string> lines = {"kept"};
    // The lines are added behind what the vector already holds; a caller that wants only the new
    // ones must clear it first.
    table->GetTextLines(lines, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "first", "second", "third"}));
    // A missing id adds nothing, not even the fallback, though text 99 is defined here.
    table->GetTextLines(lines, 5);
    EXPECT_EQ(lines.size(), 4u);
}

TEST(TextoTest, PlaceholdersTakeOnlyTheArgumentsGiven) {
    const auto table = Load(
        "TXT1 = \"|s1| met |s2|\"\n"
        "TXT2 = \"only |s2| here\"\n"
        "TXT3 = \"|s1| and |s1| again\"\n"
        "TXT4 = \"|s1|, |s2|, |s3|\"\n"
        "TXT5 = \"no placeholders\"\n"
        "TXT6 = \"|s1| then |s3|\"\n");
    struct Case {
        int id;
        std::vector<const char*> arguments;
        const char* expected;
    };
    // Placeholders are counted upwards from 1 until a number is missing, then filled in that
    // order, each at its first occurrence in the text as it stands by then. In the text 4 case
    // |s1| becomes "|s2|", which is now the first |s2| and takes "two"; the original |s2| stays,
    // and |s3| takes "three".
    const Case cases[] = {
        {1, {"Ann", "Bob"}, "Ann met Bob"},
        {1, {"Ann"}, "Ann met |s2|"},                  // fewer arguments: the rest stay
        {1, {}, "|s1| met |s2|"},
        {1, {"Ann", "Bob", "Cy", "Di"}, "Ann met Bob"},  // more arguments: the extra ones are unused
        {1, {nullptr, "Bob"}, " met Bob"},               // a null argument is an empty text
        {2, {"A", "B"}, "only |s2| here"},               // no placeholder 1: no substitution at all
        {3, {"X"}, "X and |s1| again"},                  // first occurrence only
        {4, {"|s2|", "two", "three"}, "two, |s2|, three"},  // later placeholders see earlier arguments
        {5, {"A"}, "no placeholders"},
        {6, {"A", "B", "C"}, "A then |s3|"},            // counting stops at the gap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table->FormatText(c.id, std::span<const char* const>(c.arguments.data(), c.arguments.size())),
                  c.expected)
            << c.id << "/" << c.arguments.size();
    }
    EXPECT_EQ(table->FormatText(1, {"x", "y"}), "x met y");
}

TEST(TextoTest, AtMostAHundredPlaceholdersAreFilled) {
    std::string text;
    std::vector<std::string> values;
    for (int i = 1; i <= 101; ++i) {
        text += "|s" + std::to_string(i) + "|";
        values.push_back("<" + std::to_string(i) + ">");
    }
    const auto table = Load("TXT1 = \"" + text + "\"\n");
    EXPECT_EQ(CTexto::CountPlaceholders(table->Find(1)), 101);
    // The pointers are taken only once values is complete, since a growing vector moves its
    // strings and could leave earlier pointers dangling.
    std::vector<const char*> arguments;
    for (const std::string& value : values) arguments.push_back(value.c_str());
    const std::string result = table->FormatText(1, std::span<const char* const>(arguments.data(), arguments.size()));
    // The position equals the size less the length of the ending, so the result must end in
    // exactly this: the hundredth filled, the next left as it was.
    EXPECT_EQ(result.find("<100>|s101|"), result.size() - std::string("<100>|s101|").size());
    EXPECT_EQ(result.find("|s100|"), std::string::npos);
}

TEST(TextoTest, SampleTablesLoadCleanly) {
    for (const char* name : {"Textos.txt", "TextosVisores.txt"}) {
        // Made anew for each table, so that a message belongs to the file named in the failure.
        LogCapture capture;
        const std::string bytes = testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        const auto table = Load(bytes);
        EXPECT_EQ(capture.Text(), "") << name;  // no broken, duplicate or out-of-range line
        ASSERT_NE(table->Find(99), nullptr) << name;
        EXPECT_STREQ(table->GetText(21998), table->Find(99)) << name;
        EXPECT_NE(table->Find(1000), nullptr) << name;
        EXPECT_NE(table->Find(7012), nullptr) << name;
    }
    const auto table = Load(testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt"));
    // From here on the checks depend on the wording of Textos.txt, so editing these texts means
    // changing the expected strings too.
    EXPECT_EQ(table->FormatText(11, {"3", "12"}), "Turn 3 of 12");
    EXPECT_EQ(table->FormatText(20578, {"Player 2"}), "To Player 2: ");
    std::vector<std::string> lines;
    table->GetTextLines(lines, 12);
    // Text 12 must split into three lines that are not empty, as the list ends at the first empty
    // one.
    EXPECT_EQ(lines.size(), 3u);
    // Find is used for the ranges because GetText would hide a gap behind text 99.
    for (int id = 11951; id <= 11969; ++id) EXPECT_NE(table->Find(id), nullptr) << id;
    for (int id = 20575; id <= 20578; ++id) EXPECT_NE(table->Find(id), nullptr) << id;
}

}  // namespace
