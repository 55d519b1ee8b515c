/*
 * Checks how the save folder is chosen: an explicit override wins, then an absolute XDG_DATA_HOME,
 * then .local/share under HOME. The environment belongs to the whole process, so the test changes
 * it through scoped guards that put the old values back.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Paths;

// Sets an environment variable for the scope of a test and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        // An empty optional means the variable was unset, and the destructor then unsets it again.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    // Not copied, so the name must outlive the guard; a literal does.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(PathsTest, SaveFolderFollowsOverrideThenXdgThenHome) {
    const fs::path base = fs::path(::testing::TempDir()) / "paths_test";
    fs::remove_all(base);
    ScopedEnv home("HOME", (base / "home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (base / "xdg").c_str());
        EXPECT_EQ(Paths::SaveDirLocation(), base / "xdg" / "quillo");
        Paths::SetSaveDirOverride(base / "flag");
        EXPECT_EQ(Paths::SaveDirLocation(), base / "flag");
        // The override has no guard; left set, it would win over the cases below.
        Paths::SetSaveDirOverride({});
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
        EXPECT_EQ(Paths::SaveDirLocation(), base / "home" / ".local" / "share" / "quillo");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_FALSE(fs::exists(base / "home"));
    EXPECT_EQ(Paths::SaveFile("quillo.dat"), base / "home" / ".local" / "share" / "quillo" / "quillo.dat");
    EXPECT_TRUE(fs::is_directory(base / "home" / ".local" / "share" / "quillo"));  // created on demand
    fs::remove_all(base);
}

}  // namespace
