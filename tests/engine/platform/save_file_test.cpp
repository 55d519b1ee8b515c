/*
 * Exercises a save file that keeps typed values under string tags, using real files in a temporary
 * folder. Tests usually save through one SaveFile object and then open another on the same path,
 * so what they compare comes from disk and not from memory. Damage is made on the raw bytes, with
 * the checksum either left wrong or recomputed, depending on which of the reader's checks has to
 * catch it. The rest covers what a save or load does around the file itself: the backup, the bad
 * copy kept aside, the temporary file of a stopped commit, and paths that hold something other
 * than a regular file. A LogCapture is created before the calls whose messages are checked.
 */
#include "engine/platform/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/save_dir_lock.h"
#include "engine/platform/save_format.h"
#include "tests/engine/platform/special_files.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SaveData;
using engine::SaveFile;
using engine::SaveFormat;
using engine::SaveRecord;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Gives each test a folder of its own, so files left by one test cannot change what another finds.
// The byte helpers go round SaveFile on purpose: they can plant contents that it would not write
// itself, and show exactly what is on disk.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests have slashes in both names, as in "Cases/SaveFileDamageTest" and
        // "IsReportedKeptAsideAndRecoveredFrom/Empty". Left in, they would turn the single folder
        // name into nested folders, and TearDown would remove only the innermost one.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test runs going on at the same time apart. An id can come round
        // again, so anything left under the same name is removed before the folder is made.
        _dir = fs::temp_directory_path() / ("quillo_save_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path File() const { return _dir / "game.dat"; }

    static Bytes ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an
        // empty vector, the same as an empty file, so callers that care must check for existence
        // separately.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const fs::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Files in the folder whose names start with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(_dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    // Commits a file holding Gold = gold and Name = "hero".
    void CommitGold(std::int32_t gold) {
        SaveFile file(File());
        // Loading first brings in the tags already on disk, and also runs any recovery or clean-up
        // that is due. The status is ignored because the file may or may not exist yet. When one
        // does, this commit turns it into the backup, which is how the tests get a backup with a
        // known older value.
        file.Load();
        file.Write("Gold", gold);
        file.Write("Name", std::string("hero"));
        // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(file.Commit());
    }
    std::int32_t LoadedGold(SaveFile::LoadStatus expected) {
        SaveFile file(File());
        // This has to be an EXPECT, since the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(file.Load(), expected);
        // Stays -1 when no int32 "Gold" can be read, so callers can tell an absent value from a
        // stored one.
        std::int32_t gold = -1;
        file.Read("Gold", gold);
        return gold;
    }

    fs::path _dir;
};

// One value or more of each stored type, chosen at the edges where an encoding tends to lose
// something: extreme integers, the smallest denormal, negative zero, fractions with no exact
// binary form, and empty strings, arrays and records.
SaveData EveryType() {
    SaveData data;
    data.Set("bool", true);
    data.Set("int32.min", std::numeric_limits<std::int32_t>::min());
    data.Set("int32.max", std::numeric_limits<std::int32_t>::max());
    // This is -4611686018427387911, far outside the int32 range, so a value cut to 32 bits would
    // not compare equal.
    data.Set("int64", std::int64_t{-(std::int64_t{1} << 62) - 7});
    data.Set("float32", 0.1f);
    data.Set("float32.denormal", std::numeric_limits<float>::denorm_min());
    data.Set("float32.negzero", -0.0f);
    data.Set("float64", 1.0 / 3.0);
    data.Set("string", std::string("caf\xc3\xa9 \"q\"\n"));
    data.Set("string.empty", std::string());
    // The length is given because the constructor taking only a pointer would stop at the NUL and
    // store just "a".
    data.Set("string.nul", std::string("a\0b", 3));
    data.Set("bools", std::vector<bool>{true, false, true});
    data.Set("bools.empty", std::vector<bool>{});
    data.Set("ints", std::vector<std::int32_t>{-1, 0, 7});
    data.Set("longs", std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min(), 5});
    data.Set("floats", std::vector<float>{1.5f, -2.25f});
    data.Set("doubles", std::vector<double>{1e300, -0.5});
    data.Set("record", SaveRecord{"Stats", {100, 50, 2, 10, 7, 5, 720, 8, 0.5f}});
    data.Set("record.empty", SaveRecord{"Empty", {}});
    return data;
}

