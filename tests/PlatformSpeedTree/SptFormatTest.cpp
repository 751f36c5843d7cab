/*
 * Checks the text forms of tree models and wind descriptions by writing samples, reading them back
 * and comparing the results. The refusal tests take good text from Written, spoil a line or two,
 * usually with ReplaceLine, and hand it to CSpeedTreeRT or CSpeedWind, whose error text is
 * compared word for word. The expected line numbers follow from the layout of the two samples, so
 * a change to a sample or to the order of written keys moves them. Both loaders report through one
 * error string on the CSpeedTreeRT class, which is why the refusal loops empty it before a load.
 */
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SpeedWind.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "SpeedTreeTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using speedtreetest::SampleModel;
using speedtreetest::SampleWind;

// A refused model fails the calling test with the writer's own reason but does not stop it, so the
// caller goes on with whatever text there is.
std::string Written(const spt::SptModel& m) {
  std::string text, error;
  EXPECT_TRUE(spt::WriteSpt(m, text, &error)) << error;
  return text;
}

std::string Written(const spt::WindDescription& w) {
  std::string text, error;
  EXPECT_TRUE(spt::WriteSpeedWind(w, text, &error)) << error;
  return text;
}

// Replaces the first line starting with key (followed by " =") with replacement.
std::string ReplaceLine(std::string text, const std::string& key, const std::string& replacement) {
  // The leading line break and the trailing " =" pin the match to a whole key: "size" finds
  // neither "size_variance" nor "leaf.0.size". The version line cannot be replaced this way, since
  // no line break stands before it.
  const size_t at = text.find("\n" + key + " =");
  EXPECT_NE(at, std::string::npos) << key;
  const size_t end = text.find('\n', at + 1);
  // The text between the two line breaks is replaced and the breaks stay, so a one-line
  // replacement leaves the numbers of the later lines as they were.
  return text.replace(at + 1, end - at - 1, replacement);
}

TEST(SptFormat, WriteReadWriteIsByteExact) {
  // The default-constructed model runs beside the sample, so the values a model starts with must
  // also pass the writer's and the reader's checks.
  for (const spt::SptModel& model : {spt::SptModel{}, SampleModel()}) {
    const std::string first = Written(model);
    spt::SptModel back;
    std::string error;
    ASSERT_TRUE(spt::ReadSpt(first, back, &error)) << error;
    // Comparing texts covers what the writer puts out without naming fields. A field missing from
    // the text would go unnoticed here, so some fields are compared directly further down.
    EXPECT_EQ(Written(back), first);
  }
  // Values come back exactly, names with inner spaces too.
  spt::SptModel back;
  ASSERT_TRUE(spt::ReadSpt(Written(SampleModel()), back));
  const spt::SptModel m = SampleModel();
  ASSERT_EQ(back.branchLevels.size(), 3u);
  EXPECT_EQ(back.branchLevels[1].angleVariance, m.branchLevels[1].angleVariance);
  EXPECT_EQ(back.branchLevels[2].count, 3);
  EXPECT_EQ(back.leafCards[1].texCoords, m.leafCards[1].texCoords);
  EXPECT_EQ(back.branchMaps[3], "oak bark height.tga");
  EXPECT_EQ(back.branchMaps[1], "");
  EXPECT_EQ(back.billboardImages.size(), 4u);
  EXPECT_EQ(back.billboardImages[3].s1, 0.75f);
  EXPECT_TRUE(back.horizontalBillboard);
  EXPECT_EQ(back.lightParams, m.lightParams);
}

TEST(SptFormat, FloatsComeBackBitForBit) {
  spt::SptModel m = SampleModel();
  // Awkward values for a decimal round trip: neighbours just below 1 and 1000, the smallest normal
  // float (1.17549435e-38), the smallest subnormal (1.4e-45), and fractions with no exact binary
  // form.
  const float awkward[13] = {0.1f, 1.0f / 3.0f, 999.99994f, 1.17549435e-38f, 1.4e-45f, 0.0f, 123.456789f,
                             7e-10f, 0.99999994f, 5.0000005f, 1000.0f, 2.5e-3f, 314.15927f};
  std::copy(awkward, awkward + 13, m.leafMaterial.begin());
  spt::SptModel back;
  std::string error;
  ASSERT_TRUE(spt::ReadSpt(Written(m), back, &error)) << error;
  // Comparing bytes is stricter than ==, which would take -0 for 0.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(std::memcmp(&back.leafMaterial[i], &awkward[i], sizeof(float)), 0) << i;
  // The writer uses few digits, but enough to get the same float back: 0.1f is written as 0.1,
  // while a third needs 0.33333334.
  EXPECT_NE(Written(m).find("\nmaterial.leaf = 0.1 0.33333334 999.99994 "), std::string::npos) << Written(m);
}

