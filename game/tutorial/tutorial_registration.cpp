/*
 * Hands nine component types to the engine's component registry in one call, so a new tutorial
 * component needs its header included here and its type added to the template argument list.
 */
#include "game/tutorial/tutorial_registration.h"

#include "engine/assets/component_registry.h"
#include "game/tutorial/chapter_logic.h"
#include "game/tutorial/control_hint.h"
#include "game/tutorial/highlight_manager.h"
#include "game/tutorial/menu_focusable.h"
#include "game/tutorial/tutorial_manager.h"

void RegisterTutorialComponents() {
    engine::ComponentRegistry::Register<TutorialManager, ChapterCheckForInteractable, ChapterFindEquipButton,
                                        ChapterCheckForSkill, TutorialSkillSetter, HighlightManager, HighlightUIHelper, ControlHint, MenuFocusable>();
}