// A patched copy of a good file with its checksum made right again, so that the decoder's own
// bounds checks (not the checksum) must catch the damage.
Bytes WithFixedChecksum(Bytes bytes) {
    const std::size_t body = bytes.size() - SaveFormat::kChecksumBytes;
    // The checksum covers everything before its own bytes, header included.
    const std::uint32_t crc = SaveFormat::Crc32(std::span(bytes).first(body));
    // Stored lowest byte first: 0xCBF43926 would be written as 26 39 F4 CB.
    for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}
// Overwrites four bytes with a little-endian number, independent of the byte order of the machine.
// If the field would run past the end, the ASSERT marks the test as failed and returns with the
// bytes unchanged.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    ASSERT_LE(at + 4, bytes.size());
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST_F(SaveFileTest, EveryTypeRoundTripsThroughTheFile) {
    const SaveData expected = EveryType();
    {
        SaveFile file(File());
        EXPECT_EQ(file.Load(), SaveFile::LoadStatus::Missing);
        file.Data() = expected;
        ASSERT_TRUE(file.Commit());
    }
    SaveFile file(File());
    ASSERT_EQ(file.Load(), SaveFile::LoadStatus::Loaded);
    EXPECT_EQ(file.Data(), expected);
    // Negative zero compares equal to zero, so the comparison above would pass even if the sign
    // were lost. Starting from 1.0f shows that Read really stored something.
    float negZero = 1.0f;
    ASSERT_TRUE(file.Read("float32.negzero", negZero));
    EXPECT_TRUE(std::signbit(negZero));
    EXPECT_TRUE(SaveFile::Check(File()).ok);
    EXPECT_EQ(SaveFile::Check(File()).entries, expected.Size());
}

TEST_F(SaveFileTest, CrcMatchesTheStandardCheckValue) {
    const std::string text = "123456789";
    const Bytes bytes(text.begin(), text.end());
    // The published check value of the common CRC-32, as used by zlib and PNG. A round trip alone
    // would not notice a wrong algorithm, because the writer and the reader would agree on it.
    EXPECT_EQ(SaveFormat::Crc32(bytes), 0xCBF43926u);
}

TEST_F(SaveFileTest, CommitKeepsEveryTagNotWritten) {
    {
        SaveFile first(File());
        first.Load();
        first.Write("Gold", std::int32_t{200});
        first.Write("UnlockedCharacters", std::vector<bool>{true, false});
        ASSERT_TRUE(first.Commit());
    }
    {
        SaveFile second(File());  // another writer with another group of tags
        ASSERT_EQ(second.Load(), SaveFile::LoadStatus::Loaded);
        // Only "Gold" and a new tag are written here. "UnlockedCharacters" reaches the next file
        // because Load read it into this object before the commit.
        second.Write("ProgressKills", std::int32_t{12});
        second.Write("Gold", std::int32_t{250});
        ASSERT_TRUE(second.Commit());
    }
    SaveFile file(File());
    file.Load();
    std::int32_t gold = 0, kills = 0;
    std::vector<bool> unlocked;
    EXPECT_TRUE(file.Read("Gold", gold));
    EXPECT_TRUE(file.Read("ProgressKills", kills));
    EXPECT_TRUE(file.Read("UnlockedCharacters", unlocked));
    EXPECT_EQ(gold, 250);
    EXPECT_EQ(kills, 12);
    EXPECT_EQ(unlocked, (std::vector<bool>{true, false}));
    // The previous good file became the backup.
    SaveFile backup(SaveFile(File()).BackupPath());
    // The backup is a complete save file, so it can be opened like any other. It holds the state
    // before the second commit: "Gold" is there, "ProgressKills" is not yet.
    backup.Load();
    EXPECT_FALSE(backup.Has("ProgressKills"));
    EXPECT_TRUE(backup.Has("Gold"));
}

