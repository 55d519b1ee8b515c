#include "game/world/world_ui.h"

#include <utility>

#include "engine/core/log.h"

namespace {
IWorldUi* g_ui = nullptr;
}

IWorldUi* WorldUi::Current() { return g_ui; }

void WorldUi::Set(IWorldUi* ui) { g_ui = ui; }

void WorldUi::Clear(IWorldUi* ui) {
    if (g_ui == ui) g_ui = nullptr;
}

void WorldUi::ShowNotification(const std::string& message) {
    if (message.empty()) return;
    if (g_ui)
        g_ui->ShowNotification(message);
    else
        engine::Log::Info(message);
}

void WorldUi::ShowItemComparison(PickableItem& pickable, Character& character) {
    if (g_ui) g_ui->ShowItemComparison(pickable, character);
}

bool WorldUi::ShowOffer(const std::string& message, std::function<void()> confirm, std::function<void()> cancel,
                        std::function<void()> alternate) {
    if (g_ui) {
        g_ui->ShowOffer(message, std::move(confirm), std::move(cancel), std::move(alternate));
        return true;
    }
    if (confirm) confirm();
    return false;
}

glm::vec2 WorldUi::CoinCounterViewportPoint() { return g_ui ? g_ui->CoinCounterViewportPoint() : kDefaultCounterPoint; }
