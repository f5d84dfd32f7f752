// A seeded mutation fuzzer over the data loader. Every damaged input must be refused (its problems
// listed, and building it throws DataError) or load and save back to an equal scene: never crash, hang
// or exhaust memory. Mutations: byte edits, huge and non-finite numbers, deep nesting, self and cyclic
// templates, special files and links in a scratch data folder, and PNG headers claiming huge sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>

#include "engine/data/data_files.h"
#include "engine/render/image.h"
#include "scratch_data.h"
#include "test_components.h"
#include "tests/support/core_fixture.h"

namespace {

using namespace data_test;
using nlohmann::json;

// Kept as text because a parsed json value cannot hold some of them, such as 1e309. They lie on
// and around the limits: 2147483648 is one past a 32-bit int, 1e5 is the largest scale allowed and
// 100001 is past it. A few are valid in many fields, so a variant that uses them may well load.
constexpr const char* kHostileNumbers[] = {"1e309",
                                           "-1e400",
                                           "1e39",
                                           "-3.5e38",
                                           "1e-400",
                                           "-0",
                                           "9223372036854775808",
                                           "-9223372036854775809",
                                           "18446744073709551616",
                                           "2147483648",
                                           "-2147483649",
                                           "1e5",
                                           "100001"};

std::string read_text(const fs::path& p) {
  // Binary mode hands the bytes over unchanged, with no newline translation on platforms that do
  // it.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same scene: numbers equal but for float rounding, rotations (Euler degrees) the same rotation,
// which near a right-angle pitch has more than one way to be written.
bool same_scene(const json& a, const json& b, const std::string& key = {}) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance is relative for large values and absolute below 1: around 1000 a difference of
    // 0.05 passes because 0.1 is allowed, while 0 against 0.0002 fails.
    return std::abs(x - y) <= 1e-4 * std::max({1.0, std::abs(x), std::abs(y)});
  }
  // Has to come before the general array case, which would compare the three angles one by one and
  // reject two spellings of one rotation.
  if (key == "rotation" && a.is_array() && b.is_array() && a.size() == 3 && b.size() == 3) {
    auto q = [](const json& e) {
      return engine::euler(engine::vec3(e[0].get<float>(), e[1].get<float>(), e[2].get<float>()));
    };
    // q and -q are the same rotation, hence the abs. The dot product is the cosine of half the
    // angle between the two, so this bound allows about half a degree.
    return std::abs(glm::dot(q(a), q(b))) > 1 - 1e-5f;
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    // Passes the member's name down, which is how the rotation case above recognizes its array.
    for (const auto& [k, v] : a.items())
      if (!b.contains(k) || !same_scene(v, b[k], k)) return false;
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same_scene(a[i], b[i], key)) return false;
    return true;
  }
  return a == b;
}

// Refused, or built and saved back equal.
void check(sky_test::CoreFixture& f, const engine::ParsedFile& p, const std::string& what) {
  if (!p.ok()) {
    for (const std::string& e : p.errors) EXPECT_FALSE(e.empty()) << what;
    EXPECT_THROW(f.loader.build(f.world, p), engine::DataError) << what;
    f.world.unload_scene_objects();
    return;
  }
  std::vector<engine::GameObject*> roots;
  try {
    roots = f.loader.build(f.world, p);
  } catch (const engine::DataError&) {
    f.world.unload_scene_objects();
    return;
  }
  // The first save, not the input text, is the reference for comparison, since a loadable input
  // need not be written the way save() writes it.
  const json saved = f.loader.save(f.world, roots);
  // The first copy is removed before the second is built, so that the two do not stand in the
  // world together.
  f.world.unload_scene_objects();
  const engine::ParsedFile again = f.loader.parse_text("again.json", saved.dump(), engine::DataKind::scene);
  // In a helper, ASSERT leaves this function but not the calling test, so the caller's loop goes
  // on to the next variant.
  ASSERT_TRUE(again.ok()) << what << ": the saved scene does not load: " << again.errors.front();
  const auto roots_again = f.loader.build(f.world, again);
  const json saved_again = f.loader.save(f.world, roots_again);
  EXPECT_TRUE(same_scene(saved_again, saved))
      << what << "\nsaved: " << saved.dump() << "\nthen: " << saved_again.dump();
  f.world.unload_scene_objects();
}

// Every path to a number in `j`.
void numbers(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
  if (j.is_number()) out.push_back(at);
  if (j.is_object())
    for (const auto& [k, v] : j.items()) numbers(v, at / k, out);
  if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) numbers(j[i], at / i, out);
}

