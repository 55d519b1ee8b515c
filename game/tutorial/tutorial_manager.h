#pragma once
// The tutorial: designer-scripted chapters, each with optional subchapters.
//
// TutorialManager (scene singleton: the first one is Instance(); a later one logs "Multiple
// tutorial managers active" and stays unregistered). "chapters" lists main chapters; each names
// scene objects by scene path ("Tutorial Room/Chest": the first object of the scene named by the
// first part, inactive ones too, then direct children by name).
//  - A chapter is entered when its "enterOnEnable" object is active in the scene (checked every
//    frame) or its "enterOnPress" button is pressed; it is left when that object is no longer
//    active or its "exitOnPress" button is pressed, or (a subchapter) when its main chapter is
//    left. A left chapter is complete and never entered again. Subchapters are checked only
//    while their main chapter is in action.
//  - Entering: the logic's OnBeforeEnter; active; the enter popup (type "Disabled": none; its
//    type name is logged either way) with its text's control names filled in (control_names.h;
//    a persistent one is filled in again while it is up when the device or the bindings change);
//    "disableObjects" off, then "enableObjects" on; persistent highlights on "highlightObjects"
//    and "highlightUIElements"; "enterEvent"; the logic's OnAfterEnter.
//  - Leaving: OnBeforeExit; the exit popup; the chapter's highlights removed; "exitEvent"; complete;
//    a main chapter leaves its active subchapters; OnAfterExit.
//  - FinishTutorial(): the player data's TutorialPassed becomes true and is written to the save
//    file at once, then a dated save is asked for.
// A missing scene object is reported once as an error naming the chapter's field; the chapter
// then does without it.
// Event methods: "EnterChapter" (int), "ExitChapter" (int), "EnterSubchapter" (int: chapter ×
// 1000 + subchapter), "FinishTutorial".
#include <string>
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/control_names.h"
#include "game/ui/popup_manager.h"

class BaseTutorialChapterLogic;

class TutorialManager : public engine::Component {
    QUILLO_COMPONENT(TutorialManager)

public:
    // The two designer callback lists of a chapter; a chapter list can grow while it is read.
    struct ChapterEvents {
        engine::AuthoredEvent<> enterEvent, exitEvent;
        ChapterEvents() = default;
        ChapterEvents(ChapterEvents&& o) noexcept { *this = std::move(o); }
        ChapterEvents& operator=(ChapterEvents&& o) noexcept {
            enterEvent.Base().listeners = std::move(o.enterEvent.Base().listeners);
            exitEvent.Base().listeners = std::move(o.exitEvent.Base().listeners);
            return *this;
        }
    };

    struct BaseChapter {
        std::string name;
        std::string enterOnEnable;  // scene path of an object; empty: none
        std::string enterOnPress, exitOnPress;  // scene paths of buttons; empty: none
        std::vector<std::string> disableObjects, enableObjects, highlightObjects, highlightUIElements;
        PopupManager::PopupData enterPopup, exitPopup;
        std::string additionalLogic;  // scene path of an object with a BaseTutorialChapterLogic
        ChapterEvents events;

        // ---- run state ----
        bool subchapter = false, active = false, complete = false;
        std::vector<int> objectsHightlightIDs, UIHightlightIDs;
        // The scene objects the paths name, found before the first frame. Logic components may
        // add to `uiElements` before entry.
        bool watched = false;  // "enterOnEnable" names an object that was found
        engine::Handle<engine::GameObject> trigger;
        engine::Handle<engine::Button> enterButton, exitButton;
        std::vector<engine::Handle<engine::GameObject>> toDisable, toEnable, objects;
        std::vector<engine::Handle<engine::RectTransform>> uiElements;
        engine::Handle<BaseTutorialChapterLogic> logic;

        void Fields(engine::Binder& b);
    };

    struct MainChapter : BaseChapter {
        std::vector<BaseChapter> subchapters;
        void Fields(engine::Binder& b);
    };

    TutorialManager();
    ~TutorialManager() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    static TutorialManager* Instance();

    void EnterChapterOrSubchapter(BaseChapter& chapter);
    void ExitChapterOrSubchapter(BaseChapter& chapter);
    void EnterChapter(int index);
    void ExitChapter(int index);
    void EnterSubchapter(int code);
    void ExitSubchapter(int chapterIndex, int subchapterIndex);
    void FinishTutorial();

    // ---- state (tests, tools, the bot) ----
    std::vector<MainChapter>& Chapters() { return chapters; }
    const std::vector<int>& ChaptersAwaitingAction() const { return _awaiting; }
    const std::vector<int>& ChaptersInAction() const { return _inAction; }
    // The chapter index of a main chapter of this manager, or -1.
    int IndexOf(const BaseChapter& chapter) const;
    bool Finished() const { return _finished; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Resolve(BaseChapter& chapter, const std::string& where);
    void Hook(BaseChapter& chapter);
    BaseChapter* Subchapter(int chapterIndex, int subchapterIndex);
    void ShowPopup(const PopupManager::PopupData& popup);
    void RefreshHint();

    std::vector<MainChapter> chapters;

    // Run state: indexes into `chapters`.
    std::vector<int> _awaiting, _inAction;
    std::vector<int> _snapshot;
    bool _finished = false;
    // The persistent hint shown last: its text as authored and as shown, refilled while it is up
    // when the device in use or the bindings change.
    engine::Handle<PopupWindow> _hintWindow;
    std::string _hintTemplate, _hintShown;
    ControlNamesWatch _namesWatch;
};

// Hooks around a chapter's entry and exit, for small pieces of tutorial behaviour.
class BaseTutorialChapterLogic : public engine::Component {
public:
    virtual void OnBeforeEnter(TutorialManager::BaseChapter&) {}
    virtual void OnAfterEnter(TutorialManager::BaseChapter&) {}
    virtual void OnBeforeExit(TutorialManager::BaseChapter&) {}
    virtual void OnAfterExit(TutorialManager::BaseChapter&) {}
};
