#pragma once
// SceneLoader: a trigger volume that takes the hero to another scene when it walks in — the way
// out of a level, a gate back home.
//
// The hero entering (the game manager's player, through its character collider; nothing else that
// comes in counts): without `_confirmation`, `_sceneName` is loaded at once. With it, the game
// pauses and the interface asks `_confirmationMessage` (WorldUi::ShowOffer): confirm is LoadScene,
// cancel is Cancel, which resumes the game and leaves the hero where it stands; it is asked again
// only when the hero walks out and in again. In a scene that cannot ask, the offer counts as
// confirmed. While a popup is open or a scene is on its way, the volume ignores what enters.
//
// LoadScene() resumes time (a paused game would start the next scene frozen) and has the scene
// manager replace the current scene at the end of the frame; a name the game has no scene for is
// logged as an error and nothing happens.
//
// Authored fields: "_sceneName" (required; must name a scene file of the content, which the
// content check verifies), "_confirmation" (false), "_confirmationMessage" (required with
// "_confirmation"). Event methods: "LoadScene", "Cancel".
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"

namespace engine {
class AssetDatabase;
}

class SceneLoader : public engine::Component {
    QUILLO_COMPONENT(SceneLoader)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void LoadScene();
    void Cancel();

    const std::string& SceneName() const { return _sceneName; }
    bool Confirmation() const { return _confirmation; }
    const std::string& ConfirmationMessage() const { return _confirmationMessage; }
    // The confirmation popup is open (the game is paused for it).
    bool Asking() const { return _asking; }

    void OnTriggerEnter(engine::Component* other) override;

    // The content rule: every loader's "_sceneName" names a scene of the content ("scenes/NAME.json").
    static void CheckSceneNames(engine::AssetDatabase& db);

private:
    std::string _sceneName;
    bool _confirmation = false;
    std::string _confirmationMessage;
    // Where "_sceneName" was read (the content check reports there); not authored.
    std::string _authoredFile;
    std::string _authoredPointer;
    bool _asking = false;
    bool _loading = false;
};
