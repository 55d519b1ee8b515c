#pragma once
// NavigationLink: joins this widget's focus navigation to a widget of another template, which an
// authored "selectOn..." cannot name (object paths stay inside their own template).
//
// On Start it looks up `neighbour` — a scene path (Scene::FindPath), e.g. "Home/Menu/Play" — and makes it this
// widget's explicit neighbour on `side`, and this widget the neighbour's on the opposite side. Both
// widgets need navigation "Explicit" for the step to follow the link. A neighbour that is missing
// is logged once and nothing is linked.
//
//     {"type": "NavigationLink", "neighbour": "Menu/Play", "side": "Down"}
#include <span>
#include <string>

#include "engine/core/component.h"

namespace engine {

enum class NavigationSide { Up, Down, Left, Right };
inline std::span<const char* const> EnumNames(NavigationSide*) {
    static constexpr const char* names[] = {"Up", "Down", "Left", "Right"};
    return names;
}

class NavigationLink final : public Component {
    QUILLO_COMPONENT(NavigationLink)
public:
    void Fields(Binder& b) override;
    // Makes the link now (Start calls it); whether the neighbour was found.
    bool Link();

protected:
    void Start() override { Link(); }

private:
    std::string _neighbour;
    NavigationSide _side = NavigationSide::Down;
};

}  // namespace engine
