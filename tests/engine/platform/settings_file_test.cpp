// The settings file's copies aside and rewrites never widen who may read it.
#include "engine/platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 0777 : 07777;
}

TEST(SettingsFileTest, CopiesAsideAreForTheOwnerOnlyAndRewritesKeepTheFilesPermissions) {
    const fs::path folder =
        fs::temp_directory_path() / ("quillo_settings_file_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A file holding a secret, with one value of the wrong type: it is copied aside before the
    // value is replaced.
    const std::string text =
        R"({"cloud":{"account":{"name":"a","password":"pw-secret"}},"video":{"vsync":5}})";
    struct Case {
        mode_t file, copy;
    };
    const Case cases[] = {{0644, 0600}, {0666, 0600}, {0600, 0600}, {0640, 0600}, {0400, 0400}, {0200, 0200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.file));
        const fs::path file = folder / ("settings-" + std::to_string(c.file) + ".json");
        std::ofstream(file) << text;
        ::chmod(file.c_str(), c.file);
        engine::SettingsFile settings(file, 1);
        settings.Load();
        EXPECT_TRUE(settings.Bool("/video/vsync", true));
        std::string problem;
        ASSERT_TRUE(settings.Save(problem)) << problem;
        ASSERT_EQ(settings.Backup(), fs::path(file.string() + ".bak-1"));
        EXPECT_EQ(ModeOf(settings.Backup()), c.copy);
        EXPECT_EQ(ModeOf(file), c.file);
    }
    // A new file takes what the umask leaves of 0644.
    const mode_t previous = ::umask(077);
    engine::SettingsFile fresh(folder / "new.json", 1);
    fresh.Load();
    std::string problem;
    EXPECT_TRUE(fresh.Save(problem)) << problem;
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder / "new.json"), 0600u);
    fs::remove_all(folder);
}

}  // namespace
