#pragma once
// Highlights: animated frames laid over interface elements and markers placed on scene objects,
// to draw the player's eye (the tutorial uses them).
//
// HighlightManager (scene singleton: the first one is Instance(); a later one logs "Multiple
// highlight managers active" and stays unregistered)
//  - Two pools of inactive instances: interface frames, copies of "UIHighlight", and scene
//    markers, copies of "sceneHighlight". A pool that runs dry gets a new copy of its template,
//    made beside it (under the template's parent); the last free instance is reused first.
//  - HighlightUIElement(rect, infinite, lifetime) lays a frame over `rect`: centred on it, sized
//    to its extent × "uiSizeMultiplier"², moved under the target's parent when that parent is
//    active (the frame is anchored at its parent's centre, and sized in its parent's units). HighlightSceneObject(object, infinite, lifetime) puts a marker at the object.
//    Both return an id; ids grow from 1 and are never reused.
//  - Every frame (late, after everything moved) each highlight is glued to its target again
//    (position, and size for frames); a timed one loses the scaled frame time and is removed
//    once its time drops below 0; one whose target is gone is removed. A removed highlight's
//    instance goes back under its template's parent, inactive, into its pool.
//  - DeactivateHighlight(id) removes a highlight now; unknown or already removed ids do nothing.
//  - Test(): a 5 s frame over "testObject".
//
// HighlightUIHelper (on the frame template): every frame it sets "rect"'s lower-left offsets to
// ("offsetMinMax" x, y) and its upper-right ones to (z, w), so the frame keeps its margin around
// the target whatever its animation does to it.
// Event methods: HighlightManager "Test", "DeactivateHighlight" (int).
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/rect_transform.h"

class HighlightManager : public engine::Component {
    QUILLO_COMPONENT(HighlightManager)

public:
    // Which pool a highlight comes from and returns to.
    enum class Pool { UI, Scene };

    struct HighlightData {
        int id = 0;
        engine::Handle<engine::GameObject> anim;  // the instance
        Pool pool = Pool::UI;
        bool infinite = false;
        float remainingTime = 0.0f;  // [Units: s]
        bool follow = true;
        engine::Handle<engine::GameObject> followTarget;
        engine::Handle<engine::RectTransform> followTargetRect;  // frames only
        engine::Handle<engine::RectTransform> rect;              // the instance's own (frames only)
    };

    HighlightManager();
    ~HighlightManager() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // The registered manager, or null.
    static HighlightManager* Instance();

    int HighlightUIElement(engine::RectTransform* target, bool infinite, float lifetime);
    int HighlightSceneObject(engine::GameObject* target, bool infinite, float lifetime);
    void DeactivateHighlight(int id);
    void Test();

    // ---- state (tests, tools) ----
    const std::vector<HighlightData>& ActiveHighlights() const { return _activeHighlights; }
    const HighlightData* Find(int id) const;
    std::size_t FreeInstances(Pool pool) const { return PoolOf(pool).size(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<engine::Handle<engine::GameObject>>& PoolOf(Pool pool) {
        return pool == Pool::UI ? _uiPool : _scenePool;
    }
    const std::vector<engine::Handle<engine::GameObject>>& PoolOf(Pool pool) const {
        return pool == Pool::UI ? _uiPool : _scenePool;
    }
    engine::GameObject* Preset(Pool pool) const { return pool == Pool::UI ? UIHighlight.Get() : sceneHighlight.Get(); }
    engine::GameObject* Take(Pool pool);
    void Release(HighlightData& data);
    void FitToTarget(HighlightData& data) const;

    engine::ObjectRef<engine::GameObject> UIHighlight;
    engine::ObjectRef<engine::GameObject> sceneHighlight;
    float uiSizeMultiplier = 1.0f;
    engine::ObjectRef<engine::GameObject> testObject;

    // Run state.
    std::vector<engine::Handle<engine::GameObject>> _uiPool, _scenePool;
    std::vector<HighlightData> _activeHighlights;
    std::vector<int> _toDelete;
    int _currentID = 0;
};

class HighlightUIHelper : public engine::Component {
    QUILLO_COMPONENT(HighlightUIHelper)

public:
    HighlightUIHelper();
    void Fields(engine::Binder& b) override;
    // After the manager has fitted the frame.
    int ExecutionOrder() const override { return 100; }

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();

    glm::vec4 offsetMinMax{0.0f};
    engine::ObjectRef<engine::RectTransform> rect;
};
