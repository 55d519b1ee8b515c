/*
 * Runs the tutorial as chapters with subchapters, each going once from waiting to active to
 * complete. Start turns scene paths into handles and hooks the buttons; after that a chapter is
 * entered or left by a button, a call or its trigger object, which Update polls. These ways meet
 * in the same two methods, where state flags turn away repeated requests and popups, highlights,
 * events and chapter logic follow in a fixed order. Main chapters also move by index from the
 * waiting list to the running one, and only running ones have their subchapters' triggers polled.
 */
#include "game/tutorial/tutorial_manager.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/persistence/save_manager.h"
#include "game/tutorial/control_names.h"
#include "game/tutorial/highlight_manager.h"
#include "game/tutorial/scene_path.h"

namespace {
engine::Handle<TutorialManager> g_instance;

// An object whose destruction has been asked for already counts as inactive, so its chapter can be
// left without waiting for the object to be gone.
bool ActiveInScene(const engine::Handle<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && !o->IsPendingDestroy() && o->ActiveInHierarchy();
}

void Erase(std::vector<int>& list, int index) { std::erase(list, index); }
}  // namespace

void TutorialManager::BaseChapter::Fields(engine::Binder& b) {
    b("name", name);
    b("enterOnEnable", enterOnEnable);
    b("enterOnPress", enterOnPress);
    b("exitOnPress", exitOnPress);
    b("disableObjects", disableObjects);
    b("enableObjects", enableObjects);
    b("highlightObjects", highlightObjects);
    b("highlightUIElements", highlightUIElements);
    b("enterPopup", enterPopup);
    b("exitPopup", exitPopup);
    b("additionalLogic", additionalLogic);
    b("enterEvent", events.enterEvent);
    b("exitEvent", events.exitEvent);
}

void TutorialManager::MainChapter::Fields(engine::Binder& b) {
    BaseChapter::Fields(b);
    b("subchapters", subchapters);
}

TutorialManager::TutorialManager() { SetUpdatePhases(engine::UpdatePhase::Update); }

TutorialManager::~TutorialManager() = default;

void TutorialManager::Fields(engine::Binder& b) { b("chapters", chapters); }

void TutorialManager::Methods(engine::MethodList& m) {
    m("EnterChapter", &TutorialManager::EnterChapter);
    m("ExitChapter", &TutorialManager::ExitChapter);
    m("EnterSubchapter", &TutorialManager::EnterSubchapter);
    m("FinishTutorial", &TutorialManager::FinishTutorial);
}

TutorialManager* TutorialManager::Instance() { return g_instance.Get(); }

void TutorialManager::Awake() {
    if (Instance() && Instance() != this) {
        engine::Log::Error("Multiple tutorial managers active");
        return;
    }
    g_instance = this;
}

// The click handlers hold bare pointers to this manager and its chapters, and the buttons may
// outlive both. The chapter's address is the owner key, so it must be the same one Hook subscribed
// with.
void TutorialManager::OnDestroy() {
    auto unhook = [](BaseChapter& chapter) {
        if (engine::Button* b = chapter.enterButton.Get()) b->OnClick().UnsubscribeAll(&chapter);
        if (engine::Button* b = chapter.exitButton.Get()) b->OnClick().UnsubscribeAll(&chapter);
    };
    for (MainChapter& chapter : chapters) {
        for (BaseChapter& sub : chapter.subchapters) unhook(sub);
        unhook(chapter);
    }
}

