#pragma once
// ClipChannel: a property of an object, other than a bone's pose, that an animation clip can
// animate — how interface panels, popups, banners and flashes show, hide and fade.
//
//   channel            values          what it drives on the object at the track's path
//   "alpha"            [a]             a CanvasGroup's alpha, else the first Graphic's colour alpha
//   "color"            [r, g, b, a]    the first Graphic's colour (Image, Text)
//   "anchoredPosition" [x, y]          the RectTransform's anchored position (canvas units)
//   "scale"            [x, y, z]       the Transform's local scale
//
// "scale" is built in. The other channels reach components of the interface layer, which
// installs them (RegisterChannelBinding, done by engine::RegisterUiComponents), so animation does
// not depend on the interface. A channel with no binding, or an object without a matching
// component, is skipped like a missing bone.
//
// Bindings are looked up when a ClipPlayer binds its tracks, never while it samples, so sampling
// stays free of lookups and allocations. Several bindings may serve one channel: the first,
// in registration order, that finds a component on the object wins.
#include <span>

#include <glm/vec4.hpp>

namespace engine {

class Component;
class GameObject;

enum class ClipChannel { Alpha = 0, Color = 1, AnchoredPosition = 2, Scale = 3 };

inline std::span<const char* const> EnumNames(ClipChannel*) {
    static constexpr const char* names[] = {"alpha", "color", "anchoredPosition", "scale"};
    return names;
}

// Number of values a key of `channel` carries (1..4).
int ChannelWidth(ClipChannel channel);

// How a channel reaches one kind of component. Values travel as vec4 (unused components 0).
struct ChannelBinding {
    // The component on `object` this binding drives, or null.
    Component* (*find)(GameObject& object) = nullptr;
    glm::vec4 (*get)(const Component& target) = nullptr;
    void (*set)(Component& target, const glm::vec4& value) = nullptr;
};

// Adds a binding for `channel` (after those already there). Registering the same `find` again
// for the same channel does nothing, so registration may run more than once.
void RegisterChannelBinding(ClipChannel channel, const ChannelBinding& binding);

// The binding and component that drive `channel` on `object`; false when none does.
bool FindChannelTarget(ClipChannel channel, GameObject& object, ChannelBinding& binding, Component*& target);

}  // namespace engine
