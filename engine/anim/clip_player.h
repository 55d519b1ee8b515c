#pragma once
// ClipPlayer: plays named animation clips on the bones below its object, with cross-fades.
//
// States. Clips are registered under names (AddClip); a name is a state with its own speed, wrap
// mode and time (see engine/anim/clip_state.h). At most one state is CURRENT: the one last started
// with Play or CrossFade.
//  - Play(name): the state becomes current at full weight at once; every other state stops.
//  - CrossFade(name, seconds): the state becomes current AT ONCE (CurrentClip(), IsPlaying and
//    NormalizedTime report it from this call on) while its weight rises to 1 over `seconds` and
//    every other active state fades out over the same time. 0 seconds is Play.
//  - Starting a state that is already current continues it, unless it is a non-looping state that
//    has reached its end, which starts again from 0. A state that was fading out continues from its
//    time. A stopped state starts from 0.
//  - IsPlaying(name): the state is the current one (a state fading out does not count). A held
//    non-looping state at its end is still current, with NormalizedTime() exactly 1.
//  - Stop() stops every state (times back to 0; nothing is current); the bones keep their pose.
//
// Speed. The effective speed of a state is its own speed times the player's speed. SetSpeed,
// Pause (speed 0) and RestoreSpeed (speed 1) act on the player's speed; fades run on the frame
// time whatever the speeds.
//
// Time. Update(dt) advances every active state and the fades. The engine calls it every frame in
// its Update phase with the scaled frame time (Time::Delta()), or with the unscaled frame time when
// "unscaledTime" is set (menus that animate during a pause); tests and tools may call it directly.
// Sample() writes the blended pose onto the bones; the engine calls it in LateUpdate.
//
// Bones. A track's bone is found by its path below this object ("Hips/Spine/Chest"); lookups are
// cached. The cache is rebuilt when the player is enabled, by Rebind(), and on its own when a bound
// bone has been destroyed; call Rebind() after moving bones in or out of the hierarchy otherwise.
// Missing bones are skipped. While states blend, a bone takes the weighted pose of the states that
// animate it, with whatever weight is left (when the weights add up to less than 1) going to the
// pose the bone had when it was first bound (its rest pose), so a bone that only the outgoing state
// of a cross-fade animates eases back to its rest pose. Otherwise channels no active state animates
// are left alone (after Play or Stop the bones keep the pose they had).
//
// Properties. A clip's property tracks (interface alpha, colour, anchored position, scale: see
// engine/anim/clip_channels.h) are bound like bones — by path, an empty path being this object —
// and blend the same way: weighted by the states that animate them, the rest going to the value
// the property had when first bound; after Play or Stop they keep their value.
//
// Root motion. With "applyRootMotion" (the default) the root travel of the playing clips (see
// AnimationClip) is extracted: it is converted to world space with this object's transform as the
// states advance, summed until ConsumeRootMotion() reads it, and not shown on the root bone, so the
// game's movement can apply it per physics step. Without it, the travel shows on the root bone and
// nothing is summed.
//
// Authored fields: "clips" ([{"name", "clip" (content path), "speed", "wrapMode"}]), "defaultClip"
// (played when the player is enabled with nothing current, if "playAutomatically"),
// "playAutomatically" (default true), "defaultWrapMode" (for states and clips whose wrap mode is
// Default), "applyRootMotion" (default true), "unscaledTime" (default false).
//
// Update and Sample allocate nothing once the bones are bound.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/clip_channels.h"
#include "engine/anim/clip_state.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/wrap_mode.h"

namespace engine {

class AnimationClip;
struct PropertyTrack;

class ClipPlayer final : public Component {
    QUILLO_COMPONENT(ClipPlayer)

public:
    ClipPlayer();
    ~ClipPlayer() override;
    void Fields(Binder& b) override;

    // ---- clip table ----

