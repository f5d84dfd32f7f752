// The arena document must read every text exactly as the JSON library's own document does: the same
// values and kinds, the same key order and repeated-key rule, the same refusals and messages.
#include <gtest/gtest.h>

#include "engine/data/data_files.h"
#include "engine/data/data_tree.h"

namespace {

using engine::DataNode;
using engine::DataTree;

// Runs each text through both parsers and takes the library's result as the truth, so no expected
// values are written out by hand.
TEST(DataTree, ReadsEveryTextAsTheLibraryDocumentDoes) {
  const char* texts[] = {
      "null",
      "[]",
      "{}",
      R"({"b": 1, "a": [true, false, null], "c": {"z": "", "y": "text with \u00e9 and \n"}})",
      // Non-negative integers are unsigned, negative ones signed; the largest of each kind.
      "[0, -1, 18446744073709551615, -9223372036854775808, 1.5, -0.0, 1e308]",
      // A repeated key keeps its last value.
      R"({"k": 1, "j": 2, "k": [3], "k": {"x": 4}})",
      R"([[[["deep"]]], {"": "empty key", "\u0000": "NUL key"}])",
      R"({"objects": [{"id": "a", "children": [{"id": "b", "components": [{"type": "T", "v": [1, 2, 3]}]}]}]})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string why;
    const auto tree = DataTree::parse(text, why);
    ASSERT_TRUE(tree) << why;
    const nlohmann::json expected = nlohmann::json::parse(text);
    const nlohmann::json got = tree->root().to_json();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.dump(), expected.dump());  // kinds too: 1 and 1.0 compare equal but print apart
    // The comparisons above go through nlohmann::json, which sorts object keys and so would hide
    // the tree's own member order. Here members() is compared directly: a text with keys b, a, c
    // must list them as a, b, c.
    if (expected.is_object()) {
      std::vector<std::string> keys, expected_keys;
      for (const auto& m : tree->root().members()) keys.emplace_back(m.key);
      for (const auto& [k, v] : expected.items()) expected_keys.push_back(k);
      EXPECT_EQ(keys, expected_keys);
    }
  }
}

TEST(DataTree, FindsMembersInSmallAndLargeObjects) {
  std::string text = "{";
  // Forty keys, key0 to key39, written in numeric order, which differs from text order: key10
  // sorts before key2. The second text has three members, so both a large and a small object are
  // searched.
  for (int i = 0; i < 40; ++i)
    text += (i ? "," : "") + std::string("\"key") + std::to_string(i) + "\": " + std::to_string(i);
  text += "}";
  for (const std::string& t : {text, std::string(R"({"b": 2, "a": 1, "ab": 3})")}) {
    std::string why;
    const auto tree = DataTree::parse(t, why);
    ASSERT_TRUE(tree) << why;
    const nlohmann::json expected = nlohmann::json::parse(t);
    for (const auto& [k, v] : expected.items()) {
      const DataNode* found = tree->root().find(k);
      ASSERT_NE(found, nullptr) << k;
      EXPECT_EQ(found->to_json(), v) << k;
    }
    // Near misses for a search by text: "key" is a prefix of the large object's keys, "key400"
    // extends its key4, "abc" extends the small object's ab, and "" sorts before them all.
    for (const char* absent : {"", "key", "key400", "c", "abc"})
      EXPECT_EQ(tree->root().find(absent), nullptr) << absent;
  }
  std::string why;
  const auto array = DataTree::parse("[1]", why);
  // On an array a lookup by name is a miss, even when the name looks like an index. The array
  // still reports its element count but has no members.
  EXPECT_EQ(array->root().find("0"), nullptr);
  EXPECT_EQ(array->root().size(), 1u);
  EXPECT_TRUE(array->root().members().empty());
}

TEST(DataTree, RefusesWhatTheLibraryDocumentRefusesWithTheSameMessage) {
  // These two texts sit on either side of the nesting limit: one level past it must be refused,
  // exactly at it must parse.
  const std::string too_deep =
      std::string(engine::max_json_depth + 1, '[') + std::string(engine::max_json_depth + 1, ']');
  const std::string deepest =
      std::string(engine::max_json_depth, '[') + std::string(engine::max_json_depth, ']');
  for (const std::string& text : {std::string("{\"a\": }"), std::string("[1, 2"), std::string("[1e999]"),
                                  std::string("\"\xff\""), std::string("{} {}"), std::string(""), too_deep}) {
    // Cut to 20 characters, since the deep text would otherwise flood the failure output with
    // brackets.
    SCOPED_TRACE(text.substr(0, 20));
    std::string why, library_why;
    EXPECT_FALSE(DataTree::parse(text, why));
    EXPECT_FALSE(engine::parse_data_json(text, library_why));
    // Needed beside the comparison below, because two empty messages would also be equal.
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why, library_why);
  }
  std::string why;
  EXPECT_TRUE(DataTree::parse(deepest, why)) << why;
}

}  // namespace
