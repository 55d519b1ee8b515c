// SaveFile::Load then Commit on whatever is on disk: the input is split into the save file and
// its backup (the first two bytes give the file's length). Whatever the bytes, loading never
// crashes, a bad file is kept aside byte for byte, the commit succeeds, and what it wrote reads
// back as a good file holding exactly the values in memory.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/save_dir_lock.h"
#include "engine/platform/save_file.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0]) | std::size_t(data[1]) << 8);
    const std::uint8_t* file = data + 2;
    const std::uint8_t* backup = file + split;
    const std::size_t backupSize = size - 2 - split;

    const fs::path& folder = fuzz::FreshFolder();
    // This process holds the folder, as the game does (leftover temporary files are cleaned).
    std::string problem;
    static std::shared_ptr<engine::SaveDirLock> lock;
    lock.reset();
    lock = engine::SaveDirLock::Acquire(folder, problem);
    FUZZ_CHECK(lock != nullptr);

    const fs::path path = folder / "quillo.dat";
    fuzz::WriteFile(path, file, split);
    if (backupSize > 0) fuzz::WriteFile(folder / "quillo.dat.bak", backup, backupSize);
    const std::string original(reinterpret_cast<const char*>(file), split);

    engine::SaveFile save(path);
    const engine::SaveFile::LoadStatus status = save.Load();
    FUZZ_CHECK(status != engine::SaveFile::LoadStatus::Missing);
    FUZZ_CHECK(status != engine::SaveFile::LoadStatus::Refused);
    if (status == engine::SaveFile::LoadStatus::Loaded) {
        FUZZ_CHECK(save.MovedAsidePath().empty());
    } else {
        FUZZ_CHECK(!save.MovedAsidePath().empty());
        FUZZ_CHECK(fuzz::ReadFile(save.MovedAsidePath()) == original);
    }
    save.Write("FuzzCommit", std::int32_t{1});
    FUZZ_CHECK(save.Commit());
    FUZZ_CHECK(engine::SaveFile::Check(path).ok);

    engine::SaveFile again(path);
    FUZZ_CHECK(again.Load() == engine::SaveFile::LoadStatus::Loaded);
    FUZZ_CHECK(again.Data() == save.Data());
    FUZZ_CHECK(!fs::exists(save.TempPath()));
    return 0;
}
