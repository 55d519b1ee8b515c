/*
 * Turns the hero's entry into a trigger into a scene change, directly or after a question. Both
 * routes end in LoadScene, while Cancel only undoes the pause; two flags, one for an open question
 * and one for a requested load, keep further entries out. Separately, a content check compares the
 * authored scene names in loaded templates with the scenes that exist, using the file and pointer
 * remembered while reading.
 */
#include "game/world/scene_loader.h"

#include <filesystem>
#include <functional>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/assets/json_binder.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/world/world_ui.h"

void SceneLoader::Fields(engine::Binder& b) {
    b("_sceneName", _sceneName);
    b("_confirmation", _confirmation);
    b("_confirmationMessage", _confirmationMessage);
    if (!b.Reading()) return;
    b.RequireNotEmpty("_sceneName", _sceneName);
    if (_confirmation && _confirmationMessage.empty())
        b.Problem("_confirmationMessage", "is the question asked before the scene changes (\"_confirmation\" is on)");
    // Only a JSON reader knows its file and position. After any other reader both strings stay
    // empty, and CheckSceneNames reports against the template's path instead.
    if (auto* reader = dynamic_cast<engine::JsonReader*>(&b)) {
        _authoredFile = reader->File();
        _authoredPointer = reader->CurrentPointer() + "/_sceneName";
    }
}

void SceneLoader::Methods(engine::MethodList& m) {
    m("LoadScene", &SceneLoader::LoadScene);
    m("Cancel", &SceneLoader::Cancel);
}

void SceneLoader::OnTriggerEnter(engine::Component* other) {
    if (!other || _asking || _loading) return;
    GameManager* game = GameManager::Instance();
    const Character* hero = game ? game->Player() : nullptr;
    if (!hero || hero->IsDead() || other != static_cast<const engine::Component*>(hero->CharacterCollider())) return;
    if (!_confirmation) {
        LoadScene();
        return;
    }
    // The pause and the flag are set before the offer is shown, so an answer given during the call
    // still finds them and can undo them.
    const bool canAsk = WorldUi::CanAsk();
    if (canAsk) {
        _asking = true;
        game->Pause(true);
    }
    WorldUi::ShowOffer(_confirmationMessage, [this] { LoadScene(); }, [this] { Cancel(); }, nullptr);
}

void SceneLoader::LoadScene() {
    _asking = false;
    if (GameManager* game = GameManager::Instance(); game && game->GamePaused()) game->Pause(false);
    engine::SceneManager* scenes = gameObject()->Scene()->Manager();
    if (!scenes) scenes = engine::SceneManager::Instance();
    // Leaving here keeps _loading false, so a later entry can try again.
    if (!scenes || !scenes->HasScene(_sceneName)) {
        engine::Log::Error("SceneLoader '" + gameObject()->Name() + "': the game has no scene '" + _sceneName + "'");
        return;
    }
    // Nothing in this class clears the flag again, so from here on the volume ignores every entry.
    _loading = true;
    scenes->LoadScene(_sceneName);
}

void SceneLoader::Cancel() {
    _asking = false;
    if (GameManager* game = GameManager::Instance()) game->Pause(false);
}

void SceneLoader::CheckSceneNames(engine::AssetDatabase& db) {
    std::set<std::string> scenes;
    // With the error code, a scenes folder that cannot be opened gives an empty listing instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(db.Root() / "scenes", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") scenes.insert(entry.path().stem().string());
    // The folder listing is not recursive, so loaded scenes add theirs by file stem:
    // scenes/a/b.json counts as "b" once loaded. The set must be complete before the templates are
    // checked.
    db.ForEachLoaded<engine::SceneAsset>([&](const std::string& path, const engine::SceneAsset&) {
        scenes.insert(std::filesystem::path(path).stem().string());
    });
    db.ForEachLoaded<engine::Template>([&](const std::string& path, const engine::Template& t) {
        // A std::function, because the lambda has to call itself for the child nodes.
        std::function<void(const engine::Template::Node&)> visit = [&](const engine::Template::Node& node) {
            for (const auto& component : node.components) {
                const auto* loader = dynamic_cast<const SceneLoader*>(component.get());
                // An empty name is skipped because Fields already reports it.
                if (!loader || loader->_sceneName.empty() || scenes.count(loader->_sceneName)) continue;
                const bool here = !loader->_authoredFile.empty();
                db.AddProblem(here ? loader->_authoredFile : path, here ? loader->_authoredPointer : "",
                              "no scene named '" + loader->_sceneName + "' (no scenes/" + loader->_sceneName +
                                  ".json)");
            }
            for (const auto& child : node.children) visit(child);
        };
        visit(t.Root());
    });
}
