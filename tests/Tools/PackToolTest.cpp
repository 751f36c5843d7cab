// The pack tool, run as a program on packs and folders the tests make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;
using tooltest::RunTool;

namespace {

const char kDefaultPassword[] = "Kiw882QuorbathMelvinde5172";

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
}

std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

void SetU32(std::string* bytes, std::size_t at, std::uint32_t v) { bytes->replace(at, 4, U32(v)); }

// A Dat pack laid out by hand, so it may hold names our own tool would never write.
std::string DatPack(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::size_t tableEnd = 16;
    for (const auto& entry : entries) tableEnd += 12 + entry.first.size() + 1;
    std::string table = "KWYN" + U32(256) + U32(0) + U32(static_cast<std::uint32_t>(entries.size()));
    std::string data;
    for (const auto& [name, bytes] : entries) {
        table += U32(static_cast<std::uint32_t>(tableEnd + data.size())) + U32(static_cast<std::uint32_t>(bytes.size())) +
                 U32(0) + name + std::string(1, '\0');
        data += bytes;
    }
    return table + data;
}

// The same pack: equal bytes, or for a zip archive (whose encryption headers are random) the same
// size, names and entry bytes.
void ExpectSamePack(const std::string& got, const std::string& expected) {
    if (expected.compare(0, 2, "PK") != 0) {
        EXPECT_EQ(got, expected);
        return;
    }
    ASSERT_EQ(got.size(), expected.size());
    WriteFile("got.zip", got);
    WriteFile("expected.zip", expected);
    const std::string names = RunTool({"list", "expected.zip"}).out;
    EXPECT_EQ(RunTool({"list", "got.zip"}).out, names);
    for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string name = names.substr(start, end - start);
        EXPECT_EQ(RunTool({"extract", "got.zip", name, "-"}).out, RunTool({"extract", "expected.zip", name, "-"}).out);
    }
    fs::remove("got.zip");
    fs::remove("expected.zip");
}

// Everything below folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Files whose name says they are a temporary of the tool.
std::vector<std::string> LeftoverTemporaries(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(entry.path());
    }
    return left;
}

// data/ with tables, texts and a script, in mixed case.
void MakeSampleData() {
    Put("data/Tables/CameraConstants.xml", "<camera/>\n");
    Put("data/Tables/Sub/Deep.Xml", std::string("\0\x01\x02\xff", 4));
    Put("data/Textos.txt", "hola\r\n");
    Put("data/Scripts/init.lua", "return 1\n");
}

