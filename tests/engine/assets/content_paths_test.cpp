/*
 * Checks how content paths are cleaned, resolved against the content folder and how that folder is
 * found. The normalizing cases are pure text work, while the other two tests build real folders
 * under the test temp directory, since links and root lookup depend on the disk. The root test
 * also changes an environment variable that the whole process shares, so it saves the old value
 * first and puts it back at the end.
 */
#include "engine/assets/content_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::ContentPaths;

TEST(ContentPathsTest, NormalizesSafePathsAndRefusesEscapes) {
    struct Case {
        const char* path;
        const char* normalized;  // null: refused
    };
    const Case cases[] = {
        {"moves/slash.json", "moves/slash.json"},
        {"./moves//slash.json", "moves/slash.json"},
        {"moves/old/../slash.json", "moves/slash.json"},
        {"setup.json", "setup.json"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"../secret.json", nullptr},
        {"moves/../../secret.json", nullptr},
        {"moves/..", nullptr},
        {"moves\\slash.json", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out, problem;
        const bool ok = ContentPaths::Normalize(c.path, out, problem);
        EXPECT_EQ(ok, c.normalized != nullptr) << problem;
        if (c.normalized) {
            EXPECT_EQ(out, c.normalized);
        } else {
            // `out` is compared only for accepted paths; a refusal has to explain itself in
            // `problem` instead.
            EXPECT_FALSE(problem.empty());
        }
    }
}

TEST(ContentPathsTest, RefusesASymbolicLinkThatLeavesTheContentFolder) {
    const fs::path base = fs::path(::testing::TempDir()) / "content_paths_link";
    // A folder left by an interrupted run would still hold the link, and creating it again would
    // throw.
    fs::remove_all(base);
    fs::create_directories(base / "content");
    std::ofstream(base / "secret.json") << "{}";
    // "up" leads back to the parent of the content folder, so "up/secret.json" contains no ".."
    // and the escape shows only when the link is followed.
    fs::create_directory_symlink(base, base / "content" / "up");
    std::string normalized, problem;
    fs::path full;
    EXPECT_FALSE(ContentPaths::Resolve(base / "content", "up/secret.json", normalized, full, problem));
    EXPECT_NE(problem.find("leaves the content folder"), std::string::npos) << problem;
    // This file was never created: a path may be resolved before anything exists there.
    EXPECT_TRUE(ContentPaths::Resolve(base / "content", "moves/new.json", normalized, full, problem));
    EXPECT_EQ(full, base / "content" / "moves/new.json");
    fs::remove_all(base);
}

TEST(ContentPathsTest, FindRootPrefersTheFlagThenTheEnvironmentAndRefusesMissingFolders) {
    const fs::path dir = fs::path(::testing::TempDir()) / "content_paths_root";
    fs::create_directories(dir);
    const char* saved = std::getenv("QUILLO_CONTENT");
    // Copied into a string because a later setenv may invalidate the pointer getenv returned;
    // afterwards `saved` serves only as a null test.
    const std::string savedValue = saved ? saved : "";

    ::setenv("QUILLO_CONTENT", "/nonexistent/quillo-content", 1);
    auto r = ContentPaths::FindRoot(dir.string());
    EXPECT_EQ(r.path, dir);
    EXPECT_EQ(r.source, "--data");

    r = ContentPaths::FindRoot();
    EXPECT_TRUE(r.path.empty());  // an explicit but wrong choice is not replaced by a guess
    EXPECT_EQ(r.source, "QUILLO_CONTENT");
    EXPECT_NE(r.problem.find("/nonexistent/quillo-content"), std::string::npos);

    r = ContentPaths::FindRoot("/nonexistent/data");
    EXPECT_TRUE(r.path.empty());
    EXPECT_NE(r.problem.find("--data"), std::string::npos);

    ::unsetenv("QUILLO_CONTENT");
    r = ContentPaths::FindRoot();
    EXPECT_FALSE(r.path.empty());  // beside the executable's folders or the source tree
    EXPECT_TRUE(fs::is_directory(r.path));

    if (saved) ::setenv("QUILLO_CONTENT", savedValue.c_str(), 1);
}

}  // namespace