std::string nested_arrays(int depth) {
  return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Wraps one leaf object in depth parents, so depth + 1 objects in all. Each parent opens two
// levels of JSON nesting, its own object and its children array.
std::string nested_children(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
  s += R"({"name":"leaf"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

// One damaged variant of `seed` (a scene's text).
std::string mutate(const std::string& seed, std::mt19937& rng) {
  const json doc = json::parse(seed);
  // The damage is often not something a json value can hold, such as 1e309. So a marker string is
  // stored, the document is printed, and the marker is replaced in the text together with its
  // quotes, which leaves the raw damage in its place.
  const std::string placeholder = "\"@@hostile@@\"";
  auto put = [&](const json::json_pointer& at, const std::string& text) {
    json d = doc;
    d[at] = "@@hostile@@";
    std::string s = d.dump();
    return s.replace(s.find(placeholder), placeholder.size(), text);
  };
  std::vector<json::json_pointer> nums;
  numbers(doc, json::json_pointer(), nums);
  // Cases 0, 1 and 2 get one value each, and the default takes 3, 4 and 5, so about half of the
  // variants are byte edits.
  switch (rng() % 6) {
    case 0: {  // a number past what the field (or a double) can hold
      // Relies on the seed scene holding at least one number, because a remainder by zero is
      // undefined.
      const auto& at = nums[rng() % nums.size()];
      return put(at, kHostileNumbers[rng() % std::size(kHostileNumbers)]);
    }
    case 1: {  // arrays nested around the limit, or far past it
      constexpr int depths[] = {10, 120, 127, 129, 5000, 100000};
      return put(nums[rng() % nums.size()], nested_arrays(depths[rng() % std::size(depths)]));
    }
    case 2: {  // objects nested in children
      // With two levels per parent, one for the leaf and two for the surrounding object and array,
      // 60 gives 123 levels and 63 gives 129, which lie on either side of the limit of 128.
      constexpr int depths[] = {20, 60, 63, 64, 65, 13000};
      json d = doc;
      d["objects"].push_back("@@hostile@@");
      std::string s = d.dump();
      return s.replace(s.find(placeholder), placeholder.size(),
                       nested_children(depths[rng() % std::size(depths)]));
    }
    default: {  // byte edits
      const std::string alphabet = "{}[]\":,0123456789.-eE truefalsnul\\";
      std::string s = seed;
      // Makes one to four edits, each of which overwrites a byte, removes up to eight or inserts
      // one. Positions are drawn anew from the current length, since the text grows and shrinks.
      const int edits = 1 + int(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        const size_t pos = rng() % s.size();
        switch (rng() % 3) {
          case 0:
            s[pos] = alphabet[rng() % alphabet.size()];
            break;
          case 1:
            s.erase(pos, 1 + rng() % 8);
            break;
          default:
            s.insert(pos, 1, alphabet[rng() % alphabet.size()]);
            break;
        }
        // Keeps the text from staying empty, as the next edit takes a remainder by its size.
        if (s.empty()) s = "{";
      }
      return s;
    }
  }
}

TEST(LoaderFuzz, MutatedScenesNeverCrash) {
  ScratchData data;
  sky_test::CoreFixture f{core_test::register_types, data.root()};
  const std::string seed = read_text(data / "scenes" / "first.json");
  // The fixed seed gives the same variants on each run of a build, so the number in a failure
  // message leads back to its text.
  std::mt19937 rng(12345);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = mutate(seed, rng);
    // One fixture serves all variants, which works because check() empties the world of scene
    // objects. The message carries just the first 160 characters, as some variants are very long.
    check(f, f.loader.parse_text("fuzz.json", text, engine::DataKind::scene),
          "variant " + std::to_string(i) + ": " + text.substr(0, 160));
  }
}

// The template the scene uses, replaced by something hostile on disk: each time a fresh loader (the
// loader remembers templates) parses the scene from the folder.
TEST(LoaderFuzz, HostileTemplateFilesAreRefused) {
  ScratchData data;
  const std::string crate = read_text(data / "templates" / "crate.json");
  // Lies beside the scratch folder and holds a valid template, so a refusal has to come from its
  // location and not its content. It is named after the folder and removed by hand after the loop.
  const fs::path outside = data / ".." / (data.root().filename().string() + "-outside.json");
  std::ofstream(outside) << crate;
  const fs::path t = data / "templates" / "crate.json";
  using Make = std::function<void()>;
  // Each entry pairs a label with a function that puts one hostile item at the template's path.
  // Most need that path to be free, as mkfifo and symlink creation fail on an existing name.
  const std::vector<std::pair<std::string, Make>> kinds = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", t); }},
      {"link to /dev/urandom", [&] { fs::create_symlink("/dev/urandom", t); }},
      {"link loop", [&] { fs::create_symlink("crate.json", t); }},
      {"link outside the folder", [&] { fs::create_symlink(outside, t); }},
      {"folder", [&] { fs::create_directory(t); }},
      {"contains itself",
       [&] { data.write("templates/crate.json", R"({"objects":[{"children":[{"template":"crate"}]}]})"); }},
      {"cycle through another",
       [&] {
         data.write("templates/crate.json", R"({"objects":[{"children":[{"template":"lid"}]}]})");
         data.write("templates/lid.json",
                    R"({"objects":[{"components":[{"type":"Recorder","target":{"template":"crate"}}]}]})");
       }},
      {"too deep",
       [&] { data.write("templates/crate.json", R"({"objects":[)" + nested_children(200) + "]}"); }},
      {"past the size limit",
       [&] { data.write("templates/crate.json", std::string(engine::max_data_file_bytes + 1, ' ')); }},
  };
  for (const auto& [what, make] : kinds) {
    // Both files are cleared each time, because the cycle case also writes lid.json, which would
    // otherwise linger into the later cases.
    data.clear("templates/crate.json");
    data.clear("templates/lid.json");
    make();
    sky_test::CoreFixture f{core_test::register_types, data.root()};
    const engine::ParsedFile p = f.loader.parse_scene("first");
    ASSERT_FALSE(p.ok()) << what;
    check(f, p, what);
    EXPECT_FALSE(f.loader.check_all().empty()) << what;
  }
  fs::remove(outside);
  // A cycle is named, file and path first.
  data.clear("templates/crate.json");
  // This time both steps of the cycle are child templates. Loading starts at crate, goes to lid
  // and meets crate again there, so the error names lid.json as the place and lists the chain from
  // the start.
  data.write("templates/crate.json", R"({"objects":[{"children":[{"template":"lid"}]}]})");
  data.write("templates/lid.json", R"({"objects":[{"children":[{"template":"crate"}]}]})");
  sky_test::CoreFixture f{core_test::register_types, data.root()};
  EXPECT_EQ(f.loader.parse_template("crate").errors,
            std::vector<std::string>{
                "templates/lid.json: objects[0].children[0].template: template cycle: crate -> "
                "lid -> crate (a template cannot contain itself)"});
}

