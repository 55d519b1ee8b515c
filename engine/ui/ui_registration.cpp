/*
 * Connects the interface types to the content layer: one call ties templates to the interface
 * folder, the other hands the component classes to the registry as a single type list. Neither
 * keeps state here.
 */
#include "engine/ui/ui_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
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

namespace engine {

void RegisterUiAssets(AssetDatabase& database) { database.RegisterType<Template>(kUiFolder); }

void RegisterUiComponents() {
    // A new canvas component needs its header above and an entry here. Shared bases such as
    // Graphic and Selectable are left out; the concrete classes built on them, such as Text and
    // Slider, are listed.
    ComponentRegistry::Register<Canvas, CanvasRaycaster, CanvasGroup, RectTransform, RectMask, Image, Text, Button,
                                Toggle, ToggleGroup, Slider, ScrollRect, HorizontalLayoutGroup, VerticalLayoutGroup,
                                GridLayoutGroup, LayoutElement, ContentSizeFitter, EventSystem>();
}

}  // namespace engine