TEST_F(SaveFileTest, ReadingAnotherTypeFailsCleanly) {
    SaveFile file(File());
    file.Write("Gold", std::string("lots"));
    LogCapture log;
    // A value other than zero, so that a failed Read which cleared its target would show. Callers
    // can therefore put a default in the variable and read over it.
    std::int32_t gold = 17;
    EXPECT_FALSE(file.Read("Gold", gold));
    EXPECT_EQ(gold, 17);
    EXPECT_TRUE(log.Contains("tag \"Gold\" holds string, not int32"));
    std::vector<float> missing{1.0f};
    EXPECT_FALSE(file.Read("Nothing", missing));
    EXPECT_EQ(missing, std::vector<float>{1.0f});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // an absent tag is not an error
}

TEST_F(SaveFileTest, BadTagsAreRefused) {
    SaveFile file(File());
    LogCapture log;
    EXPECT_FALSE(file.Write("", true));
    // One byte over the limit, the smallest length that must be refused.
    EXPECT_FALSE(file.Write(std::string(engine::SaveLimits::kMaxTagBytes + 1, 'x'), true));
    // The tag is fine here; it is the record's empty name that is refused. Each of the three
    // refusals logs one error and stores nothing.
    EXPECT_FALSE(file.Write("Stats", SaveRecord{"", {1}}));
    EXPECT_TRUE(file.Data().Empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(SaveFileTest, CreateEmptyMakesAFileWithoutTagsAndLeavesAnExistingOne) {
    ASSERT_TRUE(SaveFile::CreateEmpty(File()));
    EXPECT_TRUE(SaveFile::Exists(File()));
    EXPECT_TRUE(SaveFile::Check(File()).ok);
    EXPECT_EQ(SaveFile::Check(File()).entries, 0u);
    CommitGold(5);
    // False means that nothing was created; the load that follows shows the old contents were not
    // cut to an empty file.
    EXPECT_FALSE(SaveFile::CreateEmpty(File()));
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 5);
}

TEST_F(SaveFileTest, DumpListsTagTypeAndValue) {
    SaveFile file(File());
    file.Write("Gold", std::int32_t{200});
    file.Write("Scene", std::string("Dungeon \"1\""));
    file.Write("Levels", std::vector<std::int32_t>{-1, 2});
    file.Write("Stats", SaveRecord{"CharacterStats", {100, 0.5f}});
    file.Write("Volume", 0.1f);
    ASSERT_TRUE(file.Commit());
    std::vector<std::string> lines;
    ASSERT_TRUE(SaveFile::Dump(File(), lines).ok);
    // Lines come in tag order, not in the order written: "Levels" is before "Scene" although it
    // was written after it. Quotes inside strings are escaped, and 0.1f prints as 0.1 rather than
    // as the longer decimal expansion of its float value.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Gold  int32  200",
                         "Levels  int32[]  [-1, 2]",
                         "Scene  string  \"Dungeon \\\"1\\\"\"",
                         "Stats  record:CharacterStats  CharacterStats(100, 0.5)",
                         "Volume  float32  0.1",
                     }));
    // The vector still holds the five lines from before, so finding it empty shows that a failed
    // dump clears it.
    const auto missing = SaveFile::Dump(_dir / "none.dat", lines);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.reason, "no such file");
    EXPECT_TRUE(lines.empty());
}

// Each case damages a good file. The reader must name the fault, the bad file must be kept aside
// byte for byte, and loading must go on: from the backup when there is one, else from nothing.
struct Damage {
    const char* name;
    std::function<Bytes(const Bytes&)> damage;
    // Must be a piece of the text that Check reports, so each case proves that its own fault was
    // recognised and not merely that something failed.
    const char* reason;  // part of the reported reason
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class SaveFileDamageTest : public SaveFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SaveFileDamageTest, IsReportedKeptAsideAndRecoveredFrom) {
    const Damage& c = GetParam();
    CommitGold(100);
    CommitGold(300);  // the backup now holds 100
    // The damaged bytes are kept in memory so that the copy moved aside can be compared with them
    // later.
    const Bytes damaged = c.damage(ReadBytes(File()));
    WriteBytes(File(), damaged);

    const auto check = SaveFile::Check(File());
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << check.reason;

    {
        LogCapture log;
        SaveFile file(File());
        EXPECT_EQ(file.Load(), SaveFile::LoadStatus::Recovered);
        EXPECT_TRUE(log.Contains(check.reason));
        // At least one, because recovery may log more than the damage itself.
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        std::int32_t gold = 0;
        EXPECT_TRUE(file.Read("Gold", gold));
        EXPECT_EQ(gold, 100);
        const auto aside = FilesStartingWith("game.dat.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0], file.MovedAsidePath());
        EXPECT_EQ(ReadBytes(aside[0]), damaged);
    }
    // The good copy is back in place on disk before anything else is saved.
    EXPECT_TRUE(SaveFile::Check(File()).ok);
    // Loaded, not Recovered: the first load repaired the disk as well as its own values, so the
    // recovery is not repeated at each start.
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 100);

    // Without a backup the values start empty, and the bad file is still kept.
    fs::remove(SaveFile(File()).BackupPath());
    WriteBytes(File(), damaged);
    {
        LogCapture log;
        SaveFile file(File());
        EXPECT_EQ(file.Load(), SaveFile::LoadStatus::Reset);
        EXPECT_TRUE(file.Data().Empty());
        EXPECT_FALSE(SaveFile::Exists(File()));
        // The copy from the first round must still be there, so a second bad file needs a name of
        // its own even when it has the same contents and follows at once.
        EXPECT_EQ(FilesStartingWith("game.dat.corrupt-").size(), 2u);
        file.Write("Gold", std::int32_t{1});
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 1);
}

