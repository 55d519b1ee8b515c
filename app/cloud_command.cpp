// quillo cloud sync|link-code: the cloud sign-in and sync of the game, run from the command line
// on the save folder, exactly as the game runs it (settings file, device identifier, conflict rule).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/paths.h"
#include "game/login/cloud_session.h"
#include "game/login/cloud_settings.h"
#include "game/login/device_identity.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/save_manager_core.h"

namespace {

const char* kCloudUsage =
    "usage: quillo cloud sync|link-code [--save-dir DIR] [--settings FILE]\n"
    "  sync       sign in, merge the cloud copy with the save (the game's rule), upload, and print\n"
    "             the outcome\n"
    "  link-code  sign in and print a one-time code that joins another device to this account\n"
    "             (put it in that device's settings as cloud/linkCode)\n";

}  // namespace

// Needs no engine or scene: it builds the save and login cores itself and ticks them by hand.
// Returns 0 on success, 1 when sign-in fails or no link code arrives, and 2 for bad usage.
int RunCloud(int argc, char** argv) {
    CommandLine args(argc, argv, {"--save-dir", "--settings", "--data", "--seed"}, {});
    const auto& words = args.Positional();
    if (!args.Errors().empty() || words.size() != 1 || (words[0] != "sync" && words[0] != "link-code")) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fputs(kCloudUsage, stderr);
        return 2;
    }
    // Has to come before the SaveFile calls below, which build their paths from the save folder.
    if (auto dir = args.Value("--save-dir")) engine::Paths::SetSaveDirOverride(*dir);
    const std::filesystem::path settings = args.ValueOr("--settings", CloudSettings::DefaultPath().string());

    // Locals are destroyed in reverse order, so the session goes before the save it was made from,
    // and the save before its store. Keep this order of declarations.
    engine::KeyValueStore store(engine::Paths::SaveFile(SaveManager::kSettingsFile));
    SaveManagerCore save(engine::Paths::SaveFile(SaveManagerCore::kSavePath), store);
    save.StartUp();
    CloudSession session =
        CloudSession::Make(save, settings, engine::Paths::SaveFile(DeviceIdentity::kFileName), {});
    LoginManagerCore& login = *session.login;
    enum class Outcome { Waiting, Success, Failed } outcome = Outcome::Waiting;
    // Both handlers are subscribed before Setup, so an outcome reported during Setup is not
    // missed.
    login.OnLoginSuccessfull.Subscribe([&] { outcome = Outcome::Success; });
    login.OnLoginFailed.Subscribe([&] { outcome = Outcome::Failed; });
    login.Setup();

    // Frames of 50 ms of real time, as the game would run them.
    auto frame = [&] {
        login.Tick();
        save.Tick(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    // At most 400 frames of 50 ms, so about 20 seconds. An outcome still Waiting after that is
    // treated as a failed sign-in.
    for (int i = 0; i < 400 && outcome == Outcome::Waiting; ++i) frame();
    if (outcome != Outcome::Success) {
        std::fprintf(stderr, "quillo: cloud sign-in failed (see the log above)\n");
        save.OnApplicationQuit();
        return 1;
    }

    if (words[0] == "link-code") {
        std::string code, error;
        // The answer comes through one of two callbacks while the frames run. Both strings empty
        // means no answer yet, and the loop below gives up after 200 frames, about 10 seconds.
        session.service->CreateLinkCode(
            [&](const engine::services::LinkCode& c) { code = c.code; },
            [&](const engine::services::CloudError& e) { error = e.Report(); });
        for (int i = 0; i < 200 && code.empty() && error.empty(); ++i) frame();
        // Quitting comes before the flush, so a save made on quitting still falls within the 2000
        // ms the flush is given.
        save.OnApplicationQuit();
        login.Flush(std::chrono::milliseconds(2000));
        if (code.empty()) {
            std::fprintf(stderr, "quillo: no link code: %s\n", error.c_str());
            return 1;
        }
        // The code is printed alone on standard output, while the error messages here go to
        // standard error, so a script can capture it.
        std::printf("%s\n", code.c_str());
        return 0;
    }

    // The forced save that applying the cloud copy asks for, and its upload.
    for (int i = 0; i < 30; ++i) frame();
    save.OnApplicationQuit();
    login.Flush(std::chrono::milliseconds(2000));
    // Read after the flush, so the printed values and cloud version are those at the end of the
    // run.
    auto& data = save.PlayerSettingsData();
    std::printf("signed in; cloud version %lld\ngold %d, selected hero %d, tutorial %s, save date %lld (UTC ticks)\n",
                static_cast<long long>(login.CloudVersion()), data.Gold().Value, data.SelectedCharacter().Value,
                data.TutorialPassed().Value ? "passed" : "not passed", static_cast<long long>(save.UpdateDate().Value));
    return 0;
}
