#include "engine/platform/key_value_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/save_dir_lock.h"
#include "tests/engine/platform/special_files.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the test keeps tests apart, and clearing it first removes what an
        // interrupted run left behind.
        _dir = fs::path(::testing::TempDir()) /
               ("kv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _file = _dir / "settings.kv";
    }
    void TearDown() override { fs::remove_all(_dir); }

    static std::string ReadAll(const fs::path& p) {
        // Binary mode keeps line ends as they are, so files can be compared byte for byte.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path _dir;
    fs::path _file;
};

TEST_F(KeyValueStoreTest, RoundTripsTypedValuesUnderAnyKey) {
    // The file holds one entry per line with tabs between fields, so tabs, line breaks and
    // backslashes in a key must be escaped to come back whole.
    const std::string odd[] = {"", "with space", "a/b/../c", "tab\there", "line\nbreak", "back\\slash", "ü"};
    {
        KeyValueStore kv(_file);
        kv.SetFloat("Sfx", 0.25f);
        // The smallest normal float, which comes back equal only if it is written with enough
        // digits.
        kv.SetFloat("Tiny", 1.17549435e-38f);
        kv.SetInt("Shadows", 1);
        // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
        // applied.
        kv.SetInt("Min", -2147483647 - 1);
        // Text that looks like a number must still come back as a string.
        kv.SetString("Ticks", "-5");
        kv.SetString("Text", "multi\nline\t\\ text");
        for (const auto& k : odd) kv.SetInt(k, 7);
        kv.SetInt("Gone", 1);
        kv.DeleteKey("Gone");
        ASSERT_TRUE(kv.Save());
    }
    // Keys are data: nothing but the store file (no per-key files) is in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1);

    // The first store is gone by now, so these values can only come from the file.
    KeyValueStore kv(_file);
    EXPECT_EQ(kv.GetFloat("Sfx"), 0.25f);
    EXPECT_EQ(kv.GetFloat("Tiny"), 1.17549435e-38f);
    EXPECT_EQ(kv.GetInt("Shadows"), 1);
    EXPECT_EQ(kv.GetInt("Min"), -2147483647 - 1);
    EXPECT_EQ(kv.GetString("Ticks"), "-5");
    EXPECT_EQ(kv.GetString("Text"), "multi\nline\t\\ text");
    for (const auto& k : odd) EXPECT_EQ(kv.GetInt(k), 7) << k;
    EXPECT_FALSE(kv.HasKey("Gone"));
    // A getter of another type gives the default, like a missing key.
    EXPECT_EQ(kv.GetInt("Sfx", -1), -1);
    EXPECT_EQ(kv.GetFloat("Shadows", 0.5f), 0.5f);
    EXPECT_EQ(kv.GetString("Shadows", "none"), "none");
    EXPECT_EQ(kv.GetInt("Missing", 3), 3);
    EXPECT_FALSE(kv.HasUnsavedChanges());
}

TEST_F(KeyValueStoreTest, TheDestructorSavesPendingChanges) {
    { KeyValueStore(_file).SetInt("ScreenShake", 0); }
    KeyValueStore kv(_file);
    EXPECT_TRUE(kv.HasKey("ScreenShake"));
    // The default differs from the stored 0, so a lost value would show up as 1.
    EXPECT_EQ(kv.GetInt("ScreenShake", 1), 0);
}

