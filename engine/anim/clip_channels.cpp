/*
 * Keeps, per channel, an ordered list of function triples that find, read and write a component,
 * so clips can drive component types this code does not know. Registration appends to a list, and
 * lookup walks it until a binding finds its component on the object.
 */
#include "engine/anim/clip_channels.h"

#include <array>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Must equal the number of ClipChannel values, which index the array directly.
constexpr std::size_t kChannels = 4;

// Built on first call, so registration works however early it happens, and the built-in scale
// binding always precedes added ones.
std::array<std::vector<ChannelBinding>, kChannels>& Bindings() {
    static std::array<std::vector<ChannelBinding>, kChannels> bindings = [] {
        std::array<std::vector<ChannelBinding>, kChannels> b;
        b[static_cast<std::size_t>(ClipChannel::Scale)].push_back(ChannelBinding{
            [](GameObject& o) -> Component* { return o.transform(); },
            [](const Component& c) { return glm::vec4(static_cast<const Transform&>(c).LocalScale(), 0.0f); },
            [](Component& c, const glm::vec4& v) { static_cast<Transform&>(c).SetLocalScale(glm::vec3(v)); }});
        return b;
    }();
    return bindings;
}

}  // namespace

int ChannelWidth(ClipChannel channel) {
    switch (channel) {
        case ClipChannel::Alpha:
            return 1;
        case ClipChannel::Color:
            return 4;
        case ClipChannel::AnchoredPosition:
            return 2;
        case ClipChannel::Scale:
            return 3;
    }
    return 1;
}

void RegisterChannelBinding(ClipChannel channel, const ChannelBinding& binding) {
    const auto index = static_cast<std::size_t>(channel);
    // An incomplete binding is dropped here because lookup calls `find` unchecked.
    if (index >= kChannels || !binding.find || !binding.get || !binding.set) return;
    auto& list = Bindings()[index];
    for (const ChannelBinding& b : list)
        if (b.find == binding.find) return;
    list.push_back(binding);
}

// On false both outputs keep their old values. The binding is copied out, so later registrations
// cannot invalidate it.
bool FindChannelTarget(ClipChannel channel, GameObject& object, ChannelBinding& binding, Component*& target) {
    const auto index = static_cast<std::size_t>(channel);
    if (index >= kChannels) return false;
    for (const ChannelBinding& b : Bindings()[index])
        if (Component* c = b.find(object)) {
            binding = b;
            target = c;
            return true;
        }
    return false;
}

}  // namespace engine