// The cases up to "TrailingBytes" leave the checksum as it falls; the later ones recompute it, so
// the decoder gets as far as the altered field. The last argument makes the case name part of the
// test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileDamageTest,
    ::testing::Values(Damage{"Empty", [](const Bytes&) { return Bytes{}; }, "empty file"},
                      Damage{"TruncatedBody", [](const Bytes& b) { return Bytes(b.begin(), b.end() - 7); },
                             "truncated"},
                      Damage{"TruncatedHeader",
                             [](const Bytes& b) { return Bytes(b.begin(), b.begin() + 11); }, "truncated"},
                      Damage{"FlippedBodyByte",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 // Three bytes past the header is the second letter of the first
                                 // tag, after its two length bytes. Flipping 0x20 turns "Gold"
                                 // into "GOld", still a well-formed tag, so only the checksum can
                                 // tell.
                                 d[SaveFormat::kHeaderBytes + 3] ^= 0x20;
                                 return d;
                             },
                             "checksum mismatch"},
                      Damage{"FlippedChecksumByte",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 d.back() ^= 0x01;
                                 return d;
                             },
                             "checksum mismatch"},
                      Damage{"OtherProgram",
                             [](const Bytes&) {
                                 // This text is 14 bytes, shorter than a header, whose entry count
                                 // alone reaches to byte 16. It must still be called a foreign
                                 // file and not a truncated one, so the leading bytes have to be
                                 // judged before the length.
                                 const std::string text = "{\"gold\": 100}\n";
                                 return Bytes(text.begin(), text.end());
                             },
                             "not a save file"},
                      Damage{"TrailingBytes",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 // The original body and checksum are intact in front of the added
                                 // byte. A reader that took the last four bytes as the checksum
                                 // would report a mismatch instead.
                                 d.push_back(0);
                                 return d;
                             },
                             "unexpected bytes after the checksum"},
                      Damage{"NewerVersion",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 // The format version sits at byte 8 and the entry count at byte
                                 // 12, each four bytes long.
                                 PutU32(d, 8, SaveFormat::kVersion + 1);
                                 return WithFixedChecksum(d);
                             },
                             "newer than this program reads"},
                      Damage{"HugeEntryCount",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 PutU32(d, 12, 0xFFFFFFFFu);
                                 return WithFixedChecksum(d);
                             },
                             "entries, more than a body"},
                      Damage{"HugeStringLength",
                             [](const Bytes& b) {
                                 // Entries are sorted: "Gold" (int32) comes first, then "Name" (string).
                                 Bytes d = b;
                                 // Skips the whole "Gold" entry (tag length 2, tag 4, type 1,
                                 // value 4, so 11 bytes), then the tag length, tag and type of
                                 // "Name" (7 bytes). The string's length field therefore starts 18
                                 // bytes after the header. A change to the entry layout or to the
                                 // tags in CommitGold moves it.
                                 const std::size_t nameLength =
                                     SaveFormat::kHeaderBytes + (2 + 4 + 1 + 4) + (2 + 4 + 1);
                                 PutU32(d, nameLength, 0xFFFFFFF0u);
                                 return WithFixedChecksum(d);
                             },
                             "a string needs 4294967280 bytes"},
                      Damage{"UnknownType",
                             [](const Bytes& b) {
                                 Bytes d = b;
                                 d[SaveFormat::kHeaderBytes + 2 + 4] = 0x7F;  // type code of "Gold"
                                 return WithFixedChecksum(d);
                             },
                             "unknown type code 127"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(SaveFileTest, HugeArrayCountIsRefusedBeforeAllocating) {
    SaveData data;
    data.Set("Levels", std::vector<std::int32_t>{1});
    Bytes bytes = SaveFormat::Encode(data);
    // Past the tag length (2), the six letters of "Levels" and the type byte (1). At four bytes
    // each, the claimed elements would need almost 8 GiB, so the count has to be compared with the
    // bytes present before any memory is reserved.
    PutU32(bytes, SaveFormat::kHeaderBytes + 2 + 6 + 1, 0x7FFFFFFFu);  // the element count
    SaveData out;
    const std::string reason = SaveFormat::Decode(WithFixedChecksum(bytes), out);
    EXPECT_NE(reason.find("array of 2147483647 elements"), std::string::npos) << reason;
    EXPECT_TRUE(out.Empty());
}

// A crash (here: a commit stopped where the process would have died) between writing the
// temporary file and renaming it over the file loses nothing that was saved before; the next
// start, holding the save folder, clears the leftover.
TEST_F(SaveFileTest, CrashBeforeTheRenameKeepsTheLastCompletedSave) {
    // The two stages leave different files behind: one stops with the temporary file written, the
    // other after the backup is made too. In both the old file must still be in its place, which
    // is why the later load reports Loaded and not Recovered.
    for (auto stage : {SaveFile::CommitStage::TempWritten, SaveFile::CommitStage::BackupMade}) {
        SCOPED_TRACE(static_cast<int>(stage));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        std::string problem;
        // Must stay alive for the whole round, since loading clears a leftover temporary file only
        // while this process holds the folder. It is released at the end of each round, before the
        // folder is deleted and made anew.
        const auto held = engine::SaveDirLock::Acquire(_dir, problem);
        ASSERT_NE(held, nullptr) << problem;
        CommitGold(100);
        {
            SaveFile file(File());
            file.Load();
            file.Write("Gold", std::int32_t{999});
            file.SetCommitInterruption(stage);
            EXPECT_FALSE(file.Commit());
        }
        EXPECT_TRUE(SaveFile::Exists(SaveFile(File()).TempPath()));
        {
            LogCapture log;
            EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 100);
            EXPECT_TRUE(log.Contains("interrupted save"));
            EXPECT_FALSE(SaveFile::Exists(SaveFile(File()).TempPath()));
        }
        CommitGold(150);  // and saving works again afterwards
        EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 150);
    }
}

