/*
 * Sends each interface call of the world objects to the installed IWorldUi, or else to the scene's
 * HUD and messages manager. The choice is made anew on every call from one file-wide pointer, so
 * screens may come and go between calls.
 */
#include "game/world/world_ui.h"

#include <utility>

#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/characters/character.h"
#include "game/progression/equipment_item.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/ui/interface_calls.h"
#include "game/ui/ui_manager.h"
#include "game/world/pickable_item.h"

namespace {
// Not owned and never deleted here: a screen has to call Clear before it is destroyed.
IWorldUi* g_ui = nullptr;
}

IWorldUi* WorldUi::Current() { return g_ui; }

void WorldUi::Set(IWorldUi* ui) { g_ui = ui; }

// The comparison protects a successor: after Set(a) and Set(b), a late Clear(a) leaves b
// installed.
void WorldUi::Clear(IWorldUi* ui) {
    if (g_ui == ui) g_ui = nullptr;
}

bool WorldUi::CanAsk() { return g_ui || MessagesManager::Instance(); }

void WorldUi::ShowNotification(const std::string& message) {
    if (message.empty()) return;
    if (g_ui)
        g_ui->ShowNotification(message);
    else if (!ui::ShowNotification(message))
        engine::Log::Info(message);
}


void WorldUi::ShowItemComparison(PickableItem& pickable, Character& character) {
    if (g_ui) {
        g_ui->ShowItemComparison(pickable, character);
        return;
    }
    // The HUD's item card, beside the card of what the character wears in that slot.
    UIManager* hud = UIManager::Instance();
    const InventoryItem* item = pickable.Item();
    if (!hud || !item) return;
    const UIManager::ItemCard offered = UIManager::CardOf(*item);
    // An item that is no equipment has no slot to compare, so the cast gives null and its card is
    // shown alone.
    const auto* piece = dynamic_cast<const EquipmentItem*>(item);
    const EquipmentItem* worn = piece ? character.Inventory().GetEquipmentInSlot(piece) : nullptr;
    if (worn) {
        const UIManager::ItemCard equipped = UIManager::CardOf(*worn);
        hud->ShowItemCard(offered, &equipped);
    } else {
        hud->ShowItemCard(offered, nullptr);
    }
}

bool WorldUi::ShowOffer(const std::string& message, std::function<void()> confirm, std::function<void()> cancel,
                        std::function<void()> alternate) {
    if (g_ui) {
        g_ui->ShowOffer(message, std::move(confirm), std::move(cancel), std::move(alternate));
        return true;
    }
    // These branches mirror CanAsk. Change both together, or a caller may pause for an offer that
    // is confirmed at once.
    if (MessagesManager::Instance()) {
        const GameManager* manager = GameManager::Instance();
        const std::string icon = manager && manager->HasSetup() ? manager->UISettings().AdsIcon() : std::string();
        return ui::ShowMessage(message, std::move(confirm), std::move(cancel), std::move(alternate), icon);
    }
    // Calling an empty std::function would throw.
    if (confirm) confirm();
    return false;
}

glm::vec2 WorldUi::CoinCounterViewportPoint() { return g_ui ? g_ui->CoinCounterViewportPoint() : kDefaultCounterPoint; }