    // Registers `clip` under `name`. An existing state of that name gets the new clip, speed and
    // wrap mode (its time restarts when the clip changes). A null clip or an empty name is refused
    // with a warning. Returns the state. [Limit: speed >= 0]
    ClipState* AddClip(const AnimationClip* clip, std::string_view name, float speed = 1.0f,
                       engine::WrapMode wrapMode = engine::WrapMode::Default);
    // Removes the state (no-op when absent); when it was current, nothing is current.
    void RemoveClip(std::string_view name);
    void ClearClips();
    bool HasClip(std::string_view name) const { return FindIndex(name) >= 0; }
    ClipState* GetState(std::string_view name);
    const ClipState* GetState(std::string_view name) const;
    std::size_t StateCount() const { return _states.size(); }

    // Wrap mode for states whose own and clip's wrap modes are Default (Default: Once).
    engine::WrapMode DefaultWrapMode() const { return _defaultWrapMode; }
    void SetDefaultWrapMode(engine::WrapMode mode);
    // The state played when the player is enabled with nothing current (empty: none).
    const std::string& DefaultClip() const { return _defaultClip; }
    void SetDefaultClip(std::string name) { _defaultClip = std::move(name); }

    // ---- playing ----

    // False (and nothing changes) when no state has that name.
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float seconds);  // [Units: s] [Limit: >= 0]
    bool IsPlaying(std::string_view name) const;
    // The current state, or null.
    ClipState* CurrentClip();
    const ClipState* CurrentClip() const;
    // Name of the current state, empty when none.
    std::string_view CurrentClipName() const;
    void Stop();
    void Stop(std::string_view name);

    // Player speed (multiplies every state's speed). [Limit: >= 0; negatives and NaN count as 0]
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    void Pause() { _speed = 0.0f; }
    void RestoreSpeed() { _speed = 1.0f; }

    // Advances the states and the fades by `dt` seconds of frame time. [Units: s] [Limit: >= 0]
    void Update(float dt);
    // Writes the blended pose of the active states onto the bones.
    void Sample();
    // Drops the bone cache; the next Sample looks the bones up again.
    void Rebind() { _bindingsDirty = true; }

    // ---- root motion ----
    bool ApplyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool apply);
    // World-space root travel summed since the last call; resets the sum. [Units: world units]
    glm::vec3 ConsumeRootMotion();
    // The sum without resetting it.
    const glm::vec3& PendingRootMotion() const { return _rootMotion; }

    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct ClipEntry {
        std::string name;
        AssetRef<AnimationClip> clip;
        float speed = 1.0f;
        engine::WrapMode wrapMode = engine::WrapMode::Default;
        void Fields(Binder& b);
    };
    struct Bone {
        std::string path;
        Handle<Transform> transform;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // blend accumulators of the current Sample
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float rotationWeight = 0.0f;
        glm::vec3 position{0.0f};
        float positionWeight = 0.0f;
        glm::vec3 offset{0.0f};  // root travel shown on the bone
        bool hasOffset = false;
        // A state that animated the bone has faded out: back to rest unless another state animates it.
        bool settleRotation = false;
        bool settlePosition = false;
    };
    struct Property {
        std::string path;
        ClipChannel channel = ClipChannel::Alpha;
        Handle<Component> target;
        ChannelBinding binding;
        glm::vec4 rest{0.0f};
        glm::vec4 value{0.0f};  // blend accumulator of the current Sample
        float weight = 0.0f;
        bool settle = false;
    };

    int FindIndex(std::string_view name) const;
    void StartState(ClipState& state);
    void StopState(ClipState& state);
    void SettleBones(const ClipState& state);
    bool BonesAlive() const;
    void BindBones();
    int BindPath(const std::string& path, std::vector<Bone>& previous);
    int BindProperty(const PropertyTrack& track, std::vector<Property>& previous);

    std::vector<std::unique_ptr<ClipState>> _states;
    int _current = -1;
    float _speed = 1.0f;

    // authored
    std::vector<ClipEntry> _clips;
    std::string _defaultClip;
    bool _playAutomatically = true;
    engine::WrapMode _defaultWrapMode = engine::WrapMode::Default;
    bool _applyRootMotion = true;
    bool _unscaledTime = false;

    std::vector<Bone> _bones;
    std::vector<Property> _properties;
    bool _bindingsDirty = true;
    glm::vec3 _rootMotion{0.0f};
};

}  // namespace engine