// A recovery cut short between moving the bad file aside and putting the backup in its place.
TEST_F(SaveFileTest, BackupWithoutItsFileIsRestored) {
    CommitGold(100);
    CommitGold(300);
    // The disk now has only the backup, which holds 100, the value before the last commit.
    fs::remove(File());
    LogCapture log;
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Recovered), 100);
    EXPECT_TRUE(log.Contains("was missing; restored from the backup"));
    EXPECT_TRUE(SaveFile::Check(File()).ok);
    fs::remove(File());
    fs::remove(SaveFile(File()).BackupPath());
    // With neither file present nothing is recovered: this is an ordinary first start, and -1
    // shows that no value was found.
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Missing), -1);
}

TEST_F(SaveFileTest, CommitMovesAsideAFileThatWentBadAfterLoading) {
    CommitGold(100);
    SaveFile file(File());
    ASSERT_EQ(file.Load(), SaveFile::LoadStatus::Loaded);
    const std::string junk = "overwritten by something else";
    // Load has already judged the file good, so Commit has to look at what is on disk again before
    // replacing it. The values loaded earlier are still in memory and are saved as usual.
    WriteBytes(File(), Bytes(junk.begin(), junk.end()));
    file.Write("Gold", std::int32_t{120});
    LogCapture log;
    EXPECT_TRUE(file.Commit());
    EXPECT_TRUE(log.Contains("was unreadable when saving"));
    const auto aside = FilesStartingWith("game.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), Bytes(junk.begin(), junk.end()));
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 120);
}

