/*
 * Update advances each active state's time and fade and sums root travel, and Sample later blends
 * the active states into the bone and property tables and writes the result to the targets. States
 * refer to bones and properties by index into the shared _bones and _properties tables, which
 * BindBones builds on the first Sample after _bindingsDirty is set. Play, CrossFade and Stop
 * change states and _current without touching bones, so their effect shows at the next Sample.
 * _current is an index into _states and has to be corrected whenever an entry is erased.
 */
#include "engine/anim/clip_player.h"

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Transform::Find that steps over children waiting for their destruction, so that a model swapped
// in this frame is found instead of the one it replaces.
Transform* FindLiveBone(Transform* root, std::string_view path) {
    // An empty path gives null rather than the root itself, so callers that want the root for an
    // empty path handle that case themselves.
    if (!root || path.empty()) return nullptr;
    Transform* t = root;
    while (true) {
        // For "Hips/Spine" the first pass takes "Hips" and leaves "Spine". The second pass finds
        // no slash, so substr takes all that remains and the match is returned.
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        // The first live child with the name wins. There is no backtracking into a second sibling
        // of the same name if the rest of the path is missing below the first.
        for (Transform* c : t->Children())
            if (c->gameObject()->Name() == part && !c->gameObject()->IsPendingDestroy()) {
                next = c;
                break;
            }
        // An empty part, as in "Hips//Spine" or a trailing slash, fails the whole lookup even if a
        // child has an empty name.
        if (!next || part.empty()) return nullptr;
        if (slash == std::string_view::npos) return next;
        t = next;
        path.remove_prefix(slash + 1);
    }
}

// Root travel of `clip` between two positions of a state: whole cycles plus the change within.
glm::vec3 RootTravel(const AnimationClip& clip, bool loop, int cycles0, float time0, int cycles1,
                     float time1) {
    glm::vec3 d = clip.RootPositionAt(time1) - clip.RootPositionAt(time0);
    // After a wrap the plain difference points backwards, and the whole cycles correct it. With 2
    // units of even travel per 1 s cycle, going from 0.9 s to 0.1 s of the next cycle gives 0.2 -
    // 1.8 = -1.6, plus 2 = 0.4 units.
    if (loop && cycles1 != cycles0) d += clip.RootMotionPerCycle() * static_cast<float>(cycles1 - cycles0);
    return d;
}

}  // namespace

void ClipPlayer::ClipEntry::Fields(Binder& b) {
    b("name", name);
    b.RequireNotEmpty("name", name);
    b("clip", clip);
    b("speed", speed);
    b.RequireRange("speed", speed, 0.0f, 100.0f);
    b("wrapMode", wrapMode);
}

ClipPlayer::ClipPlayer() {
    SetUpdatePhases(UpdatePhase::Update | UpdatePhase::LateUpdate);
}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::Fields(Binder& b) {
    b("clips", _clips);
    b("defaultClip", _defaultClip);
    b("playAutomatically", _playAutomatically);
    b("defaultWrapMode", _defaultWrapMode);
    b("applyRootMotion", _applyRootMotion);
    b("unscaledTime", _unscaledTime);
}

// ---- clip table ----

int ClipPlayer::FindIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

// The state keeps a raw pointer to the clip, so the clip must outlive the state or be replaced
// first. The returned pointer stays valid as more clips are added, because the table holds
// unique_ptrs, and dies with RemoveClip or ClearClips.
ClipState* ClipPlayer::AddClip(const AnimationClip* clip, std::string_view name, float speed,
                               engine::WrapMode wrapMode) {
    const std::string where = gameObject() ? " on '" + gameObject()->Name() + "'" : std::string();
    if (!clip) {
        Log::Warning("ClipPlayer" + where + ": AddClip(\"" + std::string(name) + "\") without a clip");
        return nullptr;
    }
    if (name.empty()) {
        Log::Warning("ClipPlayer" + where + ": AddClip without a name");
        return nullptr;
    }
    ClipState* state = GetState(name);
    if (state) {
        // Registering the same clip again changes speed and wrap mode without disturbing the
        // playing time. A different clip has other tracks, so the state's bone indices no longer
        // fit and must be rebuilt.
        if (state->_clip != clip) {
            state->_clip = clip;
            state->Restart();
            _bindingsDirty = true;
        }
        state->SetSpeed(speed);
        state->_wrapMode = wrapMode;
    } else {
        // The constructor is private and open to ClipPlayer as a friend, which std::make_unique
        // could not use.
        _states.push_back(
            std::unique_ptr<ClipState>(new ClipState(std::string(name), clip, speed, wrapMode)));
        state = _states.back().get();
        _bindingsDirty = true;
    }
    // Needed on both paths: a new state has no resolved wrap mode yet, and an existing one may
    // just have been given another.
    state->ResolveWrap(_defaultWrapMode);
    return state;
}

