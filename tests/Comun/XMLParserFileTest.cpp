// CXMLParser::XmlParseFile over the data packs and the loose tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/XMLParser.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;

// Rows of <Row Id=".." Name=".."/> padded to at least minSize bytes.
std::string Table(int rows, std::size_t minSize = 0) {
    std::string text = "<?xml version=\"1.0\"?>\n<Table>\n";
    for (int i = 0; i < rows; ++i) text += "\t<Row Id=\"" + std::to_string(i) + "\" Name=\"row " + std::to_string(i) + "\"/>\n";
    // Padding goes in just before the closing tag, and 9 is the length of "</Table>\n". Table(5,
    // 511) holds 170 bytes after its five rows, so 332 spaces are added and the last 9 bytes bring
    // it to exactly 511. When the rows already reach minSize nothing is added, and the result may
    // be longer than asked.
    if (text.size() + 9 < minSize) text += std::string(minSize - text.size() - 9, ' ');
    return text + "</Table>\n";
}

// Collects Row elements in document order, so entry i of ids, names and users comes from the same
// element. Nothing clears the lists between parses: a second file read by the same object appends
// to them.
class Rows : public CXMLParser {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
        if (std::string(name) != "Row") return;
        ids.push_back(attributes.GetInt("Id", -1));
        names.push_back(attributes.GetString("Name", ""));
        users.push_back(userValue);
    }
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<std::int32_t> users;
};

class XMLParserFileTest : public DataFileFixture {};

