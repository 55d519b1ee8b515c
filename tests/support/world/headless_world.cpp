/*
 * Adds the game's content to a headless engine: it empties the game's static state, picks an asset
 * database, registers the content there, and then builds objects and scenes from it. The database
 * is either the process-wide one, which is emptied before and after use, or one owned by this
 * world. Shutdown undoes this in a fixed order: engine and objects first, then game state, then
 * content.
 */
#include "tests/support/world/headless_world.h"

#include <filesystem>

#include "engine/assets/content_paths.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/box_collider.h"
#include "game/ai/horde_spawner.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"
#include "game/core/pool_groups_manager.h"
#include "game/core/utilitites.h"

namespace {

std::filesystem::path FilesRoot(bool shipped) {
    // A folder that holds no content: only the in-memory files exist.
    if (!shipped) return std::filesystem::temp_directory_path();
    return engine::ContentPaths::FindRoot().path;
}

}  // namespace

HeadlessWorld::HeadlessWorld(Options options) : HeadlessEngine(options.seed), _options(options) {
    // This state is static and outlives any one world, so leftovers from an earlier world are
    // cleared before the content is registered.
    ClearGameState();
    if (_options.navigation) engine::NavMesh::RemoveAllNavMeshData();
    if (_options.database == Database::Main) {
        _content = &engine::AssetDatabase::Main();
        // The main database is shared by the whole process, so files and problems from its last
        // user have to go first. An owned database starts out new.
        _content->Clear();
        _content->ClearProblems();
        _content->SetRoot(FilesRoot(_options.shippedFiles));
    } else {
        _own = std::make_unique<engine::AssetDatabase>(FilesRoot(_options.shippedFiles));
        _content = _own.get();
    }
    RegisterAllContent(*_content);
}

HeadlessWorld::~HeadlessWorld() { HeadlessWorld::Shutdown(); }

void HeadlessWorld::Shutdown() {
    // A flag of its own, because the base class's check guards only the engine. Without it, the
    // destructor of a world already shut down would clear the main database again, perhaps after a
    // later world had filled it.
    if (_shut) return;
    _shut = true;
    // The objects go while the game state and content still exist, since their OnDestroy may use
    // both.
    HeadlessEngine::Shutdown();
    // The player record points into the content (its level curve): it goes before the content.
    ClearGameState();
    if (_options.navigation) engine::NavMesh::RemoveAllNavMeshData();
    if (_options.database == Database::Main) {
        _content->Clear();
        _content->ClearProblems();
    }
}

void HeadlessWorld::ClearGameState() {
    GameManager::ClearPlayerData();
    PoolGroupsManager::Clear();
    Utilitites::ClearCache();
    HordeSpawner::SelectedHorde = -1;
}

void HeadlessWorld::AddFile(const std::string& path, std::string text) { _content->AddMemoryFile(path, std::move(text)); }

// One line per problem; the text is empty when there are none, so a test can compare it directly
// and print it on failure.
std::string HeadlessWorld::Problems() const {
    std::string all;
    for (const auto& p : _content->Problems()) all += p.ToString() + "\n";
    return all;
}

const engine::Template* HeadlessWorld::LoadTemplate(const std::string& path) {
    return _content->Load<engine::Template>(path);
}

engine::GameObject* HeadlessWorld::Place(const std::string& path) {
    const engine::Template* tmpl = LoadTemplate(path);
    // A template that does not load gives null and leaves the scene as it was.
    return tmpl ? engine::Instantiate(Scene(), *tmpl) : nullptr;
}

engine::GameObject* HeadlessWorld::Place(const std::string& path, const glm::vec3& position, const glm::quat& rotation) {
    const engine::Template* tmpl = LoadTemplate(path);
    return tmpl ? engine::Instantiate(Scene(), *tmpl, position, rotation) : nullptr;
}

GameManager* HeadlessWorld::StartGameManager(const std::string& setupPath) {
    // One template per setup, named after it: a second world's manager never reuses another setup.
    const std::string path = "templates/headless_world/game_manager/" + setupPath;
    AddFile(path, R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": ")" + setupPath + R"("}]})");
    engine::GameObject* object = Place(path);
    // Null if the template did not load or the object has no GameManager.
    return object ? object->GetComponent<GameManager>() : nullptr;
}

engine::BoxCollider* HeadlessWorld::AddBox(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                                           int layer, engine::GameObject* parent) {
    engine::GameObject* o = Create(name, parent);
    o->SetLayer(layer);
    o->transform()->SetPosition(centre);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
}

bool HeadlessWorld::LoadScene(const std::string& name) {
    // The scenes are registered on the first load only, so files added with AddFile before that
    // call are already in the database.
    if (!_scenesRegistered) {
        engine::RegisterContentScenes(Scenes(), *_content);
        _scenesRegistered = true;
    }
    return Scenes().LoadSceneImmediate(name);
}

bool HeadlessWorld::BuildScene(const std::string& path) {
    const auto* asset = _content->Load<engine::SceneAsset>(path);
    if (!asset) return false;
    // The engine:: prefix is needed: a plain BuildScene would find this member function instead.
    engine::BuildScene(Scene(), *asset);
    return true;
}