void ClipPlayer::RemoveClip(std::string_view name) {
    const int i = FindIndex(name);
    if (i < 0) return;
    // The bindings stay valid, since the remaining states index the bone and property tables and
    // not _states.
    _states.erase(_states.begin() + i);
    if (_current == i) {
        _current = -1;
    } else if (_current > i) {
        // Entries behind the erased one move down by one: with state 3 current, removing state 1
        // leaves the same state at index 2.
        --_current;
    }
}

void ClipPlayer::ClearClips() {
    _states.clear();
    _current = -1;
    _bindingsDirty = true;
}

ClipState* ClipPlayer::GetState(std::string_view name) {
    const int i = FindIndex(name);
    return i >= 0 ? _states[static_cast<std::size_t>(i)].get() : nullptr;
}

const ClipState* ClipPlayer::GetState(std::string_view name) const {
    const int i = FindIndex(name);
    return i >= 0 ? _states[static_cast<std::size_t>(i)].get() : nullptr;
}

void ClipPlayer::SetDefaultWrapMode(engine::WrapMode mode) {
    _defaultWrapMode = mode;
    // Each state caches its effective wrap mode, so a new default has to be resolved into all of
    // them.
    for (auto& s : _states) s->ResolveWrap(mode);
}

// ---- playing ----

void ClipPlayer::StartState(ClipState& state) {
    if (!state._active) {
        state.Restart();
        state._weight = 0.0f;
    } else if (state.IsFinished()) {
        state.Restart();
    }
    state._active = true;
}

// Leaves _current alone, so callers that stop the current state must also reset or reassign it. No
// bones are settled here, which is why the pose remains after a stop.
void ClipPlayer::StopState(ClipState& state) {
    state._active = false;
    state._weight = 0.0f;
    state._fading = false;
    state.Restart();
}

bool ClipPlayer::Play(std::string_view name) {
    const int index = FindIndex(name);
    if (index < 0) return false;
    // The other states are cut off without a fade. The name was checked before this loop, so an
    // unknown name stops nothing.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (static_cast<int>(i) != index && _states[i]->_active) StopState(*_states[i]);
    ClipState& s = *_states[static_cast<std::size_t>(index)];
    StartState(s);
    s.FadeTo(1.0f, 0.0f);
    _current = index;
    return true;
}

bool ClipPlayer::CrossFade(std::string_view name, float seconds) {
    // Written as a negation so that NaN, like zero and negative times, goes to Play.
    if (!(seconds > 0.0f)) return Play(name);
    const int index = FindIndex(name);
    if (index < 0) return false;
    ClipState& s = *_states[static_cast<std::size_t>(index)];
    StartState(s);
    s.FadeTo(1.0f, seconds);
    for (std::size_t i = 0; i < _states.size(); ++i) {
        ClipState& other = *_states[i];
        if (static_cast<int>(i) == index || !other._active) continue;
        // A state without weight contributes nothing to the pose and has nothing to fade, for
        // instance one that was cross-faded to and replaced before an Update advanced its fade.
        if (other._weight <= 0.0f) {
            StopState(other);
        } else {
            other.FadeTo(0.0f, seconds);
        }
    }
    _current = index;
    return true;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return _current >= 0 && _states[static_cast<std::size_t>(_current)]->Name() == name;
}

ClipState* ClipPlayer::CurrentClip() {
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].get() : nullptr;
}

const ClipState* ClipPlayer::CurrentClip() const {
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].get() : nullptr;
}

// The view points into the state's own name, so it must not be kept beyond the removal of that
// state.
std::string_view ClipPlayer::CurrentClipName() const {
    const ClipState* s = CurrentClip();
    return s ? std::string_view(s->Name()) : std::string_view();
}

