// Every authored field of every shipped component survives a copy: for each component prototype of
// every template (scenes only place templates), what it writes after being read must equal what its
// copy writes. A field that a copy drops shows up here as the file, the object and the difference.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/json_binder.h"
#include "engine/assets/template.h"
#include "game/content_registration.h"
#include "game/progression/skill.h"

namespace {

nlohmann::json Written(engine::Component& c) {
    engine::JsonWriter writer;
    writer.Write(c);
    nlohmann::json out = writer.Result();
    out["enabled"] = c.Enabled();
    return out;
}

// Compares every component of `node` and its children; returns how many were compared.
int CompareNode(const engine::Template::Node& node, const std::string& where) {
    int compared = 0;
    for (const auto& prototype : node.components) {
        auto copy = engine::ComponentRegistry::Copy(*prototype);
        const std::string at = where + ":" + std::string(prototype->TypeName());
        if (!copy) {
            ADD_FAILURE() << at << ": cannot be copied";
            continue;
        }
        const nlohmann::json original = Written(*prototype);
        const nlohmann::json copied = Written(*copy);
        if (original != copied)
            ADD_FAILURE() << at << ": the copy lost authored data\n  diff (original -> copy): "
                          << nlohmann::json::diff(original, copied).dump();
        ++compared;
    }
    for (const auto& child : node.children)
        compared += CompareNode(child, where + "/" + engine::Template::NodeName(child));
    return compared;
}

TEST(CloneFidelityTest, EveryShippedComponentKeepsItsAuthoredFieldsWhenCopied) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    const std::filesystem::path root = std::filesystem::path(QUILLO_TEST_CONTENT);
    int templates = 0, components = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "templates")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        const engine::Template* tmpl = db.Load<engine::Template>(path);
        ASSERT_NE(tmpl, nullptr) << path;
        components += CompareNode(tmpl->Root(), path + "#" + tmpl->Name());
        ++templates;
    }
    EXPECT_GT(templates, 0);
    EXPECT_GT(components, 0);
}

// Skills are data assets that every holder runs a copy of (Skill::Clone): each shipped skill's copy
// writes what the skill itself writes.
TEST(CloneFidelityTest, EveryShippedSkillKeepsItsAuthoredFieldsInItsCopy) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    const std::filesystem::path root = std::filesystem::path(QUILLO_TEST_CONTENT);
    int skills = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "skills")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        const Skill* skill = db.Load<Skill>(path);
        ASSERT_NE(skill, nullptr) << path;
        std::unique_ptr<Skill> copy = skill->Clone();
        ASSERT_NE(copy, nullptr) << path;
        engine::JsonWriter original, copied;
        original.Write(const_cast<Skill&>(*skill));  // writing reads the fields only
        copied.Write(*copy);
        if (original.Result() != copied.Result())
            ADD_FAILURE() << path << ": the copy lost authored data\n  diff (original -> copy): "
                          << nlohmann::json::diff(original.Result(), copied.Result()).dump();
        ++skills;
    }
    EXPECT_GT(skills, 0);
}

}  // namespace
