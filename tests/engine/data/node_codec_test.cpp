// Field values read from a parsed file's nodes skip the JSON library's values for the common cases. For
// every scalar kind and a table of values, valid and not, that reading must give what the JSON reading
// gives: the same outcome, the same value to the bit, the same messages and the same references left
// to resolve.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/data/data_tree.h"
#include "engine/data/field_codec.h"

namespace {

using engine::DataTree;
using engine::LoadContext;

const char* const kValues[] = {
    "true", "false", "null", "0", "1", "-1", "127", "128", "-128", "-129", "255", "256", "32767", "65535",
    "65536", "2147483647", "2147483648", "-2147483649", "4294967295", "4294967296", "9223372036854775807",
    "-9223372036854775808", "18446744073709551615", "1.5", "-0.0", "0.1", "50", "100.0", "100.5",
    "3.4028234663852886e38", "3.5e38", "1e300", "-1e300", "16777217", "9007199254740993",
    // Rounded once to a float these differ from rounding to a double first.
    "1152921573326323713", "-1152921573326323713", "\"a\"", "\"\"", "[]", "[1,2]", "[1,2,3]", "[1,2,3,4]",
    "[1.5,-2,3e38]", "[1,2,1e39]", "[\"x\",1,2]", "[1,null,3]", "[0.1,16777217,-0.0]", "{}", R"({"ref":"a"})",
    R"({"ref":"b"})", R"({"ref":1})", R"({"ref":"a","component":"X"})", R"({"template":"t"})", R"({"x":1})",
    R"([{"ref":"a"}])"};

struct Reading {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::string>
      pending;  // ids of the references left to resolve, each checked to point at the value
};

template <class T>
bool same_bits(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, engine::ObjectRef>)
    return a.get() == b.get();
  else if constexpr (std::is_trivially_copyable_v<T>)
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  else
    return a == b;
}

template <class T>
void check_type(const char* type_name) {
  const engine::IdTable ids{{"a", nullptr}};
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [min, max] : {std::pair{-inf, inf}, std::pair{0.0, 100.0}})
    for (bool validating : {true, false})
      for (const char* text : kValues) {
        SCOPED_TRACE(std::string(type_name) + " " + text + (validating ? " validating" : " building") +
                     " within " + std::to_string(min) + ".." + std::to_string(max));
        std::string why;
        const auto tree = DataTree::parse(text, why);
        ASSERT_TRUE(tree) << why;
        const nlohmann::json json = nlohmann::json::parse(text);
        T from_node{}, from_json{};
        auto read = [&](auto&& doit, T* out) {
          Reading r;
          LoadContext c;
          c.file = "t.json";
          c.errors = &r.errors;
          if (validating) c.ids = &ids;
          r.ok = doit(c, out);
          for (const auto& p : c.pending_refs) {
            EXPECT_EQ(static_cast<void*>(p.slot), static_cast<void*>(out));
            r.pending.push_back(p.id);
          }
          return r;
        };
        const engine::FieldCodec& codec = engine::field_codec<T>();
        for (bool with_out : {true, false}) {
          const Reading a = read(
              [&](LoadContext& c, T* out) { return codec.read_node_within(tree->root(), out, c, min, max); },
              with_out ? &from_node : nullptr);
          const Reading b =
              read([&](LoadContext& c, T* out) { return codec.read_within(json, out, c, min, max); },
                   with_out ? &from_json : nullptr);
          EXPECT_EQ(a.ok, b.ok);
          EXPECT_EQ(a.errors, b.errors);
          EXPECT_EQ(a.pending, b.pending);
          EXPECT_TRUE(same_bits(from_node, from_json));
        }
      }
}

TEST(NodeCodec, ReadsEveryScalarKindAsTheJsonReadingDoes) {
  check_type<bool>("bool");
  check_type<char>("char");
  check_type<signed char>("signed char");
  check_type<unsigned char>("unsigned char");
  check_type<short>("short");
  check_type<unsigned short>("unsigned short");
  check_type<int>("int");
  check_type<unsigned>("unsigned");
  check_type<long>("long");
  check_type<unsigned long>("unsigned long");
  check_type<long long>("long long");
  check_type<unsigned long long>("unsigned long long");
  check_type<float>("float");
  check_type<double>("double");
  check_type<std::string>("string");
  check_type<glm::vec2>("vec2");
  check_type<glm::vec3>("vec3");
  check_type<glm::vec4>("vec4");
  check_type<glm::quat>("quat");
  check_type<engine::ObjectRef>("ObjectRef");
  check_type<std::vector<bool>>("vector<bool>");
}

}  // namespace