void ClipPlayer::Stop() {
    for (auto& s : _states) StopState(*s);
    _current = -1;
}

void ClipPlayer::Stop(std::string_view name) {
    const int index = FindIndex(name);
    if (index < 0) return;
    StopState(*_states[static_cast<std::size_t>(index)]);
    if (_current == index) _current = -1;
}

void ClipPlayer::SetSpeed(float speed) {
    // NaN fails the comparison and so ends up as 0.
    _speed = speed > 0.0f ? speed : 0.0f;
}

void ClipPlayer::Update(float dt) {
    // Rejects zero, negative and NaN steps, so neither times nor fades move on them.
    if (!(dt > 0.0f)) return;
    glm::vec3 travel(0.0f);
    for (auto& owned : _states) {
        ClipState& s = *owned;
        if (!s._active) continue;
        // At speed 0 the delta is 0 and the time stands still, but the fade below still advances
        // by dt.
        const double delta = static_cast<double>(dt) * s._speed * _speed;
        const AnimationClip* clip = s._clip;
        if (_applyRootMotion && clip && clip->HasRootMotion() && delta > 0.0) {
            // Cycle and time must be read before Advance, because the travel is the difference
            // between the two positions.
            const int cycles0 = s.CycleCount();
            const float time0 = s.Time();
            s.Advance(delta);
            // The weight is the one from before this step's fade, so a state just started by a
            // cross-fade from weight 0 adds no travel in its first step.
            travel += s._weight * RootTravel(*clip, s._effectiveWrap == engine::WrapMode::Loop, cycles0,
                                             time0, s.CycleCount(), s.Time());
        } else {
            s.Advance(delta);
        }
        if (s._fading) {
            s.AdvanceFade(dt);
            // A fade that ended at full weight leaves the state playing; one that ended at 0
            // retires it and asks for its bones to return to rest.
            if (!s._fading && s._weight <= 0.0f) {
                SettleBones(s);
                StopState(s);
            }
        }
    }
    // Travel is converted with the orientation of this step before it is summed, so turning the
    // object later does not bend travel already collected.
    if (travel != glm::vec3(0.0f)) _rootMotion += transform() ? transform()->TransformVector(travel) : travel;
}

glm::vec3 ClipPlayer::ConsumeRootMotion() {
    const glm::vec3 out = _rootMotion;
    _rootMotion = glm::vec3(0.0f);
    return out;
}

void ClipPlayer::SetApplyRootMotion(bool apply) {
    _applyRootMotion = apply;
}

// ---- bones ----

void ClipPlayer::SettleBones(const ClipState& state) {
    // With dirty bindings the stored indices may belong to another clip or an older table, so they
    // must not be used.
    if (_bindingsDirty || !state._clip) return;
    const auto tracks = state._clip->Tracks();
    for (std::size_t i = 0; i < tracks.size() && i < state._trackBones.size(); ++i) {
        const int b = state._trackBones[i];
        if (b < 0) continue;
        // Flags are merged with or, because several states can finish fading before the next
        // Sample and may cover different channels of one bone.
        _bones[static_cast<std::size_t>(b)].settleRotation |= tracks[i].HasRotation();
        _bones[static_cast<std::size_t>(b)].settlePosition |= tracks[i].HasPosition();
    }
    // Without extraction the travel was displayed as an offset on the root bone, so that bone's
    // position needs resetting even if no track moves it.
    if (!_applyRootMotion && state._clip->HasRootMotion() && state._rootBone >= 0)
        _bones[static_cast<std::size_t>(state._rootBone)].settlePosition = true;
    for (const int p : state._trackProperties)
        if (p >= 0) _properties[static_cast<std::size_t>(p)].settle = true;
}

// Detects destroyed targets among those that were bound. A path that found nothing has no entry
// here, so an object that appears later is not noticed without Rebind().
bool ClipPlayer::BonesAlive() const {
    for (const Bone& bone : _bones)
        if (!bone.transform.Get()) return false;
    for (const Property& p : _properties)
        if (!p.target.Get()) return false;
    return true;
}