TEST_F(KeyValueStoreTest, AFailedSaveLeavesTheLastGoodFile) {
    {
        KeyValueStore kv(_file);
        kv.SetFloat("Music", 0.5f);
        ASSERT_TRUE(kv.Save());
    }
    const std::string good = ReadAll(_file);
    for (auto fault : {KeyValueStore::Fault::OpenTemp, KeyValueStore::Fault::MidWrite,
                       KeyValueStore::Fault::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        engine::LogCapture log;
        KeyValueStore kv(_file);
        kv.SetFloat("Music", 0.9f);
        kv.SetString("New", "value");
        kv.InjectFault(fault);
        EXPECT_FALSE(kv.Save());
        // The changes stay pending after the failure, so the caller can tell that they are not on
        // disk.
        EXPECT_TRUE(kv.HasUnsavedChanges());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(ReadAll(_file), good);

        KeyValueStore after(_file);  // a leftover temporary file is ignored
        EXPECT_EQ(after.GetFloat("Music"), 0.5f);
        EXPECT_FALSE(after.HasKey("New"));
        EXPECT_TRUE(after.CorruptCopy().empty());
    }
    KeyValueStore kv(_file);
    kv.SetFloat("Music", 0.75f);
    EXPECT_TRUE(kv.Save());  // a later save replaces the stale temporary file
    EXPECT_EQ(KeyValueStore(_file).GetFloat("Music"), 0.75f);
}

TEST_F(KeyValueStoreTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::string good;
    {
        KeyValueStore kv(_file);
        kv.SetInt("Shadows", 1);
        kv.SetString("Name", "abc");
        ASSERT_TRUE(kv.Save());
        good = ReadAll(_file);
    }
    std::string flipped = good;
    // Turns "abc" into "xbc": the length and layout stay valid, so only the checksum can give it
    // away.
    flipped[flipped.find("abc")] = 'x';
    // The last entry puts a line with the type tag q where the Name entry began, then carries on
    // from the old end line.
    const std::string damaged[] = {
        "garbage\n",
        good.substr(0, good.size() - 10),  // cut off
        flipped,                           // checksum mismatch
        good + "i\tExtra\t1\n",            // text after the end line
        good.substr(0, good.find("s\tName")) + "q\tName\tabc\n" + good.substr(good.find("end")),
    };
    int n = 0;
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(n);
        // An empty folder each round lets the kept copy take the plain .corrupt name; one left
        // from the round before would push it to .corrupt.2.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the store opens it.
        std::ofstream(_file, std::ios::binary) << bytes;
        engine::LogCapture log;
        KeyValueStore kv(_file);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("is corrupt"));
        // Nothing is salvaged, even where the Shadows line itself is undamaged.
        EXPECT_FALSE(kv.HasKey("Shadows"));
        EXPECT_EQ(kv.CorruptCopy(), fs::path(_file.string() + ".corrupt"));
        EXPECT_EQ(ReadAll(kv.CorruptCopy()), bytes);  // kept byte for byte
        kv.SetInt("Shadows", 0);
        EXPECT_TRUE(kv.Save());
        EXPECT_EQ(ReadAll(kv.CorruptCopy()), bytes);  // saving does not touch the kept copy
        ++n;
    }
    // A second corrupt file does not replace the first kept copy.
    std::ofstream(_file, std::ios::binary) << "garbage again\n";
    engine::LogCapture log;
    KeyValueStore kv(_file);
    // The folder was not cleared after the last round, so .corrupt is taken and the new copy gets
    // the next free name.
    EXPECT_EQ(kv.CorruptCopy(), fs::path(_file.string() + ".corrupt.2"));
    // Index 4 is the last of the five damaged files, the one whose copy is still in the folder.
    EXPECT_EQ(ReadAll(_file.string() + ".corrupt"), damaged[4]);
}

// Anything but a regular file where the settings file or its temporary file belongs (a folder, a
// FIFO that would block a read for ever, a socket, a device) is said for what it is; it is never
// parsed as a damaged file, renamed or replaced, and nothing is saved over it.
TEST_F(KeyValueStoreTest, SpecialFilesAreRefusedSaidAndLeftWhereTheyAre) {
    for (const auto& kind : special_files::Kinds()) {
        for (const bool temp : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (temp ? " as the temporary file" : " as the file"));
            fs::remove_all(_dir);
            fs::create_directories(_dir);
            const fs::path at = temp ? fs::path(_file.string() + ".tmp") : _file;
            ASSERT_TRUE(kind.make(at));
            const mode_t type = special_files::TypeAt(at);

            engine::LogCapture log;
            {
                KeyValueStore kv(_file);
                EXPECT_TRUE(kv.CorruptCopy().empty());
                EXPECT_FALSE(log.Contains("end line")) << "read as a damaged file";
                kv.SetFloat("Music", 0.25f);
                EXPECT_EQ(kv.Save(), false);
                kv.InjectFault(KeyValueStore::Fault::OpenTemp);  // no second try when it closes
            }
            EXPECT_TRUE(log.Contains(kind.says)) << "the log does not say what is there";
            EXPECT_EQ(special_files::TypeAt(at), type) << "moved, deleted or replaced";
            EXPECT_FALSE(fs::exists(_file.string() + ".corrupt"));
        }
    }
}

// A save cut short leaves "settings.kv.tmp". The process that holds the save folder clears it when
// the store opens; any other process leaves it (it may be the holder's save in progress).
TEST_F(KeyValueStoreTest, ALeftoverTempFileIsClearedOnlyByTheHolderOfTheFolder) {
    {
        KeyValueStore kv(_file);
        kv.SetFloat("Music", 0.5f);
        ASSERT_TRUE(kv.Save());
        kv.SetFloat("Music", 0.9f);
        kv.InjectFault(KeyValueStore::Fault::MidWrite);
        engine::LogCapture quiet;
        EXPECT_FALSE(kv.Save());
    }
    const fs::path temp = _file.string() + ".tmp";
    ASSERT_TRUE(fs::exists(temp));
    EXPECT_EQ(KeyValueStore(_file).GetFloat("Music"), 0.5f);
    EXPECT_TRUE(fs::exists(temp)) << "cleared without holding the folder";

    std::string problem;
    const auto held = engine::SaveDirLock::Acquire(_dir, problem);
    ASSERT_NE(held, nullptr) << problem;
    engine::LogCapture log;
    EXPECT_EQ(KeyValueStore(_file).GetFloat("Music"), 0.5f);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(log.Contains("left over from an interrupted save"));
}

}  // namespace
