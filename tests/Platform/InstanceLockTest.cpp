/*
 * Checks how a title becomes a lock file name and that one process at a time can hold the lock.
 * The fixture moves into a temporary directory, as lock files go to the current one. A forked
 * child plays the other process and reports through pipes or its exit status.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Win32/InstanceLock.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr const char* kTitle = "Vorodans: Ostrevan";

TEST(InstanceLockTest, FileNameFromTitle) {
    // Each byte other than a letter or digit becomes one underscore and case is kept. "../etc/x"
    // turns into "___etc_x.lock", so no separator is left that could lead out of the directory.
    const struct {
        const char* title;
        const char* file;
    } cases[] = {
        {"Vorodans: Ostrevan", "Vorodans__Ostrevan.lock"},
        {"vorodans: ostrevan", "vorodans__ostrevan.lock"},
        {"../etc/x", "___etc_x.lock"},
        {"a\\b c", "a_b_c.lock"},
        {"\xD1u 9", "_u_9.lock"},
        {"", ".lock"},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::InstanceLockFileName(c.title), c.file);
}

// Runs in a fresh temporary working directory, where the lock files go.
class InstanceLockDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/zrhab-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
    }
    // The working directory is changed back before the removal, so the process is not left in a
    // deleted one.
    void TearDown() override {
        Platform::ReleaseInstanceLock();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path previous, dir;
};

TEST_F(InstanceLockDirTest, SecondProcessIsRefusedUntilTheFirstEnds) {
    EXPECT_FALSE(Platform::IsInstanceLockHeldByOther(kTitle));  // no file yet
    // ready carries the child's result to the parent; release keeps the child alive, and with it
    // the lock, until the parent has finished looking.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, so it does not go on to run the fixture's teardown or
        // the remaining tests.
        const char ok = Platform::AcquireInstanceLock(kTitle) ? '1' : '0';
        char c;
        if (write(ready[1], &ok, 1) != 1 || read(release[0], &c, 1) != 1) _exit(2);
        _exit(0);  // the lock goes with the process
    }
    char ok = 0;
    // Blocks until the child has tried the lock, so the checks below cannot run too early.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_TRUE(std::filesystem::exists("Vorodans__Ostrevan.lock"));
    EXPECT_TRUE(Platform::IsInstanceLockHeldByOther(kTitle));
    EXPECT_TRUE(Platform::IsInstanceLockHeldByOther(kTitle));  // asking took nothing
    EXPECT_FALSE(Platform::AcquireInstanceLock(kTitle));
    // Case is kept in the file name, so this title belongs to a different lock.
    EXPECT_FALSE(Platform::IsInstanceLockHeldByOther("vorodans: ostrevan"));

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // Waits for the child to be gone before trying again, since its end is what frees the lock.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

    EXPECT_FALSE(Platform::IsInstanceLockHeldByOther(kTitle));
    EXPECT_TRUE(Platform::AcquireInstanceLock(kTitle));
    EXPECT_TRUE(Platform::AcquireInstanceLock(kTitle));  // already ours
    // A lock held by this process does not count as held by another.
    EXPECT_FALSE(Platform::IsInstanceLockHeldByOther(kTitle));
}

TEST_F(InstanceLockDirTest, ReleasedLockCanBeTakenByAnotherProcess) {
    ASSERT_TRUE(Platform::AcquireInstanceLock(kTitle));
    Platform::ReleaseInstanceLock();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Platform::AcquireInstanceLock(kTitle) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
