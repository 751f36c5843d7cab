/*
 * Checks the writing half of CXMLParser by producing real files in a temporary folder and
 * comparing their exact bytes. Each test passes a function to Writer, whose WriteContent runs it
 * while WriteFile has the output open. WriteToString wraps that cycle for tests that need just the
 * resulting text. The rest cover reading a written file back, replacing or keeping an existing
 * target, and a write started inside another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Comun/XMLParser.h"
#include "TestSupport.h"

namespace {

// Writes whatever the test's body function writes, with the writing operations open to it.
class Writer : public CXMLParser {
public:
    explicit Writer(std::function<void(Writer&)> body) : m_body(std::move(body)) {}
    void WriteContent() override { m_body(*this); }

    using CXMLParser::BeginElement;
    using CXMLParser::BeginParentElement;
    using CXMLParser::CloseElement;
    using CXMLParser::EndEmptyElement;
    using CXMLParser::EndStartTag;
    using CXMLParser::OpenElement;
    using CXMLParser::WriteAttribute;
    using CXMLParser::WriteAttributeFloat;
    using CXMLParser::WriteAttributeInt;
    using CXMLParser::WriteAttributeUInt;
    using CXMLParser::WriteComment;

private:
    std::function<void(Writer&)> m_body;
};

// The check on WriteFile is an EXPECT because ASSERT macros need a function that returns void. The
// file is read into the return value before dir goes out of scope.
std::string WriteToString(const std::function<void(Writer&)>& body, const char* version = "1.0") {
    testsupport::ScopedTempDir dir;
    Writer writer(body);
    EXPECT_TRUE(writer.WriteFile("out.xml", version));
    return testsupport::ReadFile("out.xml");
}

TEST(XMLParserWriteTest, RootWithOneEmptyChildOfTwoAttributes) {
    const std::string bytes = WriteToString([](Writer& w) {
        w.OpenElement("Root");
        w.BeginElement("Child");
        w.WriteAttribute("a", "1");
        w.WriteAttribute("b", "two");
        w.EndEmptyElement();
        w.CloseElement();
    });
    // Spacing is part of the expected format. EndEmptyElement leaves two spaces before the slash
    // and one space after its line end, so that space stands in front of </Root>.
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\"?>\n"
              "<Root>\n"
              "\t<Child a=\"1\" b=\"two\"  />\n"
              " </Root>\n");
}

TEST(XMLParserWriteTest, AllThreeElementPatternsNestedWithComments) {
    // The three patterns are OpenElement with CloseElement, BeginParentElement with attributes,
    // EndStartTag and a later CloseElement, and BeginElement with attributes and EndEmptyElement.
    // CloseElement takes no name, so the writer has to remember the open elements in order.
    const std::string bytes = WriteToString(
        [](Writer& w) {
            w.WriteComment("top");
            w.OpenElement("Save");
            w.BeginParentElement("Army");
            // Written as a subtraction because 2147483648 does not fit an int, so the smallest
            // value cannot be formed by negating a literal of that type.
            w.WriteAttributeInt("Id", -2147483647 - 1);
            w.WriteAttributeUInt("Flags", 4294967295u);
            w.EndStartTag();
            w.WriteComment("units");
            w.BeginElement("Unit");
            w.WriteAttributeFloat("X", 1.5f);
            w.EndEmptyElement();
            w.OpenElement("Orders");
            w.CloseElement();
            w.CloseElement();
            w.CloseElement();
        },
        "1.1");
    EXPECT_EQ(bytes,
              "<?xml version=\"1.1\"?>\n"
              "<!--top-->\n"
              "<Save>\n"
              "\t<Army Id=\"-2147483648\" Flags=\"4294967295\" >\n"
              " \t\t<!--units-->\n"
              "\t\t<Unit X=\"1.5\"  />\n"
              " \t\t<Orders>\n"
              "\t\t</Orders>\n"
              "\t</Army>\n"
              "</Save>\n");
}

TEST(XMLParserWriteTest, FloatsAsADefaultTextStreamWritesThem) {
    struct Case {
        float value;
        const char* text;
    };
    // A default stream keeps six significant digits and turns to an exponent from 1e+06 upwards
    // and below 0.0001. So 100000 stays plain, 1000000 becomes 1e+06, and 1234567 loses its last
    // digit. Such a value does not read back unchanged.
    const Case cases[] = {
        {0.0f, "0"},          {-0.0f, "-0"},        {1.5f, "1.5"},          {0.1f, "0.1"},
        {-2.25f, "-2.25"},    {100000.0f, "100000"}, {1000000.0f, "1e+06"}, {1234567.0f, "1.23457e+06"},
        {0.0001f, "0.0001"},  {0.00001f, "1e-05"},   {3.14159265f, "3.14159"}, {123.456f, "123.456"},
    };
    for (const Case& c : cases) {
        const std::string bytes = WriteToString([&](Writer& w) {
            w.BeginElement("F");
            w.WriteAttributeFloat("v", c.value);
            w.EndEmptyElement();
        });
        EXPECT_EQ(bytes, std::string("<?xml version=\"1.0\"?>\n<F v=\"") + c.text + "\"  />\n ") << c.text;
    }
}

TEST(XMLParserWriteTest, WrittenFileReadsBack) {
    testsupport::ScopedTempDir dir;
    Writer writer([](Writer& w) {
        w.BeginParentElement("Table");
        w.WriteAttribute("Name", "Cameras");
        w.EndStartTag();
        for (int i = 0; i < 3; ++i) {
            w.BeginElement("Row");
            w.WriteAttributeInt("Id", i);
            // The scales 0, 0.25 and 0.5 are exact in binary and need few digits, so they survive
            // the trip through text. The final comparison depends on that.
            w.WriteAttributeFloat("Scale", 0.25f * static_cast<float>(i));
            w.WriteAttribute("On", i % 2 ? "Yes" : "No");
            w.EndEmptyElement();
        }
        w.CloseElement();
    });
    ASSERT_TRUE(writer.WriteFile("table.xml", "1.0"));

    class Reader : public CXMLParser {
    public:
        void OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) override {
            if (std::string(name) != "Row") return;
            // The defaults of -1 would appear in the text if an attribute were missing.
            // std::to_string prints six decimals, hence 0.250000.
            text += std::to_string(a.GetInt("Id", -1)) + ":" + std::to_string(a.GetFloat("Scale", -1.0f)) + ":" +
                    (a.GetBool("On", false) ? "on" : "off") + ";";
        }
        std::string text;
    };
    const std::string bytes = testsupport::ReadFile("table.xml");
    Reader reader;
    ASSERT_TRUE(reader.ParseBuffer(bytes.data(), bytes.size(), "table.xml", 0));
    EXPECT_EQ(reader.text, "0:0.000000:off;1:0.250000:on;2:0.500000:off;");
}

TEST(XMLParserWriteTest, ReplacesTheTargetOnlyWhenComplete) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("keep.xml", "old contents");
    Writer writer([](Writer& w) {
        w.OpenElement("New");
        w.CloseElement();
    });
    ASSERT_TRUE(writer.WriteFile("keep.xml", "1.0"));
    EXPECT_EQ(testsupport::ReadFile("keep.xml"), "<?xml version=\"1.0\"?>\n<New>\n</New>\n");
    // Output goes to a file with .tmp added to the target's name and takes the target's place at
    // the end. It must not be left behind after success or, as checked further down, after a
    // failed replacement.
    EXPECT_FALSE(std::filesystem::exists("keep.xml.tmp"));

    // A folder that does not exist: nothing is created and the call fails.
    EXPECT_FALSE(writer.WriteFile("missing/out.xml", "1.0"));
    EXPECT_FALSE(std::filesystem::exists("missing"));
    // A target that cannot be replaced (a folder): the temporary file is removed, the folder stays.
    std::filesystem::create_directory("busy.xml");
    testsupport::WriteFile("busy.xml/inside", "x");
    EXPECT_FALSE(writer.WriteFile("busy.xml", "1.0"));
    EXPECT_FALSE(std::filesystem::exists("busy.xml.tmp"));
    EXPECT_TRUE(std::filesystem::exists("busy.xml/inside"));
    EXPECT_FALSE(writer.WriteFile("", "1.0"));
    EXPECT_FALSE(writer.WriteFile(nullptr, "1.0"));
}

TEST(XMLParserWriteTest, WriteFileInsideWriteContentKeepsBothFilesApart) {
    testsupport::ScopedTempDir dir;
    Writer* self = nullptr;
    bool innerWritten = false;
    Writer writer([&](Writer& w) {
        w.OpenElement("Outer");
        w.OpenElement("Level");
        if (!innerWritten) {
            // Set before the nested call, because that call runs this same body again and would
            // otherwise start a third write, and so on without end.
            innerWritten = true;
            // The same object writes a second file from the middle of the first one.
            EXPECT_TRUE(self->WriteFile("inner.xml", "2.0"));
        }
        w.CloseElement();
        w.CloseElement();
    });
    // self is filled in after construction, since the function is built before writer exists. The
    // body runs only inside WriteFile, so the pointer is set by then.
    self = &writer;
    ASSERT_TRUE(writer.WriteFile("outer.xml", "1.0"));
    // Both files hold the same body. The inner one starts without indentation although the outer
    // one is two levels deep at that point, and the outer one then closes Level with its one tab.
    // Depth and open elements must therefore be kept per write and put back afterwards.
    const std::string expected = "<Outer>\n\t<Level>\n\t</Level>\n</Outer>\n";
    EXPECT_EQ(testsupport::ReadFile("outer.xml"), "<?xml version=\"1.0\"?>\n" + expected);
    EXPECT_EQ(testsupport::ReadFile("inner.xml"), "<?xml version=\"2.0\"?>\n" + expected);
}

TEST(XMLParserWriteTest, UnbalancedCloseWritesNothing) {
    const std::string bytes = WriteToString([](Writer& w) {
        w.CloseElement();
        w.OpenElement("A");
        w.CloseElement();
        w.CloseElement();
    });
    // A CloseElement with nothing open, before or after the element, adds no bytes and does not
    // make WriteFile fail, which WriteToString checks.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\"?>\n<A>\n</A>\n");
}

}  // namespace
