// The player's settings file opening whatever is on disk: it never crashes; every typed read gives
// a value in its range; when anything had to be replaced the player's bytes are kept aside exactly
// before the file is written; the file written reads back whole, with nothing left to replace.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/settings_file.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kModes[] = {"windowed", "borderless", "fullscreen"};

// The reads a game makes, each checked against its own limits.
void ReadAll(engine::SettingsFile& file) {
    FUZZ_CHECK(file.Integer("/version", 1, 0, 1) <= 1);
    const std::string mode = file.Choice("/video/windowMode", "windowed", kModes);
    FUZZ_CHECK(mode == "windowed" || mode == "borderless" || mode == "fullscreen");
    file.Bool("/video/vsync", true);
    const double scale = file.Number("/video/uiScale", 1.0, 0.5, 2.0);
    FUZZ_CHECK(scale >= 0.5 && scale <= 2.0);
    file.Text("/cloud/endpoint", "");
    for (const auto& s : file.Strings("/controls/keyboard/Fire1", {"J"})) (void)s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const fs::path folder = fuzz::FreshFolder();
    const fs::path file = folder / "settings.json";
    fuzz::WriteFile(file, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    engine::SettingsFile settings(file, 1);
    settings.Load();
    ReadAll(settings);
    const bool damaged = settings.FileDamage() != engine::SettingsFile::Damage::None || !settings.Replaced().empty();
    std::string problem;
    FUZZ_CHECK(settings.Save(problem));
    if (damaged) FUZZ_CHECK(fuzz::ReadFile(settings.Backup()) == original);
    else FUZZ_CHECK(settings.Backup().empty());
    fs::remove(file.string() + ".bak-1");

    engine::SettingsFile again(file, 1);
    FUZZ_CHECK(again.Load());
    ReadAll(again);
    FUZZ_CHECK(again.Replaced().empty());
    FUZZ_CHECK(again.Document() == settings.Document());
    return 0;
}