// Looks up the chapter's scene paths once and keeps handles for the run, so objects made after
// Start are not found. A wrong path is logged and left out, and the rest of the chapter still
// works; an empty path means the field is not used and is passed over in silence.
void TutorialManager::Resolve(BaseChapter& chapter, const std::string& where) {
    const engine::Scene& scene = *gameObject()->Scene();
    auto find = [&](const std::string& path, const char* field) -> engine::GameObject* {
        if (path.empty()) return nullptr;
        engine::GameObject* found = FindScenePath(scene, path);
        if (!found)
            engine::Log::Error("TutorialManager: " + where + " \"" + chapter.name + "\": " + field + ": no object \"" +
                               path + "\" in the scene");
        return found;
    };
    engine::GameObject* trigger = find(chapter.enterOnEnable, "enterOnEnable");
    chapter.trigger = trigger;
    // Kept apart from the handle, which no longer yields an object once the trigger is destroyed:
    // a watched chapter then counts as switched off and is left, while one that never had a
    // trigger is not polled.
    chapter.watched = trigger != nullptr;
    auto button = [&](const std::string& path, const char* field) -> engine::Handle<engine::Button> {
        engine::GameObject* o = find(path, field);
        engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
        if (o && !b) engine::Log::Error("TutorialManager: " + where + " \"" + chapter.name + "\": " + field + ": \"" + path + "\" is no button");
        return b;
    };
    chapter.enterButton = button(chapter.enterOnPress, "enterOnPress");
    chapter.exitButton = button(chapter.exitOnPress, "exitOnPress");
    auto objects = [&](const std::vector<std::string>& paths, const char* field) {
        std::vector<engine::Handle<engine::GameObject>> out;
        for (const std::string& path : paths)
            if (engine::GameObject* o = find(path, field)) out.emplace_back(o);
        return out;
    };
    chapter.toDisable = objects(chapter.disableObjects, "disableObjects");
    chapter.toEnable = objects(chapter.enableObjects, "enableObjects");
    chapter.objects = objects(chapter.highlightObjects, "highlightObjects");
    chapter.uiElements.clear();
    for (const std::string& path : chapter.highlightUIElements)
        if (engine::GameObject* o = find(path, "highlightUIElements")) {
            if (auto* rect = o->GetComponent<engine::RectTransform>()) chapter.uiElements.emplace_back(rect);
            else engine::Log::Error("TutorialManager: " + where + " \"" + chapter.name + "\": highlightUIElements: \"" + path + "\" has no RectTransform");
        }
    chapter.logic = nullptr;
    if (engine::GameObject* o = find(chapter.additionalLogic, "additionalLogic")) {
        chapter.logic = o->GetComponent<BaseTutorialChapterLogic>();
        if (!chapter.logic) engine::Log::Error("TutorialManager: " + where + " \"" + chapter.name + "\": additionalLogic: \"" + chapter.additionalLogic + "\" has no chapter logic");
    }
}

void TutorialManager::Hook(BaseChapter& chapter) {
    // Held by the chapter itself (chapters do not move once started): one button may leave one
    // chapter and enter another.
    BaseChapter* c = &chapter;
    if (engine::Button* b = chapter.enterButton.Get())
        b->OnClick().SubscribeOwned(c, 0, [this, c] { EnterChapterOrSubchapter(*c); });
    if (engine::Button* b = chapter.exitButton.Get())
        b->OnClick().SubscribeOwned(c, 1, [this, c] { ExitChapterOrSubchapter(*c); });
}

void TutorialManager::Start() {
    if (Instance() != this) return;
    _awaiting.clear();
    _inAction.clear();
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        MainChapter& chapter = chapters[i];
        _awaiting.push_back(static_cast<int>(i));
        chapter.subchapter = false;
        Resolve(chapter, "chapter " + std::to_string(i));
        for (std::size_t s = 0; s < chapter.subchapters.size(); ++s) {
            BaseChapter& sub = chapter.subchapters[s];
            Resolve(sub, "subchapter " + std::to_string(i) + "." + std::to_string(s));
            Hook(sub);
            sub.subchapter = true;
        }
        Hook(chapter);
    }
}

// Compares addresses, not names, so it needs a reference to the element in chapters itself; a copy
// or a subchapter gives -1.
int TutorialManager::IndexOf(const BaseChapter& chapter) const {
    for (std::size_t i = 0; i < chapters.size(); ++i)
        if (&chapters[i] == &chapter) return static_cast<int>(i);
    return -1;
}

void TutorialManager::ShowPopup(const PopupManager::PopupData& popup) {
    if (popup.type == PopupManager::PopupTypes::disabled) return;
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    std::string text = FillControlNames(popup.text);
    PopupWindow* window = popups->ShowPopup(popup.type, text, popup.infinite, popup.lifetime);
    // Only an endless popup is followed for renaming; a timed one keeps the names it was shown
    // with.
    if (!window || !popup.infinite) return;
    _hintWindow = window;
    _hintTemplate = popup.text;
    _hintShown = std::move(text);
    // Called for its side effect: the watch takes in the present state, so the next RefreshHint
    // does not see a change that this text already shows.
    _namesWatch.Changed();  // what it was filled in for
}

