// Every shipped screen on every shape of screen: landscape 1280x720 and 3840x2160, portrait
// 720x1280. Each screen is opened in its real scene and laid out; then every visible widget must
// lie inside the screen's safe area (the whole window on desktop: no insets), every text must be
// drawn at 14 px or more (UI scale 1) and fit its rectangle, no two texts may overlap, and no two
// widgets that take the focus may overlap. Only what lies above the topmost dimming layer (a
// semi-opaque picture over the whole screen: a dialog's backdrop) is checked for overlaps: what it
// covers is out of play.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/common.hpp>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/world_follower.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/home/upgrades_ui.h"
#include "game/progression/game_database.h"
#include "game/progression/inventory.h"
#include "game/progression/player_stats.h"
#include "game/progression/inventory_item.h"
#include "engine/assets/asset_database.h"
#include "game/ui/game_over_panel.h"
#include "game/ui/skills_ui.h"
#include "game/ui/stats_ui.h"
#include "game/ui/summary_panel.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_panel.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMinTextPixels = 14.0f;
constexpr float kSlack = 1.0f;  // [px] rounding of the layout

std::string Path(const engine::GameObject* object) {
    std::string path = object->Name();
    for (const engine::Transform* t = object->transform()->Parent(); t; t = t->Parent())
        path = t->gameObject()->Name() + "/" + path;
    return path;
}

bool Intersect(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x + kSlack < b.Max().x && b.min.x + kSlack < a.Max().x && a.min.y + kSlack < b.Max().y &&
           b.min.y + kSlack < a.Max().y;
}

bool Inside(const engine::UiRect& r, glm::vec2 screen) {
    return r.min.x >= -kSlack && r.min.y >= -kSlack && r.Max().x <= screen.x + kSlack && r.Max().y <= screen.y + kSlack;
}

std::string Describe(const engine::UiRect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.Max().x << ", " << r.Max().y << "]";
    return s.str();
}

