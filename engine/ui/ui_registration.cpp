/*
 * Makes the interface types known to the content layer and lets animation clips drive some of
 * their properties. RegisterUiComponents hands the component types to the registry, then adds the
 * channel bindings. Each binding is a set of three functions: one finds the component on an
 * object, one reads its value as a vec4 and one writes a vec4 back.
 */
#include "engine/ui/ui_registration.h"

#include "engine/anim/clip_channels.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_mark.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/menu_focusable.h"
#include "engine/ui/navigation_link.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/world_follower.h"

namespace engine {

void RegisterUiAssets(AssetDatabase& database) { database.RegisterType<Template>(kUiFolder); }

void RegisterUiComponents() {
    // A component type has to be in this list to be registered here, so a new widget needs both
    // its include and an entry.
    ComponentRegistry::Register<Canvas, CanvasRaycaster, CanvasGroup, RectTransform, RectMask, Image, Text, Button,
                                Toggle, ToggleGroup, Slider, ScrollRect, HorizontalLayoutGroup, VerticalLayoutGroup,
                                GridLayoutGroup, LayoutElement, ContentSizeFitter, EventSystem, WorldFollower, RawImage, FocusMark, NavigationLink, MenuFocusable>();
    RegisterUiAnimationChannels();
}

void RegisterUiAnimationChannels() {
    // Alpha fades a whole group when the object has a CanvasGroup, else its own graphic.
    RegisterChannelBinding(
        ClipChannel::Alpha,
        {[](GameObject& o) -> Component* { return o.GetComponent<CanvasGroup>(); },
         [](const Component& c) { return glm::vec4(static_cast<const CanvasGroup&>(c).Alpha(), 0.0f, 0.0f, 0.0f); },
         [](Component& c, const glm::vec4& v) { static_cast<CanvasGroup&>(c).SetAlpha(v.x); }});
    // The graphic's own alpha, taken from its colour; SetAlpha leaves the writer no need to supply
    // red, green and blue.
    RegisterChannelBinding(
        ClipChannel::Alpha,
        {[](GameObject& o) -> Component* { return o.GetComponent<Graphic>(); },
         [](const Component& c) { return glm::vec4(static_cast<const Graphic&>(c).Color().a, 0.0f, 0.0f, 0.0f); },
         [](Component& c, const glm::vec4& v) { static_cast<Graphic&>(c).SetAlpha(v.x); }});
    // Uses all four components, alpha included, so on an object without a CanvasGroup this channel
    // and Alpha both reach the graphic's alpha.
    RegisterChannelBinding(
        ClipChannel::Color,
        {[](GameObject& o) -> Component* { return o.GetComponent<Graphic>(); },
         [](const Component& c) { return static_cast<const Graphic&>(c).Color(); },
         [](Component& c, const glm::vec4& v) { static_cast<Graphic&>(c).SetColor(v); }});
    RegisterChannelBinding(
        ClipChannel::AnchoredPosition,
        {[](GameObject& o) -> Component* { return o.GetComponent<RectTransform>(); },
         [](const Component& c) {
             // A 2D position fills x and y; the writer drops the zeros in z and w again.
             return glm::vec4(static_cast<const RectTransform&>(c).AnchoredPosition(), 0.0f, 0.0f);
         },
         [](Component& c, const glm::vec4& v) {
             static_cast<RectTransform&>(c).SetAnchoredPosition(glm::vec2(v));
         }});
}

}  // namespace engine
