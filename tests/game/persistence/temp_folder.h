/*
 * Derives a folder path from the process id and the name of the running test, so that parallel
 * test processes do not share files.
 */
#pragma once
// TempFolder: a fresh, empty folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    // Must be constructed while a test is running: outside of one, GoogleTest has no current test
    // info and the pointer is null.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would create nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::temp_directory_path() /
                ("quillo_persist_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The overload taking an error code reports failure without throwing from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path _path;
};
