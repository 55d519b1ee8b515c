/*
 * Parses the text without exceptions and runs the callback on a reader over the document, which
 * lives only for that call.
 */
#include "tests/game/fight/fight_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

void ReadJsonText(std::string_view text, std::vector<engine::ContentProblem>& problems,
                  const std::function<void(engine::JsonReader&)>& read) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "not JSON: " << text;
    engine::JsonReader reader(doc, "test.json", problems);
    read(reader);
}