TEST_F(SaveFileTest, CommitCreatesTheFolderAndReportsAnUnwritableOne) {
    // Neither "a" nor "b" exists, so Commit has to create both levels.
    SaveFile nested(_dir / "a" / "b" / "game.dat");
    nested.Write("Gold", std::int32_t{3});
    EXPECT_TRUE(nested.Commit());
    EXPECT_TRUE(SaveFile::Check(nested.Path()).ok);

    // A file where the folder should be: nothing can be written, and it is said.
    WriteBytes(_dir / "blocker", Bytes{1});
    SaveFile blocked(_dir / "blocker" / "game.dat");
    blocked.Write("Gold", std::int32_t{3});
    LogCapture log;
    EXPECT_FALSE(blocked.Commit());
    EXPECT_TRUE(log.Contains("not written"));
}

// A temporary file is only ever removed by the process that holds the save folder. Nothing holds
// it here, so the file may be another game's commit in progress: loading must leave it alone.
TEST_F(SaveFileTest, LoadingLeavesATempFileAloneWhenTheFolderIsNotHeld) {
    CommitGold(100);
    // Three bytes cannot be a complete save, just as a commit caught halfway would look. They must
    // survive unchanged, and must not affect the load of the good file beside them.
    const Bytes inProgress = {1, 2, 3};
    WriteBytes(SaveFile(File()).TempPath(), inProgress);
    EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), 100);
    EXPECT_EQ(ReadBytes(SaveFile(File()).TempPath()), inProgress);
}

// Anything but a regular file where the save file, its temporary file or its backup belongs is
// refused with what it is, and is never read (a FIFO would block for ever), moved or deleted.
TEST_F(SaveFileTest, SpecialFilesAreRefusedAndLeftWhereTheyAre) {
    enum class Place { File, Temp, Backup };
    for (const auto& kind : special_files::Kinds()) {
        for (const Place place : {Place::File, Place::Temp, Place::Backup}) {
            SCOPED_TRACE(std::string(kind.name) + " as the " +
                         (place == Place::File ? "file" : place == Place::Temp ? "temporary file" : "backup"));
            fs::remove_all(_dir);
            fs::create_directories(_dir);
            const SaveFile names(File());
            const fs::path at = place == Place::File   ? File()
                                : place == Place::Temp ? names.TempPath()
                                                       : names.BackupPath();
            // A single commit gives a good file but no backup, so the backup path is still free
            // for the special file. A second commit here would occupy it, and making the special
            // file would fail.
            if (place != Place::File) CommitGold(100);
            ASSERT_TRUE(kind.make(at));
            // Taken without following links, so the device case records a symbolic link. Replacing
            // that link with a regular file would show up in the comparison at the end.
            const mode_t type = special_files::TypeAt(at);

            LogCapture log;
            SaveFile file(File());
            const SaveFile::LoadStatus status = file.Load();
            file.Write("Gold", std::int32_t{120});
            const bool committed = file.Commit();
            if (place == Place::File) {
                EXPECT_NE(status, SaveFile::LoadStatus::Loaded);
                EXPECT_FALSE(committed);
                const auto check = SaveFile::Check(File());
                EXPECT_FALSE(check.ok);
                EXPECT_NE(check.reason.find(kind.says), std::string::npos) << check.reason;
            } else {
                EXPECT_EQ(status, SaveFile::LoadStatus::Loaded);
                // A commit cannot go through a temporary file that is not one; a backup that is
                // not a file is only left unrefreshed.
                EXPECT_EQ(committed, place == Place::Backup);
                // A blocked backup does not stop the save, so 120 is on disk. A blocked temporary
                // file does, and the earlier 100 must be intact.
                EXPECT_EQ(LoadedGold(SaveFile::LoadStatus::Loaded), place == Place::Backup ? 120 : 100);
            }
            EXPECT_TRUE(log.Contains(kind.says)) << "the log does not say what is there";
            EXPECT_EQ(special_files::TypeAt(at), type) << "moved, deleted or replaced";
            EXPECT_TRUE(FilesStartingWith("game.dat.corrupt").empty());
        }
    }
}