TEST_F(XMLParserFileTest, ReadsATableFromTheTablesPack) {
    const std::string text = Table(100);
    ASSERT_GT(text.size(), 3u * CXMLParser::kPieceSize);
    WriteDat("tables.dat", {{"TABLES\\UNITS.XML", text}});
    Rows rows;
    // The request is in mixed case and the pack entry in capitals, so the lookup has to match the
    // two. The 9 is passed through to the handler and comes back in users.
    ASSERT_TRUE(rows.XmlParseFile("Tables\\Units.xml", 9));
    ASSERT_EQ(rows.ids.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(rows.ids[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(rows.names[static_cast<std::size_t>(i)], "row " + std::to_string(i));
        EXPECT_EQ(rows.users[static_cast<std::size_t>(i)], 9);
    }
    // The same object reads another file; each call is independent.
    WriteDat("map_012.dat", {{"RTS\\MAPS\\MAP_012\\OBJECTS.XML", Table(2)}});
    // map is a fresh Rows, so its ids hold just the two rows of this file. The number in the path
    // selects map_012.dat.
    Rows map;
    ASSERT_TRUE(map.XmlParseFile("RTS\\Maps\\map_012\\Objects.xml", 1));
    EXPECT_EQ(map.ids, (std::vector<int>{0, 1}));
}

TEST_F(XMLParserFileTest, SizesAroundWholePieces) {
    const std::size_t piece = CXMLParser::kPieceSize;
    for (std::size_t size : {piece - 1, piece, piece + 1, 2 * piece, 2 * piece + 1}) {
        // Each pass writes tables.dat again under the same name with other contents, so the
        // manager is reset before the new pack is read.
        ResetManager();
        const std::string text = Table(5, size);
        ASSERT_EQ(text.size(), size);
        WriteDat("tables.dat", {{"TABLES\\SIZED.XML", text}});
        Rows rows;
        EXPECT_TRUE(rows.XmlParseFile("Tables\\Sized.xml", 0)) << size;
        EXPECT_EQ(rows.ids.size(), 5u) << size;
    }
}

TEST_F(XMLParserFileTest, ReadsTheLooseTreeWhenPacksAreOff) {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    // No pack is written in this test, so the rows can come from the loose file alone, although
    // the request uses a backslash and the file was written with a forward slash.
    Write("Tables/Cameras.xml", Table(3));
    Rows rows;
    ASSERT_TRUE(rows.XmlParseFile("Tables\\Cameras.xml", 4));
    EXPECT_EQ(rows.ids, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rows.users, (std::vector<std::int32_t>{4, 4, 4}));
}

TEST_F(XMLParserFileTest, AMissingFileFailsWithoutAParserError) {
    WriteDat("tables.dat", {{"TABLES\\OTHER.XML", Table(1)}});
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    Rows rows;
    EXPECT_FALSE(rows.XmlParseFile("Tables\\Missing.xml", 0));
    EXPECT_FALSE(rows.XmlParseFile("", 0));
    EXPECT_FALSE(rows.XmlParseFile(nullptr, 0));
    // The three calls above fail without raising the error count. Just one "not found" line is
    // expected from them, since the empty and the null name are refused before that message is
    // reached.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors);
    EXPECT_EQ(CountOf(LogText(), "XML Parser error"), 0);
    EXPECT_EQ(CountOf(LogText(), "Fichero no encontrado en su Dat"), 1);
    // A "map_" name without a map number has no pack.
    EXPECT_FALSE(rows.XmlParseFile("RTS\\Maps\\map_1\\a.xml", 0));
}

TEST_F(XMLParserFileTest, BadAndEmptyFilesFailWithTheErrorLine) {
    WriteDat("tables.dat", {{"TABLES\\EMPTY.XML", ""}, {"TABLES\\BROKEN.XML", "<Table>\n<Row Id=\"1\"/>\n<Row\n"}});
    Rows rows;
    EXPECT_FALSE(rows.XmlParseFile("Tables\\Empty.xml", 0));
    EXPECT_FALSE(rows.XmlParseFile("Tables\\Broken.xml", 0));
    EXPECT_EQ(rows.ids, (std::vector<int>{1}));  // what came before the error has had its effect
    const std::string log = LogText();
    // The match is on exact bytes, with the error text running straight into "at line". An edit to
    // the parser's message format has to be repeated here.
    EXPECT_NE(log.find("Comun\\XMLParser(115) : CXMLParser::XmlParseFile : CXMLParser::XmlParseFile(): "
                       "XML Parser error:no element foundat line 1 of file Tables\\Empty.xml\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("XML Parser error:unclosed tokenat line 3 of file Tables\\Broken.xml\n"), std::string::npos)
        << log;
}

// On <Include File=".."/> reads that file from inside the handler.
class Includer : public Rows {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
        // The base handler ignores names other than Row, so an Include adds no id of its own. The
        // nested parse calls this same handler, which puts the inner rows between the outer ones,
        // marked by a user value one higher.
        Rows::OnStartElement(name, attributes, userValue);
        if (std::string(name) == "Include") {
            results.push_back(XmlParseFile(attributes.GetString("File", "").c_str(), userValue + 1));
        }
    }
    std::vector<bool> results;
};

TEST_F(XMLParserFileTest, AHandlerReadsAnotherFileOfTheSamePackMidway) {
    // The outer file is several pieces long and its include sits in the first piece.
    std::string outer = "<Table><Row Id=\"100\" Name=\"outer\"/><Include File=\"Tables\\Inner.xml\"/>";
    for (int i = 101; i < 160; ++i) outer += "<Row Id=\"" + std::to_string(i) + "\" Name=\"outer\"/>\n";
    outer += "</Table>";
    ASSERT_GT(outer.size(), 3u * CXMLParser::kPieceSize);
    WriteDat("tables.dat", {{"TABLES\\OUTER.XML", outer}, {"TABLES\\INNER.XML", Table(40)}});
    Includer includer;
    ASSERT_TRUE(includer.XmlParseFile("Tables\\Outer.xml", 10));
    EXPECT_EQ(includer.results, (std::vector<bool>{true}));
    // One row precedes the include, 40 come from the inner file and 59 (101 to 159) follow it. If
    // the inner read disturbed the outer one's place in the pack, the entries from index 41 on
    // would be wrong or absent.
    ASSERT_EQ(includer.ids.size(), 1u + 40u + 59u);
    EXPECT_EQ(includer.ids[0], 100);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(includer.ids[1 + static_cast<std::size_t>(i)], i);
        EXPECT_EQ(includer.users[1 + static_cast<std::size_t>(i)], 11);
    }
    for (int i = 0; i < 59; ++i) {
        EXPECT_EQ(includer.ids[41 + static_cast<std::size_t>(i)], 101 + i);
        EXPECT_EQ(includer.users[41 + static_cast<std::size_t>(i)], 10);
    }
}

}  // namespace
