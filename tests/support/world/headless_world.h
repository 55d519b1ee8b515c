#pragma once
// HeadlessWorld: a HeadlessEngine with the game's content — the one set-up that tests and
// benchmarks share for worlds with characters, setups, templates and scenes.
//
//  - Content: every content type registered (RegisterAllContent) in an asset database of the
//    world's own, or in the program's main database (AssetDatabase::Main(), emptied and re-rooted)
//    where game code loads through it (characters made from their data's template, horde levels).
//    Its files are the game's content folder, or none at all (`shippedFiles = false`: only the
//    in-memory files added with AddFile exist), shadowed by AddFile either way.
//  - StartGameManager: the game manager with a setup (a content path: usually an in-memory one).
//  - AddBox: a static box collider on a layer (floors, walls, pillars).
//  - Place / LoadScene / BuildScene: templates and content scenes.
//  - Process-wide state of the game (the player record, the pool groups, the name cache, the
//    chosen horde level) and, with `navigation`, the navigation mesh are cleared when the world is
//    made and again at Shutdown, after the engine is gone. The main database is emptied there too.
//
//     HeadlessWorld world({.seed = 7, .shippedFiles = false});
//     world.AddFile("setup.json", kSetup);
//     world.StartGameManager();
//     world.AddBox("Floor", {0, -0.5f, 0}, {60, 1, 60}, 3);
//     world.Place("templates/characters/grunt.json", {0, 0, 0});
//     world.Step();
#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "tests/support/world/headless_engine.h"

namespace engine {
class BoxCollider;
}
class GameManager;

class HeadlessWorld : public HeadlessEngine {
public:
    enum class Database {
        Own,   // a database of the world's own
        Main,  // AssetDatabase::Main(), emptied and pointed at the world's files
    };
    struct Options {
        std::uint64_t seed = kDefaultSeed;
        Database database = Database::Own;
        // The game's content folder as the database's files; false: no files, only AddFile's.
        bool shippedFiles = true;
        // Clears the process-wide navigation mesh when made and at Shutdown (worlds that bake one).
        bool navigation = false;
    };

    explicit HeadlessWorld(Options options);
    HeadlessWorld() : HeadlessWorld(Options{}) {}
    ~HeadlessWorld() override;

    void Shutdown() override;

    engine::AssetDatabase& Content() { return *_content; }
    // Adds (or shadows) a content file in memory; call before the first load of that path.
    void AddFile(const std::string& path, std::string text);
    // Every content problem found so far, one "file: pointer: message" line each.
    std::string Problems() const;

    // A loaded template, or null when it does not load (the problems say why).
    const engine::Template* LoadTemplate(const std::string& path);
    // An instance of a template at the scene root, at its own pose or at a world pose; null when
    // the template does not load.
    engine::GameObject* Place(const std::string& path);
    engine::GameObject* Place(const std::string& path, const glm::vec3& position,
                              const glm::quat& rotation = glm::quat(1, 0, 0, 0));

    // A "GameManager" object whose manager reads the setup at `setupPath`; null when it does not
    // load.
    GameManager* StartGameManager(const std::string& setupPath = "setup.json");

    // A static box collider of `size` centred on `centre` (world units), on `layer`, at the root
    // or under `parent`.
    engine::BoxCollider* AddBox(const std::string& name, const glm::vec3& centre, const glm::vec3& size, int layer,
                                engine::GameObject* parent = nullptr);

    // Loads the content scene `name` (scenes/NAME.json) through the scene manager, as the program
    // does: false when it does not load.
    bool LoadScene(const std::string& name);
    // Builds the scene file at `path` into the active scene (no scene load); false when it does
    // not load.
    bool BuildScene(const std::string& path);

    // The process-wide state of the game that outlives scenes (see above).
    static void ClearGameState();

private:
    Options _options;
    std::unique_ptr<engine::AssetDatabase> _own;
    engine::AssetDatabase* _content = nullptr;
    bool _scenesRegistered = false;
    bool _shut = false;
};
