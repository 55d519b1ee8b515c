#pragma once
// SceneManager: builds scenes by name into the one live Scene.
//
// Scenes are built by loader functions registered by name (content scenes register themselves once
// content is loaded). LoadScene(name) takes effect at the end of the frame: every object of the
// current scene that is not persistent is destroyed (OnDisable, OnDestroy), then the loader builds
// the new content inside a construction batch, so its Awake/OnEnable calls run together in
// ExecutionOrder; Start runs in the next frame.
//
// Persistent objects: DontDestroyOnLoad(object) marks a ROOT object (and so everything under it) to
// survive loads. The live Scene itself is kept across loads, so persistent objects stay in it and
// scene queries keep finding them; only its name and non-persistent content change.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class SceneManager {
public:
    using Loader = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The manager of the running Engine (null when there is none).
    static SceneManager* Instance();

    // Registers (or replaces) the loader of scene `name`.
    void RegisterScene(std::string name, Loader loader);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;  // sorted

    // Requests a load at the end of the frame; a later request in the same frame replaces it.
    // An unknown name is reported as an error and nothing changes.
    void LoadScene(std::string_view name);
    // Loads at once (start-up, tools and tests; not from inside a frame's updates).
    // Returns false (and reports an error) for an unknown name.
    bool LoadSceneImmediate(std::string_view name);
    // The name of the load requested for the end of this frame ("" when none).
    const std::string& PendingLoad() const { return _pending; }
    // Carries out a pending load (the loop calls it at the end of the frame).
    void ProcessPendingLoad();

    // Keeps a root object across loads. A non-root object is refused with a warning.
    void DontDestroyOnLoad(GameObject* object);

    Scene& ActiveScene() { return *_scene; }
    const Scene& ActiveScene() const { return *_scene; }
    const std::string& ActiveSceneName() const { return _scene->Name(); }
    // How many loads were carried out.
    int LoadCount() const { return _loadCount; }

private:
    friend class Engine;
    std::unique_ptr<Scene> _scene;
    std::unordered_map<std::string, Loader> _loaders;
    std::string _pending;
    int _loadCount = 0;
    static SceneManager* _instance;
};

}  // namespace engine