bool Follows(const engine::GameObject* object) {
    for (const engine::Transform* t = object->transform(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<engine::WorldFollower>()) return true;
    return false;
}

bool IsAncestor(const engine::GameObject* a, const engine::GameObject* b) {
    for (const engine::Transform* t = b->transform()->Parent(); t; t = t->Parent())
        if (t->gameObject() == a) return true;
    return false;
}

// Where a text's letters are drawn: its block of lines placed in its rectangle by its alignment,
// a wrapped text as tall as its lines need. The block's height counts the em of the last line
// rather than its full line height: the leading below the letters may hang out. [Units: px]
engine::UiRect Ink(const engine::Text& text, float scale) {
    const engine::UiRect box = text.Rect()->ScreenRect();
    glm::vec2 size = text.PreferredSize() * scale;
    const float lines = 1.0f + static_cast<float>(std::count(text.String().begin(), text.String().end(), '\n'));
    const float lineHeight = size.y / lines;
    if (text.Wrap() && size.x > box.size.x && box.size.x > 0.0f) {
        size.y *= std::ceil(size.x / box.size.x);
        size.x = box.size.x;
    }
    size.y -= lineHeight - std::min(lineHeight, text.FontSize() * scale);
    const glm::vec2 f = engine::AnchorFractions(text.Alignment());
    engine::UiRect ink;
    ink.size = size;
    ink.min = box.min + (box.size - size) * f;
    return ink;
}

// `r` cut to `clip`; an empty rectangle when they do not meet.
engine::UiRect Cut(const engine::UiRect& r, const engine::UiRect& clip) {
    const glm::vec2 lo = glm::max(r.min, clip.min), hi = glm::min(r.Max(), clip.Max());
    engine::UiRect cut;
    cut.min = lo;
    cut.size = glm::max(hi - lo, glm::vec2(0.0f));
    return cut;
}

struct Drawn {
    const engine::Graphic* graphic;
    float alpha;
    float scale;
    bool clipped;         // inside a mask (a scrolling list)
    engine::UiRect clip;  // the mask [px]
};

class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Paths::SetSaveDirOverride(folder.Path()); }
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Paths::SetSaveDirOverride({});
    }
    // A first start of the program (an empty save folder) on a screen of `screen` pixels.
    void Start(glm::vec2 screen) {
        runtime.reset();
        GameManager::ClearPlayerData();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        app.contentRoot = QUILLO_TEST_CONTENT;
        MarkTutorialPassed(folder.Path());  // Home stays (a new player is sent to the tutorial)
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize(screen);
        runtime->Input().SetScreenSize(screen);
        _screen = screen;
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    void Press(const char* key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(key);
        runtime->Input().HandleEvent(e);
        Frames(1);
        e.type = SDL_KEYUP;
        runtime->Input().HandleEvent(e);
        Frames(1);
    }
    engine::Scene& Scene() { return runtime->Engine().ActiveScene(); }
    UIPanel* PanelAt(const std::string& root, const std::string& path) {
        engine::GameObject* object = Scene().Find(root);
        engine::Transform* t = object && !path.empty() ? object->transform()->Find(path) : object ? object->transform() : nullptr;
        return t ? t->gameObject()->GetComponent<UIPanel>() : nullptr;
    }

    // Lays the screen out and checks it; `name` says which screen in the messages.
    void Check(const std::string& name) {
        SCOPED_TRACE(name);
        engine::Canvas::UpdateAll();
        std::vector<Drawn> drawn;
        std::vector<const engine::Selectable*> focusable;
        for (const engine::Canvas* canvas : engine::Canvas::Roots()) {
            for (const engine::CanvasItem& item : canvas->Items()) {
                const float alpha = item.alpha * item.graphic->Color().a;
                if (alpha < 0.02f || Follows(item.graphic->gameObject())) continue;
                if (const auto* text = dynamic_cast<const engine::Text*>(item.graphic); text && text->String().empty())
                    continue;
                // Scrolled out of its mask: not drawn.
                const engine::UiRect r = item.graphic->Rect()->ScreenRect();
                if (item.clipped && Cut(r, item.clip).size.y <= kSlack) continue;
                drawn.push_back({item.graphic, alpha, canvas->ScaleFactor(), item.clipped, item.clip});
            }
        }
        ASSERT_FALSE(drawn.empty());
        // The topmost dimming layer: what lies below it is covered.
        std::size_t first = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const engine::UiRect r = drawn[i].graphic->Rect()->ScreenRect();
            if (dynamic_cast<const engine::Image*>(drawn[i].graphic) && drawn[i].alpha >= 0.45f && r.min.x <= kSlack &&
                r.min.y <= kSlack && r.Max().x >= _screen.x - kSlack && r.Max().y >= _screen.y - kSlack)
                first = i;
        }
        // The widgets that take the focus on the screen in play (above the dimming layer).
        for (std::size_t i = first; i < drawn.size(); ++i)
            for (const engine::Canvas* canvas : engine::Canvas::Roots())
                for (const engine::Selectable* s : canvas->Selectables())
                    if (s->gameObject() == drawn[i].graphic->gameObject() &&
                        std::find(focusable.begin(), focusable.end(), s) == focusable.end())
                        focusable.push_back(s);
        std::vector<std::pair<const engine::Text*, engine::UiRect>> texts;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            const std::string path = Path(d.graphic->gameObject());
            if (const auto* text = dynamic_cast<const engine::Text*>(d.graphic)) {
                engine::UiRect ink = Ink(*text, d.scale);
                const engine::UiRect box = text->Rect()->ScreenRect();
                EXPECT_GE(text->FontSize() * d.scale, kMinTextPixels - 0.01f)
                    << path << " \"" << text->String() << "\" is drawn at " << text->FontSize() * d.scale << " px";
                EXPECT_TRUE(Inside(ink, _screen)) << path << " \"" << text->String() << "\" " << Describe(ink)
                                                  << " leaves the screen";
                EXPECT_TRUE(ink.size.x <= box.size.x + kSlack && ink.size.y <= box.size.y + kSlack)
                    << path << " \"" << text->String() << "\" needs " << Describe(ink) << " in " << Describe(box);
                if (d.clipped) ink = Cut(ink, d.clip);
                if (i >= first) texts.emplace_back(text, ink);
            } else {
                engine::UiRect r = d.graphic->Rect()->ScreenRect();
                if (d.clipped) r = Cut(r, d.clip);
                EXPECT_TRUE(Inside(r, _screen)) << path << " " << Describe(r) << " leaves the screen";
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Intersect(texts[i].second, texts[j].second))
                    << Path(texts[i].first->gameObject()) << " \"" << texts[i].first->String() << "\" "
                    << Describe(texts[i].second) << " overlaps " << Path(texts[j].first->gameObject()) << " \""
                    << texts[j].first->String() << "\" " << Describe(texts[j].second);
        for (std::size_t i = 0; i < focusable.size(); ++i)
            for (std::size_t j = i + 1; j < focusable.size(); ++j) {
                const engine::GameObject* a = focusable[i]->gameObject();
                const engine::GameObject* b = focusable[j]->gameObject();
                if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
                const auto* ra = a->GetComponent<engine::RectTransform>();
                const auto* rb = b->GetComponent<engine::RectTransform>();
                if (!ra || !rb) continue;
                EXPECT_FALSE(Intersect(ra->ScreenRect(), rb->ScreenRect()))
                    << Path(a) << " " << Describe(ra->ScreenRect()) << " overlaps " << Path(b) << " "
                    << Describe(rb->ScreenRect());
            }
    }

    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    glm::vec2 _screen{0.0f};
};

