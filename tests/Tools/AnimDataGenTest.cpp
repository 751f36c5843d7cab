// zrhab-animdatagen: the shipped recipe makes the same table every run; a recipe that leaves an
// action without data or names something unknown is refused and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Runs the generator program as a child process and judges it by exit code, error text and the
// table it leaves under the output folder. Each run happens inside a ScopedTempDir, so the
// relative output names land there and vanish with it. The refusal cases are made by editing one
// spot of the shipped recipe, which ties them to that file's exact spacing.
const fs::path kAnimDataRecipe = fs::path(ZRHAB_SOURCE_DIR) / "data/Recipes/Animations/AnimationsData.txt";

// Only the first match is replaced. Text that is not found gives an empty string, so a caller can
// tell a stale pattern from an edited recipe.
std::string AnimDataGenRecipeWith(const std::string& from, const std::string& to) {
    std::string text = testsupport::ReadFile(kAnimDataRecipe);
    const auto at = text.find(from);
    if (at == std::string::npos) return {};
    return text.replace(at, from.size(), to);
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t AnimDataGenCount(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(AnimDataGen, TheShippedRecipeMakesTheSameTableEveryRun) {
    testsupport::ScopedTempDir dir;
    const auto first = tooltest::RunToolProgram(ZRHAB_ANIMDATAGEN, {"a", kAnimDataRecipe.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto second = tooltest::RunToolProgram(ZRHAB_ANIMDATAGEN, {"b", kAnimDataRecipe.string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string table = testsupport::ReadFile("a/Tables/AnimationsData.xml");
    // ReadFile gives an empty string for a missing file, so two absent tables would compare equal;
    // the count below rules that out.
    EXPECT_EQ(table, testsupport::ReadFile("b/Tables/AnimationsData.xml"));
    // The space ending the needle keeps longer element names with the same beginning out of the
    // count.
    EXPECT_EQ(AnimDataGenCount(table, "<Animation "), 607u);
    EXPECT_NE(table.find("<Animation Id=\"ANI_MG_MOV_RUN\" Group=\"GANI_MOV\" GroupPos=\"INFANTRY_PS_STANDING\" "
                         "MovAni=\"1\" Cycle=\"1\" NextAni=\"ANI_MG_MOV_RUN\"/>"),
              std::string::npos);
    // A family without its own next clip goes on with the generic one.
    EXPECT_NE(table.find("Id=\"ANI_ZR_DEAD_DUE_TO_FRONTAL_SHOT\" Group=\"GANI_DEAD\" GroupPos=\"INFANTRY_PS_BODY_ON_GROUND\" "
                         "MovAni=\"0\" Cycle=\"0\" NextAni=\"ANI_ZR_DEAD_POSITION_FROM_FRONTAL_FALL\""),
              std::string::npos);
    EXPECT_NE(table.find("Id=\"ANI_MG_IMPACT_OF_FRONTAL_BOMB\""), std::string::npos);
}

TEST(AnimDataGen, ABadRecipeIsRefusedAndNothingIsWritten) {
    const struct {
        // The leading newline ties a pattern to the start of a line, so "7" cannot match the end
        // of "67"; the replacement must put the newline back.
        const char* from;
        const char* to;
        // Must appear in the tool's error output, and also labels the case when it fails.
        const char* why;
    } cases[] = {
        {"\n50-52   MOV", "\n50      MOV", "no recipe line"},  // 51 and 52 left out
        {"\n65      SHOOT    STANDING ", "\n65      SHOT     STANDING ", "unknown group"},
        {"\n66      SHOOT    KNEE_ON_GROUND ", "\n66      SHOOT    KNEELING ", "unknown posture"},
        {"\n7       WAITING  STANDING_ON_ALERT   0 1 self", "\n7       WAITING  STANDING_ON_ALERT   0 2 self",
         "flags must be 0 or 1"},
        {"\n7       WAITING", "\n6       WAITING", "given twice"},
        {"\n59-64   MOV      STANDING            1 0 51", "\n59-64   MOV      STANDING            1 0 58",
         "unknown offset 58"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each case, so no table from an earlier one can upset the final check.
        testsupport::ScopedTempDir dir;
        const std::string recipe = AnimDataGenRecipeWith(c.from, c.to);
        // Stops the whole test, later cases included, when the shipped recipe no longer holds the
        // pattern.
        ASSERT_FALSE(recipe.empty());
        testsupport::WriteFile("recipe.txt", recipe);
        const auto result = tooltest::RunToolProgram(ZRHAB_ANIMDATAGEN, {"out", "recipe.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists("out/Tables/AnimationsData.xml"));
    }
}