int ClipPlayer::BindPath(const std::string& path, std::vector<Bone>& previous) {
    // States that animate the same path share one entry, which is what lets Sample blend them. An
    // index is returned because the vector may reallocate as it grows.
    for (std::size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].path == path) return static_cast<int>(i);
    Transform* t = FindLiveBone(transform(), path);
    if (!t) return -1;
    Bone bone;
    bone.path = path;
    bone.transform = t;
    bone.restPosition = t->LocalPosition();
    bone.restRotation = t->LocalRotation();
    for (const Bone& old : previous)  // a bone bound before keeps its rest pose
        if (old.transform == bone.transform) {
            bone.restPosition = old.restPosition;
            bone.restRotation = old.restRotation;
            break;
        }
    _bones.push_back(std::move(bone));
    return static_cast<int>(_bones.size()) - 1;
}

int ClipPlayer::BindProperty(const PropertyTrack& track, std::vector<Property>& previous) {
    // The key is channel plus path, since one object can have several animated channels that blend
    // separately.
    for (std::size_t i = 0; i < _properties.size(); ++i)
        if (_properties[i].channel == track.channel && _properties[i].path == track.path) return static_cast<int>(i);
    Transform* t = track.path.empty() ? transform() : FindLiveBone(transform(), track.path);
    if (!t) return -1;
    Property p;
    p.path = track.path;
    p.channel = track.channel;
    Component* target = nullptr;
    // No entry is made when the object has nothing that can take the channel, and Sample skips the
    // -1.
    if (!FindChannelTarget(track.channel, *t->gameObject(), p.binding, target)) return -1;
    p.target = target;
    p.rest = p.binding.get(*target);
    for (const Property& old : previous)  // a property bound before keeps its rest value
        if (old.target == p.target && old.channel == p.channel) {
            p.rest = old.rest;
            break;
        }
    _properties.push_back(std::move(p));
    return static_cast<int>(_properties.size()) - 1;
}

void ClipPlayer::BindBones() {
    std::vector<Bone> previous;
    // The old tables are kept aside until the end so that the bind functions can carry rest values
    // over to the new entries.
    previous.swap(_bones);
    std::vector<Property> previousProperties;
    previousProperties.swap(_properties);
    for (auto& owned : _states) {
        ClipState& s = *owned;
        s._trackBones.clear();
        s._rootBone = -1;
        if (!s._clip) continue;
        // One index is pushed per track, -1 included, so that position i in _trackBones matches
        // track i of the clip.
        for (const BoneTrack& track : s._clip->Tracks())
            s._trackBones.push_back(BindPath(track.path, previous));
        if (!s._clip->RootBone().empty()) s._rootBone = BindPath(s._clip->RootBone(), previous);
        s._trackProperties.clear();
        for (const PropertyTrack& track : s._clip->Properties())
            s._trackProperties.push_back(BindProperty(track, previousProperties));
    }
    _bindingsDirty = false;
}