void TutorialManager::RefreshHint() {
    PopupWindow* window = _hintWindow.Get();
    if (!window || !_namesWatch.Changed()) return;
    // Only while it still shows this hint: a later popup in the same window is left alone.
    if (!window->Active() || window->Hiding() || window->Text() != _hintShown) {
        _hintWindow = nullptr;
        return;
    }
    std::string text = FillControlNames(_hintTemplate);
    if (text == _hintShown) return;
    // The label is found by address: it is the one whose string is the very object window->Text()
    // refers to, which tells it from another label with equal words.
    for (engine::Text* label : window->gameObject()->GetComponentsInChildren<engine::Text>(true))
        if (&label->String() == &window->Text()) {
            label->SetText(text);
            break;
        }
    _hintShown = std::move(text);
}

void TutorialManager::EnterChapterOrSubchapter(BaseChapter& chapter) {
    // Button, trigger and code may all ask for the same chapter; the first request counts, and a
    // completed chapter does not start again.
    if (chapter.complete || chapter.active) return;
    if (BaseTutorialChapterLogic* logic = chapter.logic.Get()) logic->OnBeforeEnter(chapter);
    // Set before the popup, the switches and the event, so that anything they set off that enters
    // this chapter again is turned away above.
    chapter.active = true;
    const int index = chapter.subchapter ? -1 : IndexOf(chapter);
    if (index >= 0) Erase(_awaiting, index);

    const auto names = EnumNames(static_cast<PopupManager::PopupTypes*>(nullptr));
    engine::Log::Debug(names[static_cast<std::size_t>(chapter.enterPopup.type)]);
    ShowPopup(chapter.enterPopup);

    // Off first, then on: an object in both lists ends up active.
    for (const auto& h : chapter.toDisable)
        if (engine::GameObject* o = h.Get()) o->SetActive(false);
    for (const auto& h : chapter.toEnable)
        if (engine::GameObject* o = h.Get()) o->SetActive(true);

    chapter.objectsHightlightIDs.clear();
    chapter.UIHightlightIDs.clear();
    // Comes after the switching, since HighlightUIElement moves its frame under the target's
    // parent if that is active, and this chapter may have just enabled it.
    if (HighlightManager* highlights = HighlightManager::Instance()) {
        // A target that is gone gives -1, which is stored like an id; real ids start at 1, so
        // DeactivateHighlight(-1) finds nothing on exit.
        for (const auto& h : chapter.objects)
            chapter.objectsHightlightIDs.push_back(highlights->HighlightSceneObject(h.Get(), true, 0.0f));
        for (const auto& h : chapter.uiElements)
            chapter.UIHightlightIDs.push_back(highlights->HighlightUIElement(h.Get(), true, 0.0f));
    }

    chapter.events.enterEvent.Raise();
    if (index >= 0) _inAction.push_back(index);
    // Fetched again, as the steps since OnBeforeEnter may have destroyed the logic's object.
    if (BaseTutorialChapterLogic* logic = chapter.logic.Get()) logic->OnAfterEnter(chapter);
}

void TutorialManager::ExitChapterOrSubchapter(BaseChapter& chapter) {
    // Leaving a chapter that was never entered does nothing and does not complete it.
    if (chapter.complete || !chapter.active) return;
    if (BaseTutorialChapterLogic* logic = chapter.logic.Get()) logic->OnBeforeExit(chapter);
    ShowPopup(chapter.exitPopup);
    if (HighlightManager* highlights = HighlightManager::Instance()) {
        for (int id : chapter.objectsHightlightIDs) highlights->DeactivateHighlight(id);
        for (int id : chapter.UIHightlightIDs) highlights->DeactivateHighlight(id);
    }
    chapter.objectsHightlightIDs.clear();
    chapter.UIHightlightIDs.clear();
    chapter.events.exitEvent.Raise();
    chapter.active = false;
    chapter.complete = true;
    const int index = chapter.subchapter ? -1 : IndexOf(chapter);
    if (index >= 0) {
        Erase(_inAction, index);
        // Running subchapters end with their chapter. Ones that were not entered are turned away
        // by the test at the top and stay incomplete. The recursion is one level deep, as a
        // subchapter gets index -1.
        for (BaseChapter& sub : chapters[static_cast<std::size_t>(index)].subchapters) ExitChapterOrSubchapter(sub);
    }
    if (BaseTutorialChapterLogic* logic = chapter.logic.Get()) logic->OnAfterExit(chapter);
}

