#include "game/ui/game_over_panel.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/flow/ads_manager.h"
#include "game/ui/advert_window.h"
#include "game/ui/summary_panel.h"
#include "game/ui/ui_panel.h"

namespace {
GameOverPanel* g_panel = nullptr;
engine::Handle<engine::Component> g_panelHandle;
constexpr int kTag = 0;
}  // namespace

GameOverPanel::GameOverPanel() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

GameOverPanel::~GameOverPanel() {
    if (g_panel == this) g_panel = nullptr;
}

GameOverPanel* GameOverPanel::Instance() { return g_panelHandle ? g_panel : nullptr; }

void GameOverPanel::Fields(engine::Binder& b) {
    b("_maxTries", _maxTries);
    b("_adsButton", _adsButton);
    b("_exitButton", _exitButton);
}

void GameOverPanel::Methods(engine::MethodList& m) {
    m("ReviveAds", &GameOverPanel::ReviveAds);
    m("Revive", &GameOverPanel::Revive);
    m("Exit", &GameOverPanel::Exit);
}

void GameOverPanel::Awake() {
    g_panel = this;
    g_panelHandle = engine::Handle<engine::Component>(this);
    _framesSinceStart = 0;
    Subscribe();
}

void GameOverPanel::Start() {
    // The game manager may wake after us in the same batch.
    if (!_game) Subscribe();
}

void GameOverPanel::Subscribe() {
    GameManager* game = GameManager::Instance();
    if (!game || _game.Get() == game) return;
    _game = engine::Handle<engine::Component>(game);
    game->OnGameOver.SubscribeOwned(this, kTag, [this] { Show(); });
}

void GameOverPanel::OnDestroy() {
    if (auto* game = dynamic_cast<GameManager*>(_game.Get())) game->OnGameOver.UnsubscribeAll(this);
    _game.Reset();
    if (g_panel == this) g_panelHandle.Reset();
}

void GameOverPanel::Update() {
    // Once, when the restored run has settled (the progress manager restores the deaths when the
    // characters have started): a run whose revival was used up ends at once.
    if (_framesSinceStart > 2) return;
    if (++_framesSinceStart != 2) return;
    const PlayerStats* record = GameManager::PlayerData();
    GameManager* game = GameManager::Instance();
    if (!record || !game || record->Deaths() <= _maxTries) return;
    engine::Log::Info(kAlreadyDead);
    if (Character* hero = game->Player(); hero && !hero->IsDead()) hero->Kill();
    if (!Open()) Show();
}

UIPanel* GameOverPanel::Panel() const { return gameObject()->GetComponent<UIPanel>(); }

bool GameOverPanel::Open() const {
    const UIPanel* panel = Panel();
    return panel && panel->Open();
}

bool GameOverPanel::CanRevive() const {
    const PlayerStats* record = GameManager::PlayerData();
    return AdsManager::Ready() && record && record->Deaths() <= _maxTries;
}

void GameOverPanel::Show() {
    const bool revive = CanRevive();
    engine::Selectable* ads = _adsButton.Get();
    engine::Selectable* exit = _exitButton.Get();
    if (ads) ads->SetInteractable(revive);
    UIPanel* panel = Panel();
    if (!panel) return;
    panel->SetFirstSelected(revive && ads ? ads : exit);
    panel->TryOpen();
}

void GameOverPanel::Close() {
    if (UIPanel* panel = Panel(); panel && panel->Open()) panel->TryClose();
}

void GameOverPanel::ReviveAds() {
    if (!CanRevive()) return;
    engine::Handle<GameOverPanel> self(this);
    // The advert's window is closed first when its result comes, so that this screen is the top
    // panel again when it closes.
    AdsManager::ShowRewardedAd(
        [self] {
            AdvertWindow::Dismiss();
            if (GameOverPanel* panel = self.Get()) panel->Revive();
        },
        [] { AdvertWindow::Dismiss(); });
}

void GameOverPanel::Revive() {
    Close();
    if (GameManager* game = GameManager::Instance(); game && game->IsGameOver()) game->Revive();
}

void GameOverPanel::Exit() {
    Close();
    if (SummaryPanel* summary = SummaryPanel::Instance()) {
        summary->Show();
        return;
    }
    if (GameManager* game = GameManager::Instance()) game->GoHome();
}