void ClipPlayer::Sample() {
    if (!gameObject()) return;
    if (_bindingsDirty || !BonesAlive()) BindBones();
    // The rotation itself is not reset, because the first contribution of a Sample overwrites it
    // when rotationWeight is 0.
    for (Bone& bone : _bones) {
        bone.rotationWeight = 0.0f;
        bone.positionWeight = 0.0f;
        bone.position = glm::vec3(0.0f);
        bone.offset = glm::vec3(0.0f);
        bone.hasOffset = false;
    }
    for (Property& p : _properties) {
        p.value = glm::vec4(0.0f);
        p.weight = 0.0f;
    }
    for (const auto& owned : _states) {
        const ClipState& s = *owned;
        if (!s._active || !(s._weight > 0.0f) || !s._clip) continue;
        const AnimationClip& clip = *s._clip;
        const float t = s.Time();
        const float w = s._weight;
        const auto tracks = clip.Tracks();
        for (std::size_t i = 0; i < tracks.size() && i < s._trackBones.size(); ++i) {
            const int b = s._trackBones[i];
            if (b < 0) continue;
            Bone& bone = _bones[static_cast<std::size_t>(b)];
            const BoneTrack& track = tracks[i];
            if (track.HasRotation()) {
                const glm::quat q = track.RotationAt(t, bone.restRotation);
                if (bone.rotationWeight <= 0.0f) {
                    bone.rotation = q;
                } else {
                    // Running weighted average: the new share is its weight over the total so far.
                    // Weights 0.5, 0.25 and 0.25 give factors of 0.25 / 0.75 = 1/3 for the second
                    // state and 0.25 / 1 for the third.
                    bone.rotation = math::Slerp(bone.rotation, q, w / (bone.rotationWeight + w));
                }
                bone.rotationWeight += w;
            }
            if (track.HasPosition()) {
                bone.position += w * track.PositionAt(t, bone.restPosition);
                bone.positionWeight += w;
            }
        }
        if (!_applyRootMotion && clip.HasRootMotion() && s._rootBone >= 0) {
            Bone& bone = _bones[static_cast<std::size_t>(s._rootBone)];
            // Measured from the clip's start, so a root that starts away from the origin adds no
            // offset at time 0.
            bone.offset += w * (clip.RootPositionAt(t) - clip.RootPositionAt(0.0f));
            bone.hasOffset = true;
        }
        const auto properties = clip.Properties();
        for (std::size_t i = 0; i < properties.size() && i < s._trackProperties.size(); ++i) {
            const int pi = s._trackProperties[i];
            if (pi < 0) continue;
            Property& p = _properties[static_cast<std::size_t>(pi)];
            p.value += w * properties[i].ValueAt(t, p.rest);
            p.weight += w;
        }
    }
    for (Bone& bone : _bones) {
        Transform* t = bone.transform.Get();
        if (!t) continue;
        if (bone.rotationWeight > 0.0f) {
            // The missing weight goes to the rest rotation: at a total of 0.25 the bone is a
            // quarter of the way from rest to the blended rotation.
            const glm::quat q = bone.rotationWeight < 1.0f
                                    ? math::Slerp(bone.restRotation, bone.rotation, bone.rotationWeight)
                                    : bone.rotation;
            t->SetLocalRotation(q);
        } else if (bone.settleRotation) {
            t->SetLocalRotation(bone.restRotation);
        }
        if (bone.positionWeight > 0.0f || bone.hasOffset) {
            // The position is a weighted sum. At a total of 0.6 it is filled up with 0.4 of the
            // rest position; from 1 upwards it is divided by the total. A bone with just an offset
            // has weight 0 and gets the rest position plus the offset.
            glm::vec3 p = bone.positionWeight >= 1.0f
                              ? bone.position / bone.positionWeight
                              : bone.position + bone.restPosition * (1.0f - bone.positionWeight);
            t->SetLocalPosition(p + bone.offset);
        } else if (bone.settlePosition) {
            t->SetLocalPosition(bone.restPosition);
        }
        // Settling happens once. Afterwards an unanimated bone is left alone, so other code can
        // move it.
        bone.settleRotation = false;
        bone.settlePosition = false;
    }
    for (Property& p : _properties) {
        Component* target = p.target.Get();
        if (!target) continue;
        if (p.weight > 0.0f) {
            // Same rule as for positions: the rest value fills a total below 1, and a larger total
            // is normalised.
            p.binding.set(*target, p.weight >= 1.0f ? p.value / p.weight : p.value + p.rest * (1.0f - p.weight));
        } else if (p.settle) {
            p.binding.set(*target, p.rest);
        }
        p.settle = false;
    }
}

// ---- lifecycle ----

void ClipPlayer::Awake() {
    for (const ClipEntry& entry : _clips) {
        // A state that already has the name is kept, so one registered before Awake beats the
        // authored entry, and of two authored entries with one name the first loaded one counts.
        if (HasClip(entry.name)) continue;
        if (!entry.clip.Get()) {
            Log::Warning("ClipPlayer on '" + gameObject()->Name() + "': clip \"" + entry.name + "\" (" +
                         (entry.clip.Empty() ? std::string("no path") : entry.clip.Path()) +
                         ") is not loaded");
            continue;
        }
        AddClip(entry.clip.Get(), entry.name, entry.speed, entry.wrapMode);
    }
}

void ClipPlayer::OnEnable() {
    Rebind();
    // A player enabled again with a state still current continues that state instead of starting
    // the default. Play needs the state in the table already, and an unknown default name leaves
    // nothing current.
    if (_playAutomatically && _current < 0 && !_defaultClip.empty()) Play(_defaultClip);
}

void ClipPlayer::Update() {
    Update(_unscaledTime ? engine::Time::UnscaledDelta() : engine::Time::Delta());
}

void ClipPlayer::LateUpdate() {
    Sample();
}

}  // namespace engine