TEST(PackTool, CreateNamesEntriesAsTheGameLooksThemUp) {
    ScopedTempDir dir;
    MakeSampleData();

    auto made = RunTool({"create", "part.dat", "data", "Tables", "Textos.txt"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    auto listed = RunTool({"list", "part.dat"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "TABLES\\CAMERACONSTANTS.XML\nTABLES\\SUB\\DEEP.XML\nTEXTOS.TXT\n");

    // Without sub-paths the whole root goes in; a list file adds sub-paths like arguments do.
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);
    EXPECT_EQ(RunTool({"list", "all.dat"}).out,
              "SCRIPTS\\INIT.LUA\nTABLES\\CAMERACONSTANTS.XML\nTABLES\\SUB\\DEEP.XML\nTEXTOS.TXT\n");
    WriteFile("paths.list", "# texts and tables\nTextos.txt\n\nTables/Sub\n");
    ASSERT_EQ(RunTool({"create", "listed.dat", "data", "--list", "paths.list"}).exitCode, 0);
    EXPECT_EQ(RunTool({"list", "listed.dat"}).out, "TABLES\\SUB\\DEEP.XML\nTEXTOS.TXT\n");
}

TEST(PackTool, CreateWritesTheExactDatLayoutAndTheSameBytesEachTime) {
    ScopedTempDir dir;
    Put("d/b.txt", "BB");
    Put("d/A/x.bin", std::string("\0\x01\x02", 3));
    Put("d/a2.Txt", "");

    // Sorted names: "A2.TXT" < "A\X.BIN" < "B.TXT"; the table ends at 16 + 19 + 20 + 18 = 73.
    const std::string expected = std::string("KWYN") + U32(256) + U32(0) + U32(3) +
                                 U32(73) + U32(0) + U32(0) + std::string("A2.TXT", 7) +
                                 U32(73) + U32(3) + U32(0) + std::string("A\\X.BIN", 8) +
                                 U32(76) + U32(2) + U32(0) + std::string("B.TXT", 6) +
                                 std::string("\0\x01\x02", 3) + "BB";

    ASSERT_EQ(RunTool({"create", "one.dat", "d"}).exitCode, 0);
    EXPECT_EQ(ReadFile("one.dat"), expected);

    // Another run, another location of the same tree, other file times: the same bytes.
    fs::create_directories("elsewhere");
    fs::copy("d", "elsewhere/d", fs::copy_options::recursive);
    fs::last_write_time("elsewhere/d/b.txt", fs::file_time_type::clock::now() - std::chrono::hours(24));
    ASSERT_EQ(RunTool({"create", "two.dat", "elsewhere/d"}).exitCode, 0);
    EXPECT_EQ(ReadFile("two.dat"), expected);
    EXPECT_TRUE(LeftoverTemporaries(".").empty());
}

TEST(PackTool, ExtractGivesTheExactBytesWhateverTheCaseOfTheName) {
    ScopedTempDir dir;
    MakeSampleData();
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);

    struct Case {
        const char* name;
        const char* source;
    } cases[] = {
        {"TABLES\\SUB\\DEEP.XML", "data/Tables/Sub/Deep.Xml"},
        {"tables/sub/deep.xml", "data/Tables/Sub/Deep.Xml"},
        {"Textos.txt", "data/Textos.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("out.bin");  // extract replaces a file only with --force
        auto r = RunTool({"extract", "all.dat", c.name, "out.bin"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile("out.bin"), ReadFile(c.source));
    }

    auto missing = RunTool({"extract", "all.dat", "Tables\\Nada.xml", "none.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("\"TABLES\\NADA.XML\" is not in"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists("none.bin"));
}

TEST(PackTool, ZipStoresRelativePathsEncryptedAndListsThemUnderThePrefix) {
    ScopedTempDir dir;
    Put("data/RTS/Models/a.mod", std::string(3000, 'm'));
    Put("data/RTS/Models/Sub/b.tga", std::string("\0tga", 4));

    auto made = RunTool({"zip", "--prefix", "RTS\\Models\\", "models.zip", "data/RTS/Models"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // The archive itself: files only, "/" paths as on disk, in the order of the lookup names,
    // every entry PKWARE-encrypted.
    int code = 0;
    zip_t* archive = zip_open("models.zip", ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 2);
    const char* names[] = {"a.mod", "Sub/b.tga"};
    for (zip_uint64_t i = 0; i < 2; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &st), 0);
        EXPECT_STREQ(st.name, names[i]);
        EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE);
    }
    zip_discard(archive);

    auto listed = RunTool({"list", "--prefix", "RTS\\Models\\", "models.zip"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "RTS\\MODELS\\A.MOD\nRTS\\MODELS\\SUB\\B.TGA\n");
    EXPECT_EQ(RunTool({"list", "models.zip"}).out, "A.MOD\nSUB\\B.TGA\n");

    auto extracted = RunTool({"extract", "--prefix", "RTS\\Models\\", "models.zip", "rts\\models\\sub\\b.tga", "b"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    EXPECT_EQ(ReadFile("b"), ReadFile("data/RTS/Models/Sub/b.tga"));
    ASSERT_EQ(RunTool({"extract", "models.zip", "A.MOD", "a"}).exitCode, 0);
    EXPECT_EQ(ReadFile("a"), ReadFile("data/RTS/Models/a.mod"));

    for (const auto* r : {&made, &listed, &extracted}) {
        EXPECT_EQ(r->out.find(kDefaultPassword), std::string::npos);
        EXPECT_EQ(r->err.find(kDefaultPassword), std::string::npos);
    }
}

TEST(PackTool, ListLeavesOutTheFoldersOfAZip) {
    ScopedTempDir dir;
    int code = 0;
    zip_t* archive = zip_open("folders.zip", ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    ASSERT_GE(zip_dir_add(archive, "Sub", 0), 0);
    static const char kBytes[] = "wave";
    zip_source_t* source = zip_source_buffer(archive, kBytes, 4, 0);
    ASSERT_GE(zip_file_add(archive, "Sub/boom.wav", source, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);

    auto listed = RunTool({"list", "--prefix", "Sounds\\", "folders.zip"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "SOUNDS\\SUB\\BOOM.WAV\n");
}

TEST(PackTool, ZipTakesThePasswordFromTheConfigurationAndAWrongOneFailsExtract) {
    ScopedTempDir dir;
    Put("data/Sounds/boom.wav", std::string(2000, 'w'));
    const std::string password = "Otra clave 99";
    WriteFile("other.ini", "LOG_LEVEL=\"NONE_LOG_LEVEL\"\r\nDATA_ARCHIVE_PASSWORD=\"" + password + "\"\r\n");
    WriteFile("plain.ini", "LOG_LEVEL=\"NONE_LOG_LEVEL\"\r\n");

    ASSERT_EQ(RunTool({"zip", "--config", "other.ini", "other.zip", "data"}).exitCode, 0);
    // A configuration without the key keeps the default password.
    ASSERT_EQ(RunTool({"zip", "--config", "plain.ini", "default.zip", "data"}).exitCode, 0);

    auto wrong = RunTool({"extract", "other.zip", "SOUNDS\\BOOM.WAV", "boom.wav"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("cannot extract \"SOUNDS\\BOOM.WAV\" from \"other.zip\": "), std::string::npos)
        << wrong.err;
    EXPECT_FALSE(fs::exists("boom.wav"));
    EXPECT_EQ(RunTool({"verify", "other.zip"}).exitCode, 1);

    auto right = RunTool({"extract", "--config", "other.ini", "other.zip", "Sounds/boom.wav", "boom.wav"});
    ASSERT_EQ(right.exitCode, 0) << right.err;
    EXPECT_EQ(ReadFile("boom.wav"), ReadFile("data/Sounds/boom.wav"));
    EXPECT_EQ(RunTool({"verify", "default.zip"}).exitCode, 0);

    for (const auto* r : {&wrong, &right}) {
        EXPECT_EQ(r->err.find(password), std::string::npos);
        EXPECT_EQ(r->err.find(kDefaultPassword), std::string::npos);
    }
    auto noConfig = RunTool({"list", "--config", "missing.ini", "other.zip"});
    EXPECT_EQ(noConfig.exitCode, 1);
    EXPECT_NE(noConfig.err.find("missing.ini"), std::string::npos);
}

TEST(PackTool, VerifyReportsEveryKindOfDamage) {
    ScopedTempDir dir;
    Put("d/b.txt", "BB");
    Put("d/A/x.bin", std::string("\0\x01\x02", 3));
    Put("d/a2.Txt", "");
    ASSERT_EQ(RunTool({"create", "good.dat", "d"}).exitCode, 0);
    const std::string good = ReadFile("good.dat");
    ASSERT_EQ(good.size(), 78u);  // layout as in the test above; "B.TXT" is the third record, at 55

    auto ok = RunTool({"verify", "good.dat"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("3 entries"), std::string::npos) << ok.out;

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the table", good.substr(0, 40)});
    cases.push_back({"cut inside the last entry", good.substr(0, 77)});
    cases.push_back({"cut inside the header", good.substr(0, 10)});
    std::string bytes = good;
    bytes[0] = 'X';
    cases.push_back({"bad magic", bytes});
    bytes = good;
    SetU32(&bytes, 4, 255);
    cases.push_back({"version 255", bytes});
    bytes = good;
    SetU32(&bytes, 55, 1000);
    cases.push_back({"entry past the end", bytes});
    bytes = good;
    SetU32(&bytes, 12, 0x7FFFFFFF);
    cases.push_back({"impossible count", bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.dat", c.bytes);
        auto r = RunTool({"verify", "bad.dat"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("zrhab-pack: \"bad.dat\""), std::string::npos) << r.err;
    }

    auto missing = RunTool({"verify", "nothing.dat"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nothing.dat"), std::string::npos);
}

TEST(PackTool, VerifyFindsADamagedZipEntry) {
    ScopedTempDir dir;
    Put("data/t.txt", std::string(4000, 't'));
    ASSERT_EQ(RunTool({"zip", "out.zip", "data"}).exitCode, 0);
    ASSERT_EQ(RunTool({"verify", "out.zip"}).exitCode, 0);

    std::string bytes = ReadFile("out.zip");
    const std::size_t nameLength = static_cast<std::uint8_t>(bytes[26]) | static_cast<std::uint8_t>(bytes[27]) << 8;
    const std::size_t extraLength = static_cast<std::uint8_t>(bytes[28]) | static_cast<std::uint8_t>(bytes[29]) << 8;
    const std::size_t data = 30 + nameLength + extraLength;
    bytes[data + 14] = static_cast<char>(bytes[data + 14] ^ 0x5A);  // past the 12-byte encryption header
    WriteFile("bad.zip", bytes);
    auto r = RunTool({"verify", "bad.zip"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("entry \"T.TXT\" is damaged"), std::string::npos) << r.err;

    WriteFile("cut.zip", ReadFile("out.zip").substr(0, 100));
    EXPECT_EQ(RunTool({"verify", "cut.zip"}).exitCode, 1);
}

TEST(PackTool, RejectsInputOutsideThePackLimitsAndKeepsTheOldOutput) {
    ScopedTempDir dir;
    const std::string a(100, 'a'), b(100, 'b');
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below "in/"
        std::vector<std::string> args;   // after "create out.dat"
        const char* message;
    } cases[] = {
        {"name of 260 characters", {a + "/" + b + "/" + std::string(54, 'c') + ".txt"}, {"in"}, "259"},
        {"names equal once upper-cased", {"x.txt", "X.TXT"}, {"in"}, "the same name"},
        {"name that is not ASCII", {"caf\xc3\xa9.txt"}, {"in"}, "printable ASCII"},
        {"backslash in a name", {"a\\b.txt"}, {"in"}, "printable ASCII"},
        {"sub-path leaving the root", {"x.txt"}, {"in", "../in/x.txt"}, "inside the root"},
        {"absolute sub-path", {"x.txt"}, {"in", "/etc"}, "inside the root"},
        {"missing sub-path", {"x.txt"}, {"in", "y.txt"}, "does not exist"},
        {"root that is not a folder", {"x.txt"}, {"in/x.txt"}, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("in");
        fs::create_directories("in");
        for (const std::string& f : c.files) Put(fs::path("in") / f, "x");
        WriteFile("out.dat", "old");
        std::vector<std::string> args{"create", "out.dat"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunTool(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile("out.dat"), "old");
        EXPECT_TRUE(LeftoverTemporaries(".").empty());
    }

    // 259 characters is the longest name that fits.
    fs::remove_all("in");
    Put(fs::path("in") / a / b / (std::string(53, 'c') + ".txt"), "x");
    EXPECT_EQ(RunTool({"create", "out.dat", "in"}).exitCode, 0);

    // A file of 2^31 bytes does not fit a pack entry (sparse: it takes no room).
    fs::remove_all("in");
    fs::create_directories("in");
    WriteFile("in/huge.bin", "");
    fs::resize_file("in/huge.bin", std::uintmax_t{1} << 31);
    auto huge = RunTool({"create", "huge.dat", "in"});
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_NE(huge.err.find("2^31"), std::string::npos) << huge.err;
    EXPECT_FALSE(fs::exists("huge.dat"));

    // A zip entry without a "." anywhere in its lookup name would be taken for a folder.
    fs::remove_all("in");
    Put("in/README", "x");
    auto noDot = RunTool({"zip", "out.zip", "in"});
    EXPECT_EQ(noDot.exitCode, 1);
    EXPECT_NE(noDot.err.find("for a folder"), std::string::npos) << noDot.err;
    EXPECT_EQ(RunTool({"zip", "--prefix", "RTS\\Maps\\", "out.zip", "in"}).exitCode, 1);
    EXPECT_TRUE(LeftoverTemporaries(".").empty());
}

TEST(PackTool, BadCommandLinesExitWithTwo) {
    ScopedTempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pack"},
        {"list"},
        {"list", "a.dat", "b.dat"},
        {"extract", "a.dat", "NAME"},
        {"create", "out.dat"},
        {"list", "--bogus", "a.dat"},
        {"list", "a.dat", "--prefix"},
        {"create", "--config", "c.ini", "out.dat", "in"},
        {"verify", "--list", "l.txt", "a.dat"},
        {"extract", "a.dat", std::string(260, 'N'), "out"},
    };
    for (const auto& args : cases) {
        auto r = RunTool(args);
        EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    auto help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("zrhab-pack create"), std::string::npos);
}

TEST(PackTool, StdoutOnlyServesAsAnOutputAndExtractWithTwoArgumentsWantsAFolder) {
    ScopedTempDir dir;
    WriteFile("a.dat", DatPack({{"A.TXT", "a"}}));
    WriteFile("file.txt", "x");
    const std::vector<std::vector<std::string>> cases = {
        {"list", "-"},
        {"verify", "-"},
        {"extract", "-", "A.TXT", "out"},
        {"extract", "a.dat", "-"},
        {"extract", "a.dat", "file.txt"},
        {"extract", "a.dat", "missing"},
        {"create", "out.dat", "-"},
        {"extract", "a.dat", "A.TXT", ""},
        {"extract", "a.dat", "A.TXT", "out", "more"},
    };
    for (const auto& args : cases) {
        auto r = RunTool(args);
        EXPECT_EQ(r.exitCode, 2) << args[1] << " " << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"a.dat", "file.txt"}));
}

// The output of each command given as a link, a chain of links, a link to nothing yet, a link to
// the tool's stdout (as /dev/stdout is) or "-": links stay links and their targets get the bytes.
TEST(PackTool, OutputsThroughLinksLeaveTheLinksInPlace) {
    ScopedTempDir dir;
    MakeSampleData();
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);

    const std::vector<std::vector<std::string>> commands = {
        // An existing file behind a link is replaced only when asked to.
        {"extract", "--force", "all.dat", "Tables\\Sub\\Deep.xml", "@"},
        {"create", "@", "data"},
        {"zip", "@", "data"},
    };
    struct Output {
        const char* what;
        std::function<void()> make;
        const char* output;  // given to the tool
        const char* link;    // what stays a link, with its text; none for "-"
        std::string linkText;
        const char* target;  // what gets the bytes; none for stdout
        bool keepsMode;      // the target existed with mode 0640
    };
    const std::string stdoutLink = "/proc/self/fd/1";
    const std::string absoluteTarget = (dir.Path() / "real/target.bin").string();
    const Output outputs[] = {
        {"link to a file", [] { WriteFile("real/target.bin", "old"); fs::create_symlink("real/target.bin", "out"); },
         "out", "out", "real/target.bin", "real/target.bin", true},
        {"chain of links",
         [&] {
             WriteFile("real/target.bin", "old");
             fs::create_symlink(absoluteTarget, "mid");
             fs::create_symlink("mid", "out");
         },
         "out", "out", "mid", "real/target.bin", true},
        {"link to nothing yet", [] { fs::create_symlink("real/new.bin", "out"); }, "out", "out", "real/new.bin",
         "real/new.bin", false},
        {"link to stdout", [&] { fs::create_symlink(stdoutLink, "out"); }, "out", "out", stdoutLink, nullptr, false},
        {"stdout", [] {}, "-", nullptr, "", nullptr, false},
    };
    for (const auto& command : commands) {
        std::vector<std::string> plain = command;
        for (std::string& arg : plain) arg = arg == "@" ? "plain.out" : arg;
        ASSERT_EQ(RunTool(plain).exitCode, 0) << command[0];
        const std::string expected = ReadFile("plain.out");
        ASSERT_FALSE(expected.empty());
        for (const Output& output : outputs) {
            SCOPED_TRACE(command[0] + " to a " + output.what);
            fs::remove_all("real");
            fs::remove("out");
            fs::remove("mid");
            fs::create_directories("real");
            output.make();
            if (output.keepsMode) fs::permissions("real/target.bin", fs::perms(0640));

            std::vector<std::string> args = command;
            for (std::string& arg : args) arg = arg == "@" ? output.output : arg;
            auto r = RunTool(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            if (output.link) {
                EXPECT_TRUE(fs::is_symlink(output.link));
                EXPECT_EQ(fs::read_symlink(output.link).string(), output.linkText);
            }
            ExpectSamePack(output.target ? ReadFile(output.target) : r.out, expected);
            if (output.keepsMode) {
                EXPECT_EQ(fs::status("real/target.bin").permissions(), fs::perms(0640));
            }
            EXPECT_TRUE(LeftoverTemporaries(".").empty());
        }
    }
}

TEST(PackTool, AFifoIsWrittenThroughNotReplaced) {
    ScopedTempDir dir;
    MakeSampleData();
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);
    ASSERT_EQ(RunTool({"zip", "all.zip", "data"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;  // the FIFO is the output
        std::string expected;
    } cases[] = {
        {{"extract", "all.dat", "Textos.txt", "pipe"}, ReadFile("data/Textos.txt")},
        {{"create", "pipe", "data"}, ReadFile("all.dat")},
        {{"zip", "pipe", "data"}, ReadFile("all.zip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        fs::remove("pipe");
        ASSERT_EQ(mkfifo("pipe", 0600), 0);
        // The reader is there before the tool opens the FIFO, and the bytes fit the pipe's buffer.
        const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        auto r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        close(reader);
        ExpectSamePack(got, c.expected);
        EXPECT_EQ(fs::symlink_status("pipe").type(), fs::file_type::fifo);
        EXPECT_TRUE(LeftoverTemporaries(".").empty());
    }
}

TEST(PackTool, ExtractToAFolderGivesBackEveryEntryUnderItsStoredName) {
    ScopedTempDir dir;
    MakeSampleData();
    Put("data/Scripts/Deeper/Still/last.lua", std::string(70000, 'z'));
    Put("data/empty.txt", "");
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);

    fs::create_directories("existing");
    for (const char* folder : {"made/new/", "existing"}) {
        SCOPED_TRACE(folder);
        auto r = RunTool({"extract", "all.dat", folder});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Every source file, under the name the pack stores: upper case, backslashes made folders.
        std::vector<std::string> expected;
        for (const std::string& source : FilesBelow("data")) {
            std::string stored = source;
            for (char& c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            expected.push_back(stored);
            EXPECT_EQ(ReadFile(fs::path(folder) / stored), ReadFile(fs::path("data") / source)) << stored;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesBelow(folder), expected);
    }
    // The folder packs again into the very same bytes.
    ASSERT_EQ(RunTool({"create", "again.dat", "made/new"}).exitCode, 0);
    EXPECT_EQ(ReadFile("again.dat"), ReadFile("all.dat"));

    // A zip archive's entries keep their stored paths, case and all; its prefix is not a folder.
    Put("models/a.mod", std::string(3000, 'm'));
    Put("models/Sub/b.tga", std::string("\0tga", 4));
    ASSERT_EQ(RunTool({"zip", "--prefix", "RTS\\Models\\", "models.zip", "models"}).exitCode, 0);
    auto r = RunTool({"extract", "--prefix", "RTS\\Models\\", "models.zip", "unzipped/"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(FilesBelow("unzipped"), FilesBelow("models"));
    for (const std::string& file : FilesBelow("models")) {
        EXPECT_EQ(ReadFile(fs::path("unzipped") / file), ReadFile(fs::path("models") / file)) << file;
    }
    EXPECT_TRUE(LeftoverTemporaries(".").empty());
}

TEST(PackTool, ExtractToAFolderRefusesNamesThatCouldLeaveIt) {
    ScopedTempDir dir;
    const std::string absolute = (dir.Path() / "EVIL.TXT").string();
    struct Case {
        std::string name;
        const char* why;
    } cases[] = {
        {"..\\EVIL.TXT", "\"..\" part"},
        {"A\\..\\..\\EVIL.TXT", "\"..\" part"},
        {"../EVIL.TXT", "\"..\" part"},
        {".\\EVIL.TXT", "\".\" part"},
        {"\\EVIL.TXT", "absolute"},
        {absolute, "absolute"},
        {"C:\\EVIL.TXT", "drive"},
        {"C:EVIL.TXT", "drive"},
        {"A\\\\EVIL.TXT", "empty part"},
        {"EVIL\x01.TXT", "control character"},
    };
    auto noEvilAnywhere = [] {
        for (const std::string& file : FilesBelow(".")) {
            if (file.find("EVIL") != std::string::npos || file.find("evil") != std::string::npos) return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good entry comes first: nothing may be written before every name is checked.
        WriteFile("hostile.dat", DatPack({{"GOOD.TXT", "good"}, {c.name, "evil"}}));
        fs::remove_all("box");
        fs::create_directories("box/inner");
        auto r = RunTool({"extract", "hostile.dat", "box/inner"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("\"" + c.name + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was extracted"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty("box/inner"));
        EXPECT_TRUE(noEvilAnywhere());
    }

    // The same from a zip archive.
    int code = 0;
    zip_t* archive = zip_open("hostile.zip", ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    static const char kBytes[] = "evil";
    ASSERT_GE(zip_file_add(archive, "../evil.txt", zip_source_buffer(archive, kBytes, 4, 0), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    fs::remove_all("box");
    fs::create_directories("box/inner");
    auto r = RunTool({"extract", "hostile.zip", "box/inner"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"../evil.txt\" has a \"..\" part"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty("box/inner"));
    EXPECT_TRUE(noEvilAnywhere());
}

}  // namespace

// What list, verify and extract say of something that is no pack.
TEST(PackTool, NoPackIsSaidToBeNone) {
    ScopedTempDir dir;
    fs::create_directories("folder");
    WriteFile("empty.dat", "");
    struct Case {
        const char* path;
        const char* says;
    } cases[] = {
        {"folder", "\"folder\" is a folder, not a pack"},
        {"empty.dat", "\"empty.dat\" is an empty file, not a pack"},
        {"missing.dat", "\"missing.dat\" does not exist"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", c.path}, {"verify", c.path}, {"extract", c.path, "NAME", "out.bin"}}) {
            SCOPED_TRACE(args[0] + " " + c.path);
            const auto r = RunTool(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    EXPECT_FALSE(fs::exists("out.bin"));
}

TEST(PackTool, VerifyTellsAWrongPasswordFromDamage) {
    ScopedTempDir dir;
    Put("data/a.txt", std::string(3000, 'a'));
    Put("data/b.txt", std::string(3000, 'b'));
    ASSERT_EQ(RunTool({"zip", "good.zip", "data"}).exitCode, 0);
    WriteFile("other.ini", "LOG_LEVEL=\"NONE_LOG_LEVEL\"\r\nDATA_ARCHIVE_PASSWORD=\"not the one\"\r\n");
    std::string damaged = ReadFile("good.zip");
    const std::size_t nameLength = static_cast<std::uint8_t>(damaged[26]) | static_cast<std::uint8_t>(damaged[27]) << 8;
    const std::size_t extraLength = static_cast<std::uint8_t>(damaged[28]) | static_cast<std::uint8_t>(damaged[29]) << 8;
    damaged[30 + nameLength + extraLength + 14] ^= 0x5A;  // past the first entry's encryption header
    WriteFile("damaged.zip", damaged);

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* says;      // on stderr, or stdout when it succeeds
        const char* saysNot;   // nowhere
    } cases[] = {
        {"sound, right password", {"verify", "good.zip"}, 0, "2 entries, all readable, each matching its CRC-32", "damaged"},
        // The encryption header's check byte is one random byte per entry, so a wrong password
        // passes it for about one entry in 256; such an entry is told apart as "(or a wrong
        // password passed their first check)" instead.
        {"sound, wrong password", {"verify", "--config", "other.ini", "good.zip"}, 1,
         "DATA_ARCHIVE_PASSWORD of \"other.ini\" does not open ", "good.zip\" is damaged"},
        {"damaged, right password", {"verify", "damaged.zip"}, 1, "entry \"A.TXT\" is damaged", "password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find(c.saysNot), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.err.find("not the one"), std::string::npos);
    }
    const auto wrong = RunTool({"verify", "--config", "other.ini", "good.zip"});
    EXPECT_TRUE(wrong.err.find("wrong password: DATA_ARCHIVE_PASSWORD of \"other.ini\" does not open 2 of 2 entries") !=
                    std::string::npos ||
                wrong.err.find("entries, and 1 are damaged (or a wrong password passed their first check)") !=
                    std::string::npos)
        << wrong.err;
}

// A stored (uncompressed) zip entry has nothing but its CRC-32 to show a changed byte.
TEST(PackTool, VerifyChecksZipEntriesAgainstTheirChecksums) {
    ScopedTempDir dir;
    const std::string content = "stored bytes that only a checksum guards " + std::string(200, 's');
    {
        int error = 0;
        zip_t* archive = zip_open("stored.zip", ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, "plain.txt", source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    const auto sound = RunTool({"verify", "stored.zip"});
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_NE(sound.out.find("each matching its CRC-32"), std::string::npos) << sound.out;

    std::string bytes = ReadFile("stored.zip");
    const std::size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 10] = 'S';
    WriteFile("changed.zip", bytes);
    const auto changed = RunTool({"verify", "changed.zip"});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.err.find("entry \"PLAIN.TXT\" is damaged"), std::string::npos) << changed.err;

    // A Dat pack has no checksums, and says so.
    Put("d/x.txt", "x");
    ASSERT_EQ(RunTool({"create", "d.dat", "d"}).exitCode, 0);
    const auto dat = RunTool({"verify", "d.dat"});
    EXPECT_EQ(dat.exitCode, 0);
    EXPECT_NE(dat.out.find("a Dat pack holds no checksums"), std::string::npos) << dat.out;
}

TEST(PackTool, APackWrittenIntoItsOwnRootLeavesItselfOut) {
    ScopedTempDir dir;
    for (const char* command : {"create", "zip"}) {
        SCOPED_TRACE(command);
        fs::remove_all("x");
        Put("x/a.txt", "a");
        Put("x/sub/b.txt", "b");
        // Twice: the second run finds the first run's pack in its root.
        for (int run = 0; run < 2; ++run) {
            const auto made = RunTool({command, "x/self.pak", "x"});
            ASSERT_EQ(made.exitCode, 0) << made.err;
        }
        const auto listed = RunTool({"list", "x/self.pak"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(listed.out, "A.TXT\nSUB\\B.TXT\n");
        // The same through a link into the root.
        fs::create_symlink("x/self.pak", "link.pak");
        ASSERT_EQ(RunTool({command, "link.pak", "x"}).exitCode, 0);
        EXPECT_EQ(RunTool({"list", "x/self.pak"}).out, "A.TXT\nSUB\\B.TXT\n");
        fs::remove("link.pak");
    }
}

TEST(PackTool, ExtractReplacesAnExistingFileOnlyWithForce) {
    ScopedTempDir dir;
    MakeSampleData();
    ASSERT_EQ(RunTool({"create", "all.dat", "data"}).exitCode, 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* existing;  // made before, with "mine"
        bool force;
    } cases[] = {
        {"one entry", {"extract", "all.dat", "Textos.txt", "out/t.txt"}, "out/t.txt", false},
        {"one entry, forced", {"extract", "--force", "all.dat", "Textos.txt", "out/t.txt"}, "out/t.txt", true},
        {"a folder", {"extract", "all.dat", "out/"}, "out/TEXTOS.TXT", false},
        {"a folder, forced", {"extract", "all.dat", "--force", "out/"}, "out/TEXTOS.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("out");
        Put(c.existing, "mine");
        const auto r = RunTool(c.args);
        if (c.force) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(ReadFile(c.existing), ReadFile("data/Textos.txt"));
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(std::string("\"") + c.existing + "\" exist"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--force replaces"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFile(c.existing), "mine");
            // Nothing else came out either.
            EXPECT_EQ(FilesBelow("out").size(), 1u);
        }
        EXPECT_TRUE(LeftoverTemporaries("out").empty());
    }
    // --force serves extract alone.
    EXPECT_EQ(RunTool({"create", "--force", "again.dat", "data"}).exitCode, 2);
}