TEST(SptFormat, TextLooksAsDocumented) {
  const std::string text = Written(SampleModel());
  // rfind with position 0 can match at the very start alone, which makes it a prefix test.
  EXPECT_EQ(text.rfind("spt 1\nsize = 12.5\nsize_variance = 1.25\nbranch_levels = 3\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nbranch.1.angle = 50\n"), std::string::npos);
  // An empty map name is written with nothing after the equals sign, not even a space.
  EXPECT_NE(text.find("\nmap.branch.detail =\n"), std::string::npos);
  EXPECT_NE(text.find("\nbillboard.3 = 1 0 0.75 0.5\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "\nend\n");
}

TEST(SptFormat, FileIsWrittenInPlaceWithoutLeftovers) {
  // The files below are written under relative names and found under temp.Path(), so this object
  // must exist before the first write.
  testsupport::ScopedTempDir temp;
  std::string error;
  ASSERT_TRUE(spt::WriteSptFile("tree0090.spt", SampleModel(), &error)) << error;
  ASSERT_TRUE(spt::WriteSpeedWindFile("SpeedWind.ini", SampleWind(), &error)) << error;
  EXPECT_EQ(testsupport::ReadFile(temp.Path() / "tree0090.spt"), Written(SampleModel()));
  EXPECT_EQ(testsupport::ReadFile(temp.Path() / "SpeedWind.ini"), Written(SampleWind()));
  // Counting the directory's entries catches a helper file that a writer might leave beside its
  // result; the two files written above are the whole expected content.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.Path())) ++files;
  EXPECT_EQ(files, 2);
  // The missing folder is not created for the caller; the write fails and gives a reason.
  EXPECT_FALSE(spt::WriteSptFile("no/such/folder/tree.spt", SampleModel(), &error));
  EXPECT_NE(error.find("cannot"), std::string::npos);
}

TEST(SptFormat, ReaderAcceptsCommentsBlankLinesAndCrLf) {
  std::string text = Written(SampleModel());
  std::string crlf;
  for (char c : text) {
    // The carriage return goes in before the line break, turning each LF into CR LF, the version
    // line's included.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The comment and the blank line go in after the version line, which stays first.
  crlf.insert(crlf.find('\n') + 1, "# a comment\r\n\r\n");
  spt::SptModel back;
  std::string error;
  ASSERT_TRUE(spt::ReadSpt(crlf, back, &error)) << error;
  // Comments, blank lines and line ending style are not part of the model, so writing it again
  // gives the plain LF text.
  EXPECT_EQ(Written(back), text);
}

TEST(SptFormat, WriterRefusesWhatTheReaderWouldRefuse) {
  spt::SptModel m = SampleModel();
  // A line break inside a name would split its line in two and the reader would see a second,
  // broken line.
  m.branchMaps[0] = "bark\n.tga";
  std::string text, error;
  EXPECT_FALSE(spt::WriteSpt(m, text, &error));
  // A refusal leaves no partial text that a caller could save by mistake.
  EXPECT_TRUE(text.empty());
  m = SampleModel();
  m.branchLevels[1].taper = 2.0f;
  EXPECT_FALSE(spt::WriteSpt(m, text, &error));
  // The wording matches the reader's, but without a "line N: " prefix, since there is no line to
  // point at.
  EXPECT_EQ(error, "'branch.1.taper' value 2 is out of range 0..1");
}

// The branch length falloff and the trunk's lean came later: a model that uses them writes them
// and reads them back exactly; one that does not keeps the text it had; their ranges are kept.
TEST(SptFormat, FalloffAndLeanKeysAreWrittenOnlyWhenUsed) {
  const std::string plain = Written(SampleModel());
  // Searching for the bare key name finds it for whichever branch level it might be written.
  for (const char* key : {"length_falloff", "trunk.lean", "trunk.curve", "trunk.lean_azimuth"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
  spt::SptModel m = SampleModel();
  m.branchLevels[1].lengthFalloff = 0.85f;
  m.trunkLean = 7.5f;
  m.trunkCurve = -12.0f;
  m.trunkLeanAzimuth = 300.0f;
  const std::string text = Written(m);
  // The position is fixed as well: the falloff closes its own level's block, straight after
  // wind_weight and before the next level's count.
  EXPECT_NE(text.find("\nbranch.1.wind_weight = 0.6\nbranch.1.length_falloff = 0.85\nbranch.2.count"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("branch.0.length_falloff"), std::string::npos);
  EXPECT_EQ(text.find("branch.2.length_falloff"), std::string::npos);
  EXPECT_NE(text.find("\ntrunk.lean = 7.5\ntrunk.curve = -12\ntrunk.lean_azimuth = 300\nleaf_cards = 2\n"),
            std::string::npos)
      << text;
  spt::SptModel back;
  std::string error;
  ASSERT_TRUE(spt::ReadSpt(text, back, &error)) << error;
  EXPECT_EQ(back.branchLevels[1].lengthFalloff, 0.85f);
  EXPECT_EQ(back.branchLevels[2].lengthFalloff, 0.0f);
  EXPECT_EQ(back.trunkLean, 7.5f);
  EXPECT_EQ(back.trunkCurve, -12.0f);
  EXPECT_EQ(back.trunkLeanAzimuth, 300.0f);
  EXPECT_EQ(Written(back), text);
  // Given at their defaults, the keys read and the model writes as one without them.
  const std::string zeros =
      ReplaceLine(plain, "branch.1.wind_weight", "branch.1.wind_weight = 0.6\nbranch.1.length_falloff = 0");
  // The replacement brings its own line break and so adds a line. A falloff of 0 is read without
  // complaint and then left out on writing, which gives back the plain text.
  ASSERT_TRUE(spt::ReadSpt(zeros, back, &error)) << error;
  EXPECT_EQ(Written(back), plain);
  // Ranges: none on the trunk, 0..1 on branches, lean 0..90, curve -90..90, azimuth 0..360.
  const struct {
    std::string line;
    const char* error;
  } kBad[] = {
      {"branch.0.length_falloff = 0.5", "'branch.0.length_falloff' value 0.5 is out of range 0..0"},
      {"branch.1.length_falloff = 1.5", "'branch.1.length_falloff' value 1.5 is out of range 0..1"},
      {"branch.1.length_falloff = -0.1", "'branch.1.length_falloff' value -0.1 is out of range 0..1"},
      {"trunk.lean = 91", "'trunk.lean' value 91 is out of range 0..90"},
      {"trunk.curve = -95", "'trunk.curve' value -95 is out of range -90..90"},
      {"trunk.lean_azimuth = 361", "'trunk.lean_azimuth' value 361 is out of range 0..360"},
      {"branch.3.length_falloff = 0.5", "unknown key 'branch.3.length_falloff'"},
  };
  for (const auto& c : kBad) {
    const std::string bad = plain.substr(0, plain.size() - 4) + c.line + "\nend\n";
    EXPECT_FALSE(spt::ReadSpt(bad, back, &error)) << c.line;
    EXPECT_EQ(error, "line 94: " + std::string(c.error)) << c.line;
  }
  // The writer keeps the trunk's 0..0 range too, so a falloff set in memory on level 0 cannot
  // reach a file.
  m = SampleModel();
  m.branchLevels[0].lengthFalloff = 0.2f;
  std::string refused;
  EXPECT_FALSE(spt::WriteSpt(m, refused, &error));
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(error, "'branch.0.length_falloff' value 0.2 is out of range 0..0");
}

struct Refusal {
  const char* name;
  // Held as std::string because one case contains a NUL byte, which would end a C string early.
  std::string text;
  const char* error;   // the whole error text after "LoadTree: "
};

TEST(SptFormat, LoadRefusesBadFilesWithTheReason) {
  const std::string good = Written(SampleModel());
  const std::string noVersion = good.substr(good.find('\n') + 1);
  // Range and syntax errors name their line; a start beyond its end and the totals of rings and
  // leaves depend on several values and carry no line number. The count cases test the edge: 64
  // passes on branch.1 and 65 fails on branch.2. The two cases with too many leaves or rings share
  // the counts 64 and 64, and the one with 32 segments expects the ring message, so the ring limit
  // is reported ahead of the leaf limit. The NUL case passes length 21 because the literal would
  // otherwise stop at the NUL.
  const std::vector<Refusal> cases = {
      {"unknown key", ReplaceLine(good, "leaf_spread", "leaf_sprade = 0.7"), "line 53: unknown key 'leaf_sprade'"},
      {"index past its count", good.substr(0, good.size() - 4) + "branch.3.count = 2\nend\n",
       "line 94: unknown key 'branch.3.count'"},
      {"out of range", ReplaceLine(good, "branch.1.taper", "branch.1.taper = 1.5"),
       "line 21: 'branch.1.taper' value 1.5 is out of range 0..1"},
      {"count out of range", ReplaceLine(good, "branch_levels", "branch_levels = 5"),
       "line 4: 'branch_levels' value 5 is out of range 1..4"},
      {"trunk count", ReplaceLine(good, "branch.0.count", "branch.0.count = 2"),
       "line 5: 'branch.0.count' value 2 is out of range 1..1"},
      {"NaN", ReplaceLine(good, "size", "size = nan"), "line 2: 'size' value 'nan' is not a finite number"},
      {"infinity", ReplaceLine(good, "leaf_spread", "leaf_spread = inf"),
       "line 53: 'leaf_spread' value 'inf' is not a finite number"},
      {"not a number", ReplaceLine(good, "size", "size = tall"), "line 2: 'size' value 'tall' is not a number"},
      {"fraction for a count", ReplaceLine(good, "leaves_per_tip", "leaves_per_tip = 2.5"),
       "line 52: 'leaves_per_tip' value '2.5' is not a whole number"},
      {"too few values", ReplaceLine(good, "leaf.0.size", "leaf.0.size = 0.6"),
       "line 42: 'leaf.0.size' wants 2 values, has 1"},
      {"twice", good.substr(0, good.size() - 4) + "size = 3\nend\n", "line 94: key 'size' given twice"},
      {"no equals sign", ReplaceLine(good, "size", "size 3"), "line 2: not a 'key = value' line"},
      {"truncated", good.substr(0, good.size() / 2), "truncated: no 'end' line"},
      {"truncated end", good.substr(0, good.size() - 1), "truncated: 'end' without its line break"},
      {"missing version", noVersion, "missing version line 'spt 1'"},
      {"other version", "spt 2\n" + noVersion, "unsupported version 'spt 2' (this reader knows 'spt 1')"},
      {"empty", "", "missing version line 'spt 1'"},
      {"after end", good + "size = 3\n", "line 95: text after 'end'"},
      {"NUL byte", ReplaceLine(good, "map.self_shadow", std::string("map.self_shadow = a\0b", 21)),
       "line 85: holds a NUL byte"},
      {"start past end", ReplaceLine(good, "branch.1.start", "branch.1.start = 0.99"),
       "'branch.1.start' is beyond its end"},
      {"count over 64", ReplaceLine(ReplaceLine(good, "branch.1.count", "branch.1.count = 64"),
                                        "branch.2.count", "branch.2.count = 65"),
       "line 29: 'branch.2.count' value 65 is out of range 0..64"},
      {"too many leaves", ReplaceLine(ReplaceLine(good, "branch.1.count", "branch.1.count = 64"),
                                      "branch.2.count", "branch.2.count = 64"),
       "the branch tips make more than 16384 leaves"},
      {"too many rings",
       ReplaceLine(ReplaceLine(ReplaceLine(good, "branch.1.count", "branch.1.count = 64"), "branch.2.count",
                               "branch.2.count = 64"),
                   "branch.2.segments", "branch.2.segments = 32"),
       "the branches make more than 16384 rings"},
  };
  for (const Refusal& c : cases) {
    // A new tree for each case lets the Compute check below show that a refused load leaves no
    // model to build from.
    CSpeedTreeRT tree;
    // Emptied so that a message left by the previous case cannot pass for this one's.
    CSpeedTreeRT::SetError("");
    EXPECT_FALSE(tree.LoadTree(reinterpret_cast<const unsigned char*>(c.text.data()),
                               static_cast<unsigned int>(c.text.size())))
        << c.name;
    EXPECT_EQ(std::string(CSpeedTreeRT::GetCurrentError()), std::string("LoadTree: ") + c.error) << c.name;
    EXPECT_FALSE(tree.Compute(nullptr, 1, true)) << c.name;
  }
  // The good text loads, and a failed load leaves the tree it had.
  CSpeedTreeRT tree;
  ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(good.data()), static_cast<unsigned int>(good.size())));
  // A negative size is refused after a good load, so the 12.5 checked below can come from the
  // first text alone.
  const std::string bad = ReplaceLine(good, "size", "size = -1");
  EXPECT_FALSE(tree.LoadTree(reinterpret_cast<const unsigned char*>(bad.data()), static_cast<unsigned int>(bad.size())));
  EXPECT_EQ(tree.GetModel().size, 12.5f);
  EXPECT_TRUE(tree.Compute(nullptr, 1, true));
}

TEST(SpeedWindFormat, WriteReadWriteIsByteExact) {
  // As for the trees, the untouched defaults must be writable and readable too.
  for (const spt::WindDescription& wind : {spt::WindDescription{}, SampleWind()}) {
    const std::string first = Written(wind);
    spt::WindDescription back;
    std::string error;
    ASSERT_TRUE(spt::ReadSpeedWind(first, back, &error)) << error;
    EXPECT_EQ(Written(back), first);
  }
  spt::WindDescription back;
  ASSERT_TRUE(spt::ReadSpeedWind(Written(SampleWind()), back));
  EXPECT_EQ(back.numWindMatrices, 5);
  // The sample has five matrices, so index 4 is the last one and shows that the indexed keys are
  // read to the end.
  EXPECT_EQ(back.phases[4], -2.8f);
  EXPECT_EQ(back.numLeafAngles, 6);
  EXPECT_EQ(Written(SampleWind()).rfind("speedwind 1\nwind_matrices = 5\nleaf_angles = 6\nresponse_time = 1.5\n"
                                        "matrix.0.amplitude = 4\n",
                                        0),
            0u);
}

TEST(SpeedWindFormat, LoadRefusesBadFilesAndKeepsTheWindItHad) {
  const std::string good = Written(SampleWind());
  const std::vector<Refusal> cases = {
      {"unknown key", ReplaceLine(good, "rock.amplitude", "rock.amplitud = 3"),
       "line 20: unknown key 'rock.amplitud'"},
      {"no matrices", ReplaceLine(good, "wind_matrices", "wind_matrices = 0"),
       "line 2: 'wind_matrices' value 0 is out of range 1..16"},
      {"matrix past the count", ReplaceLine(good, "wind_matrices", "wind_matrices = 4"),
       "line 17: unknown key 'matrix.4.amplitude'"},
      {"out of range", ReplaceLine(good, "matrix.2.amplitude", "matrix.2.amplitude = 91"),
       "line 11: 'matrix.2.amplitude' value 91 is out of range 0..90"},
      {"NaN", ReplaceLine(good, "response_time", "response_time = NaN"),
       "line 4: 'response_time' value 'NaN' is not a finite number"},
      {"truncated", good.substr(0, good.size() - 6), "truncated: no 'end' line"},
      {"missing version", good.substr(good.find('\n') + 1), "missing version line 'speedwind 1'"},
  };
  // One object serves all the cases, so the counts 5 and 6 checked after each refusal show that
  // the loaded wind was not touched.
  CSpeedWind wind;
  ASSERT_TRUE(wind.LoadFromText(good));
  for (const Refusal& c : cases) {
    CSpeedTreeRT::SetError("");
    EXPECT_FALSE(wind.LoadFromText(c.text)) << c.name;
    EXPECT_EQ(std::string(CSpeedTreeRT::GetCurrentError()), c.error) << c.name;
    EXPECT_EQ(wind.GetNumWindMatrices(), 5u);
    EXPECT_EQ(wind.GetNumLeafAngleMatrices(), 6u);
  }
  // The new directory is empty, which makes the first Load fail on opening rather than on content.
  testsupport::ScopedTempDir temp;
  EXPECT_FALSE(wind.Load("SpeedWind.ini"));
  EXPECT_EQ(std::string(CSpeedTreeRT::GetCurrentError()), "cannot open wind file 'SpeedWind.ini'");
  testsupport::WriteFile(temp.Path() / "SpeedWind.ini", "speedwind 1\nwind_matrices = 2\n");
  EXPECT_FALSE(wind.Load("SpeedWind.ini"));
  EXPECT_EQ(std::string(CSpeedTreeRT::GetCurrentError()), "wind file 'SpeedWind.ini': truncated: no 'end' line");
  // The default wind has 4 matrices and 8 leaf angles. Both differ from the 5 and 6 held so far,
  // so the counts prove that this load took effect.
  testsupport::WriteFile(temp.Path() / "SpeedWind.ini", Written(spt::WindDescription{}));
  EXPECT_TRUE(wind.Load("SpeedWind.ini"));
  EXPECT_EQ(wind.GetNumWindMatrices(), 4u);
  EXPECT_EQ(wind.GetNumLeafAngleMatrices(), 8u);
}

}  // namespace