// A PNG made of a signature, an IHDR claiming width x height, a scrap of pixel data and IEND.
std::string png_header(uint32_t width, uint32_t height) {
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the CRC-32
      // polynomial is mixed in just for set bits, without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto chunk = [&](const std::string& type, const std::string& body) {
    // The PNG checksum covers the type and the body but not the length in front of them.
    return be(uint32_t(body.size())) + type + body + be(crc(type + body));
  };
  // After the two sizes come 8 bits per channel, colour type 6 (RGBA), the standard compression
  // and filter methods, and no interlacing.
  const std::string ihdr = be(width) + be(height) + std::string{8, 6, 0, 0, 0};
  // The length of 8 is given for the pixel data because it contains zero bytes, at which a plain C
  // string would end.
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

TEST(LoaderFuzz, ImageHeadersClaimingHugeSizesAllocateNothing) {
  ScratchData data;
  std::mt19937 rng(777);
  engine::Log log;
  engine::LogCapture capture(log);
  for (int i = 0; i < 200; ++i) {
    // Odd i draws widths from the full 31-bit range that PNG allows and even i stays within 20000;
    // for heights, multiples of 3 stay small. When i is a multiple of 6 both sides are small, so
    // the reader also sees less extreme claims.
    const uint32_t w = 1 + rng() % (i % 2 ? 0x7FFFFFFFu : 20000u);
    const uint32_t h = 1 + rng() % (i % 3 ? 0x7FFFFFFFu : 20000u);
    data.write("textures/x.png", png_header(w, h));
    const auto image = engine::read_png((data / "textures" / "x.png").string(), log);
    // A header with sides within the limit may give an image or not, and both are accepted; an
    // image that is returned must keep to the limit.
    if (image) {
      EXPECT_LE(image->width, engine::max_image_side);
      EXPECT_LE(image->height, engine::max_image_side);
    }
    // One side past the limit is enough to demand a refusal, however small the other is.
    if (w > uint32_t(engine::max_image_side) || h > uint32_t(engine::max_image_side)) {
      EXPECT_FALSE(image) << w << "x" << h;
    }
  }
}

}  // namespace