void TutorialManager::EnterChapter(int index) {
    if (index < 0 || index >= static_cast<int>(chapters.size())) {
        engine::Log::Warning("There is no tutorial chapter " + std::to_string(index));
        return;
    }
    EnterChapterOrSubchapter(chapters[static_cast<std::size_t>(index)]);
}

void TutorialManager::ExitChapter(int index) {
    if (index < 0 || index >= static_cast<int>(chapters.size())) {
        engine::Log::Warning("There is no tutorial chapter " + std::to_string(index));
        return;
    }
    ExitChapterOrSubchapter(chapters[static_cast<std::size_t>(index)]);
}

TutorialManager::BaseChapter* TutorialManager::Subchapter(int chapterIndex, int subchapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= static_cast<int>(chapters.size())) return nullptr;
    auto& subs = chapters[static_cast<std::size_t>(chapterIndex)].subchapters;
    if (subchapterIndex < 0 || subchapterIndex >= static_cast<int>(subs.size())) return nullptr;
    return &subs[static_cast<std::size_t>(subchapterIndex)];
}

void TutorialManager::EnterSubchapter(int code) {
    // One number carries both indices: 2003 is chapter 2, subchapter 3, and 1000 is chapter 1,
    // subchapter 0. A subchapter index above 999 cannot be reached this way.
    BaseChapter* sub = code >= 0 ? Subchapter(code / 1000, code % 1000) : nullptr;
    if (!sub) {
        engine::Log::Warning("There is no tutorial subchapter " + std::to_string(code));
        return;
    }
    EnterChapterOrSubchapter(*sub);
}

void TutorialManager::ExitSubchapter(int chapterIndex, int subchapterIndex) {
    BaseChapter* sub = Subchapter(chapterIndex, subchapterIndex);
    if (!sub) {
        engine::Log::Warning("There is no tutorial subchapter " + std::to_string(chapterIndex) + "." +
                             std::to_string(subchapterIndex));
        return;
    }
    ExitChapterOrSubchapter(*sub);
}

void TutorialManager::FinishTutorial() {
    // Set even without a save manager, so the run counts as finished though nothing is stored.
    _finished = true;
    SaveManager* save = SaveManager::Instance();
    if (!save || !save->Core()) return;
    SaveablePropertyBase& passed = save->PlayerSettingsData().TutorialPassed();
    save->PlayerSettingsData().TutorialPassed().Value = true;
    // The flag goes to the file now; the dated save after it may wait for the save rate.
    save->Save({&passed});
    save->SaveInteral(true, true);
}

void TutorialManager::Update() {
    if (Instance() != this) return;
    RefreshHint();
    // A copy, because entering a chapter erases its index from _awaiting and would upset the loop.
    _snapshot = _awaiting;
    for (int index : _snapshot) {
        MainChapter& chapter = chapters[static_cast<std::size_t>(index)];
        if (chapter.watched && ActiveInScene(chapter.trigger)) EnterChapterOrSubchapter(chapter);
    }
    // Taken after the first loop, so a chapter entered just now has its subchapters checked in the
    // same frame.
    _snapshot = _inAction;
    for (int index : _snapshot) {
        MainChapter& chapter = chapters[static_cast<std::size_t>(index)];
        for (BaseChapter& sub : chapter.subchapters) {
            if (!sub.watched) continue;
            const bool on = ActiveInScene(sub.trigger);
            // Testing complete here as well keeps the log line from being written each frame while
            // a finished subchapter's trigger stays active.
            if (!sub.active && !sub.complete && on) {
                engine::Log::Debug("entering subchapter");
                EnterChapterOrSubchapter(sub);
            } else if (sub.active && !on) {
                engine::Log::Debug("exiting subchapter");
                ExitChapterOrSubchapter(sub);
            }
        }
        // This also holds for a chapter entered by button or call: if it has a trigger and that is
        // not active, the chapter is left at the next pass.
        if (chapter.watched && !ActiveInScene(chapter.trigger)) ExitChapterOrSubchapter(chapter);
    }
}