const glm::vec2 kScreens[] = {{1280.0f, 720.0f}, {3840.0f, 2160.0f}, {720.0f, 1280.0f}};

std::string SizeName(glm::vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

TEST_F(ScreenLayoutTest, TheHomeScreensFitEveryScreen) {
    for (const glm::vec2 screen : kScreens) {
        SCOPED_TRACE(SizeName(screen));
        Start(screen);
        Load("Home");
        GameManager::PlayerData()->AddGold(123456);
        Frames(60);
        Check("home");
        struct Screen {
            const char* name;
            std::function<void()> open;
        };
        const Screen screens[] = {
            {"hordes", [&] { PanelAt("Home", "Hordes")->TryOpen(); }},
            {"settings", [&] { PanelAt("Home", "Settings")->TryOpen(); }},
            {"upgrades", [&] { UpgradesUI::Instance()->Open(true); }},
            {"stats", [&] { PanelAt("Home", "Stats")->TryOpen(); }},
        };
        for (const Screen& s : screens) {
            s.open();
            Frames(40);
            Check(s.name);
            Press("Escape");
            Frames(40);
        }
    }
}

TEST_F(ScreenLayoutTest, TheRunsScreensFitEveryScreen) {
    for (const glm::vec2 screen : kScreens) {
        SCOPED_TRACE(SizeName(screen));
        Start(screen);
        Load("Dungeon");
        Frames(30);
        Character* hero = GameManager::Instance()->Player();
        ASSERT_NE(hero, nullptr);
        // The HUD with everything it can show at once: a key, the item cards.
        hero->Inventory().AddItem(engine::AssetDatabase::Main().Load<InventoryItem>("items/iron_key.json"));
        UIManager* hud = UIManager::Instance();
        const UIManager::ItemCard offered{"Knight's longsword", "Damage +4\nHealth +10"};
        const UIManager::ItemCard worn{"Iron sword", "Damage +2"};
        // Until the level's banner has gone; the hero is kept alive meanwhile, whatever comes by.
        for (int i = 0; i < 400; ++i) {
            hero->Health()->SetHealth(hero->Health()->MaxHealth());
            Frames(1);
        }
        hud->ShowItemCard(offered, &worn);
        Frames(1);
        hud->ShowItemCard(offered, &worn);
        ASSERT_FALSE(GameManager::Instance()->IsGameOver());
        ASSERT_FALSE(GameOverPanel::Instance()->Open());
        Check("HUD");
        Frames(30);

        Press("Escape");
        Frames(40);
        Check("pause");
        Press("Escape");
        Frames(40);

        // Skills taken, so that the lists of the skills screen hold entries.
        PlayerStats* record = GameManager::PlayerData();
        record->SetSkillPoints(20);
        for (int id = 0; id < std::min(6, GameManager::Instance()->Database()->SkillCount()); ++id) {
            record->UnlockSkill(id);
            record->OwnSkill(id);
        }
        SkillsUI::Instance()->Open();
        Frames(40);
        Check("skills");
        Press("Escape");
        Frames(40);

        Scene().FindObjectOfType<EquipmentUI>()->Open();
        Frames(40);
        Check("equipment");
        Press("Escape");
        Frames(40);

        hero->Health()->Die();
        hero->Kill();
        Frames(60);
        ASSERT_TRUE(GameOverPanel::Instance()->Open());
        Check("game over");
        SummaryPanel::Instance()->Show();
        Frames(60);
        ASSERT_TRUE(SummaryPanel::Instance()->Open());
        Check("summary");
    }
}

}  // namespace
