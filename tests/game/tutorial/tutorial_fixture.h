#pragma once
// A small tutorial set-up in memory: a TutorialManager and a HighlightManager beside a canvas
// with buttons, trigger objects and objects the chapters switch.
//
//   Tutorial                     TutorialManager, HighlightManager (frames ×1.5²)
//     Marker (inactive)          the scene marker template
//     Canvas                     Canvas
//       Frame (inactive)         the frame template
//       Go, Fight, Stop, Equip   buttons (100 × 40)
//       List: A, B, Hidden       buttons, the last one inactive
//     Move Trigger, Sub Trigger  inactive: a test switches them on
//     Door (inactive), Wall, Chest, Equip Finder (ChapterFindEquipButton)
//
//   chapter 0 "Move":  on "Move Trigger"; Wall off, Door on; marks Chest, frames Go
//       sub 0 "Sub":     on "Sub Trigger"; marks Door
//       sub 1 "Pressed": pressing Go enters it, Stop leaves it; frames Stop
//   chapter 1 "Fight": pressing Fight enters it, Stop leaves it
//   chapter 2 "Equip":
//       sub 0 "Pick":    pressing Equip enters it; "Equip Finder" frames the active List buttons,
//                        whose press leaves it for sub 1 (code 2001)
//       sub 1 "Equipped"
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/tutorial/highlight_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "tests/support/world_fixture.h"

class TutorialFixture : public WorldFixture {
protected:
    TutorialFixture() : WorldFixture({.shippedFiles = false}) {}

    void SetUp() override {
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        World().AddFile("templates/test/tutorial.json", R"({"name": "Tutorial", "components": [
          {"type": "TutorialManager", "chapters": [
            {"name": "Move", "enterOnEnable": "Move Trigger", "disableObjects": ["Wall"],
             "enableObjects": ["Door"], "highlightObjects": ["Chest"], "highlightUIElements": ["Canvas/Go"],
             "subchapters": [
               {"name": "Sub", "enterOnEnable": "Sub Trigger", "highlightObjects": ["Door"]},
               {"name": "Pressed", "enterOnPress": "Canvas/Go", "exitOnPress": "Canvas/Stop",
                "highlightUIElements": ["Canvas/Stop"]}]},
            {"name": "Fight", "enterOnPress": "Canvas/Fight", "exitOnPress": "Canvas/Stop"},
            {"name": "Equip", "subchapters": [
               {"name": "Pick", "enterOnPress": "Canvas/Equip", "additionalLogic": "Equip Finder"},
               {"name": "Equipped"}]}]},
          {"type": "HighlightManager", "UIHighlight": "#Canvas/Frame", "sceneHighlight": "#Marker",
           "uiSizeMultiplier": 1.5}],
         "children": [
          {"name": "Marker", "active": false},
          {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"name": "Frame", "active": false, "components": [{"type": "RectTransform"}]},
            {"name": "Go", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0],
                                            "sizeDelta": [100, 40]}, {"type": "Button"}]},
            {"name": "Fight", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]}, {"type": "Button"}]},
            {"name": "Stop", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0],
                                              "sizeDelta": [100, 40]}, {"type": "Button"}]},
            {"name": "Equip", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
            {"name": "List", "components": [{"type": "RectTransform"}], "children": [
              {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
              {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
              {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]},
          {"name": "Equip Finder", "components": [{"type": "ChapterFindEquipButton",
                                                   "skillsContent": "Tutorial/Canvas/List", "proceedToSubchapter": 2001}]},
          {"name": "Move Trigger", "active": false},
          {"name": "Sub Trigger", "active": false},
          {"name": "Door", "active": false},
          {"name": "Wall"},
          {"name": "Chest", "transform": {"position": [3, 0, 4]}}]})");
        root = Place("templates/test/tutorial.json");
        ASSERT_NE(root, nullptr) << World().Problems();
        tutorial = root->GetComponent<TutorialManager>();
        highlights = HighlightManager::Instance();
        ASSERT_NE(highlights, nullptr);
        RunFrames(1);  // Start: chapters await, buttons hooked
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
    }

    engine::GameObject* Part(const std::string& path) {
        engine::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    void Press(const std::string& path) { Part(path)->GetComponent<engine::Button>()->Press(); }
    TutorialManager::MainChapter& Chapter(int i) { return tutorial->Chapters()[static_cast<std::size_t>(i)]; }
    TutorialManager::BaseChapter& Sub(int i, int s) { return Chapter(i).subchapters[static_cast<std::size_t>(s)]; }
    // "active", "complete" or "waiting".
    static std::string StateOf(const TutorialManager::BaseChapter& c) {
        return c.complete ? "complete" : c.active ? "active" : "waiting";
    }

    engine::GameObject* root = nullptr;
    TutorialManager* tutorial = nullptr;
    HighlightManager* highlights = nullptr;
};
