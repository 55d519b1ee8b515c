#include "engine/platform/save_dir_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::SaveDirLock;

class SaveDirLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("quillo_lock_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

// A second process is refused while the first lives, told who holds the folder, and gets the
// folder as soon as the first dies, however it dies (here: SIGKILL, as in a crash).
TEST_F(SaveDirLockTest, OneProcessPerFolderAndTheLockDiesWithItsHolder) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string problem;
        const auto lock = SaveDirLock::Acquire(_dir, problem);
        const char ok = lock ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');

    std::string problem;
    EXPECT_EQ(SaveDirLock::Acquire(_dir, problem), nullptr);
    EXPECT_NE(problem.find("is in use by another quillo process (pid " + std::to_string(child) + ")"),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find(_dir.string()), std::string::npos) << problem;
    EXPECT_FALSE(SaveDirLock::HeldHere(_dir));

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    problem.clear();
    auto lock = SaveDirLock::Acquire(_dir, problem);
    ASSERT_NE(lock, nullptr) << problem;
    EXPECT_TRUE(SaveDirLock::HeldHere(_dir));
    EXPECT_TRUE(SaveDirLock::HeldHere(_dir / "." / ".."/ _dir.filename()));  // the folder, however spelt
    EXPECT_FALSE(SaveDirLock::HeldHere(_dir.parent_path()));

    // Within the process the lock is shared, and released with its last handle.
    auto again = SaveDirLock::Acquire(_dir, problem);
    EXPECT_EQ(again, lock);
    lock.reset();
    EXPECT_TRUE(SaveDirLock::HeldHere(_dir));
    again.reset();
    EXPECT_FALSE(SaveDirLock::HeldHere(_dir));
}

TEST_F(SaveDirLockTest, ALockFileThatIsNoFileIsRefusedAndLeftAlone) {
    const fs::path file = _dir / std::string(SaveDirLock::kFileName);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    std::string problem;
    EXPECT_EQ(SaveDirLock::Acquire(_dir, problem), nullptr);
    EXPECT_NE(problem.find("is a FIFO"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_fifo(file));
}

}  // namespace
