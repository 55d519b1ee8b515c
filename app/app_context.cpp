#include "app/app_context.h"

#include "app/command_line.h"
#include "engine/assets/content_paths.h"
#include "engine/core/random.h"
#include "engine/platform/paths.h"
#include "game/ai/horde_spawner.h"

bool AppContext::Init(CommandLine& args, std::string& error) {
    const auto data = args.Value("--data");
    const auto root = engine::ContentPaths::FindRoot(data ? *data : std::string());
    if (root.path.empty()) {
        error = root.problem.empty() ? "no content folder found (use --data DIR)" : root.problem;
        return false;
    }
    contentRoot = root.path;
    if (auto dir = args.Value("--save-dir")) engine::Paths::SetSaveDirOverride(*dir);
    saveDir = engine::Paths::SaveDirLocation();
    if (args.Has("--seed")) seed = static_cast<std::uint64_t>(args.Int("--seed", 0));
    if (args.Has("--horde-level")) hordeLevel = static_cast<int>(args.Int("--horde-level", 0));
    return true;
}

bool AppContext::SelectHordeLevel(const engine::Scene& scene, std::string& error) const {
    if (!hordeLevel) return true;
    return HordeSpawner::SelectLevel(scene, *hordeLevel, error);
}

std::uint64_t AppContext::SeedRandom() const {
    if (seed) {
        engine::Random::Seed(*seed);
        return *seed;
    }
    return engine::Random::SeedRandomly();
}
