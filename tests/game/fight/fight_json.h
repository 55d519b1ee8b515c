#pragma once
// Reads a record of the fight system straight from JSON text with the content reader (no asset
// database: references stay unresolved, Validate is not run), so tests can build records that the
// loader would refuse — such as timelines authored out of order — and still see every problem.
//
//     std::vector<engine::ContentProblem> problems;
//     auto move = ReadJson<Tolvern::FightSystem::Move>(R"({"_sounds": [...]})", &problems);
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/content_problem.h"
#include "engine/assets/json_binder.h"

// Parses `text` and hands a reader over it (file name "test.json") to `read`. A text that does not
// parse fails the current test.
void ReadJsonText(std::string_view text, std::vector<engine::ContentProblem>& problems,
                  const std::function<void(engine::JsonReader&)>& read);

// A new T read from `text`; problems go to `problems` when given, else each one fails the test.
template <typename T>
std::unique_ptr<T> ReadJson(std::string_view text, std::vector<engine::ContentProblem>* problems = nullptr) {
    auto value = std::make_unique<T>();
    std::vector<engine::ContentProblem> own;
    ReadJsonText(text, problems ? *problems : own, [&](engine::JsonReader& reader) { reader.Read(*value); });
    if (!problems) {
        for (const auto& p : own) ADD_FAILURE() << p.ToString();
    }
    return value;
}
