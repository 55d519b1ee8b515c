/*
 * Checks a two-level dictionary: a lookup leaves it unchanged, while indexing by the first key
 * adds an empty inner table.
 */
#include "game/core/tools/multi_key_dictionary.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(MultiKeyDictionaryTest, IndexingCreatesAndContainsKeyDoesNot) {
    MultiKeyDictionary<std::string, int, float> dictionary;
    EXPECT_FALSE(dictionary.ContainsKey("a", 1));
    EXPECT_EQ(dictionary.Count(), 0u) << "looking does not create";
    EXPECT_EQ(dictionary.Find("a", 1), nullptr);

    EXPECT_TRUE(dictionary["a"].empty());
    EXPECT_TRUE(dictionary.ContainsKey("a"));
    EXPECT_FALSE(dictionary.ContainsKey("a", 1));

    dictionary["a"][1] = 2.5f;
    dictionary["b"][1] = 4.0f;
    EXPECT_TRUE(dictionary.ContainsKey("a", 1));
    EXPECT_FALSE(dictionary.ContainsKey("a", 2));
    ASSERT_NE(dictionary.Find("b", 1), nullptr);
    EXPECT_EQ(*dictionary.Find("b", 1), 4.0f);
    EXPECT_EQ(dictionary.Count(), 2u);

    EXPECT_TRUE(dictionary.Remove("a", 1));
    EXPECT_FALSE(dictionary.Remove("a", 1));
    // Removing the last inner entry leaves the outer key in place with an empty table; the
    // one-argument Remove takes the key itself away.
    EXPECT_TRUE(dictionary.ContainsKey("a"));
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_FALSE(dictionary.ContainsKey("a"));
}

}  // namespace
