/*
 * Maps names to loader functions and uses them to rebuild the content of one live Scene. LoadScene
 * just checks and records a name; ProcessPendingLoad later passes it to LoadSceneImmediate, which
 * empties the scene and runs the loader. DontDestroyOnLoad sets the flag that lets a root outlast
 * that emptying.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

SceneManager* SceneManager::_instance = nullptr;

SceneManager::SceneManager() : _scene(std::make_unique<Scene>()) { _scene->_manager = this; }

SceneManager::~SceneManager() {
    if (_instance == this) _instance = nullptr;
    // Reset by hand while the other members still exist: _scene is declared first, so implicit
    // destruction would run OnDestroy handlers after _loaders and _pending were gone.
    _scene.reset();
}

SceneManager* SceneManager::Instance() { return _instance; }

void SceneManager::RegisterScene(std::string name, Loader loader) { _loaders[std::move(name)] = std::move(loader); }

bool SceneManager::HasScene(std::string_view name) const { return _loaders.count(std::string(name)) != 0; }

std::vector<std::string> SceneManager::SceneNames() const {
    std::vector<std::string> names;
    names.reserve(_loaders.size());
    for (const auto& [name, loader] : _loaders) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named '" + std::string(name) + "'");
        return;
    }
    _pending = std::string(name);
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
    auto it = _loaders.find(std::string(name));
    if (it == _loaders.end()) {
        Log::Error("SceneManager: no scene named '" + std::string(name) + "'");
        return false;
    }
    // Cleared before any handler or loader runs, so a LoadScene call made by one of them stays
    // pending.
    _pending.clear();
    // Copy the loader: a loader may register scenes (and so rehash the table).
    const Loader loader = it->second;
    Scene& scene = *_scene;
    // Goes first so that objects already marked under a persistent root are destroyed too; the
    // next call keeps those roots.
    scene.ProcessPendingDestroys();
    scene.DestroyAllImmediate(true);
    scene.SetName(std::string(name));
    {
        Scene::Construction batch(scene);
        if (loader) loader(scene);
    }
    ++_loadCount;
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (_pending.empty()) return;
    // Moved to a local because LoadSceneImmediate takes a view and clears _pending before its last
    // use of the name.
    const std::string name = std::move(_pending);
    _pending.clear();
    LoadSceneImmediate(name);
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->Scene() != _scene.get()) return;
    if (object->transform()->Parent()) {
        Log::Warning("DontDestroyOnLoad: '" + object->Name() + "' is not a root object; it is not kept");
        return;
    }
    object->_persistent = true;
}

}  // namespace engine
