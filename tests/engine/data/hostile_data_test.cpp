// Hostile values and limits: each refused with a message that names the file, the JSON path and why.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/data_files.h"
#include "scratch_data.h"
#include "test_components.h"
#include "tests/support/core_fixture.h"

namespace {

using namespace data_test;

// Has one field with a limit and one without, so a test can tell a breach of a set range from a
// value that does not fit the type.
struct Body : engine::Component {
  float mass = 1;
  int count = 0;
  static void describe(engine::TypeInfo<Body>& t) {
    t.field("mass", &Body::mass).field("count", &Body::count);
    // Both ends are allowed: a mass of 0 is accepted further down, while -5 is refused with the
    // range in the message.
    t.limit("mass", 0, 1e6);
  }
};

// Adds Body to the shared test components. The fixture below is given this function, not the one
// of the same name in core_test.
void register_types(engine::Registry& r) {
  core_test::register_types(r);
  r.add<Body>("Body");
}

// data has to come before f: the fixture takes the folder's root while it is being constructed,
// and members are destroyed in reverse order, so the folder object outlives the fixture.
struct HostileData : ::testing::Test {
  ScratchData data;
  sky_test::CoreFixture f{register_types, data.root()};
  // Parses without building, so the returned list holds just what the loader finds while reading.
  std::vector<std::string> problems(const std::string& text) {
    return f.loader.parse_text("t.json", text, engine::DataKind::scene).errors;
  }
};

TEST_F(HostileData, ValuesOutOfRangeAreRefusedWithTheirPath) {
  struct Case {
    std::string text;
    std::string first_problem;
  };
  // The cases stop at different stages. 1e309 overflows a double inside the JSON parser, so its
  // message has no path into the data. 1e39 fits a double but not a float, whose largest value is
  // about 3.4e38, and is caught at the field. A scale of 200000 fits the type but breaks a set
  // range, and 2147483648 is one more than a 32-bit int holds.
  const Case cases[] = {
      {R"({"objects":[{"position":[1e309,0,0]}]})",
       "t.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e309'"},
      {R"({"objects":[{"position":[-1e400,0,0]}]})",
       "t.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '-1e400'"},
      {R"({"objects":[{"position":[1e39,0,0]}]})",
       "t.json: objects[0].position: expected an array of 3 numbers (finite, within the range of a float), "
       "got "
       "[1e+39,0,0]"},
      {R"({"objects":[{"scale":[1,200000,1]}]})",
       "t.json: objects[0].scale: expected a scale from -1e5 to 1e5 on each axis, got [1,200000,1]"},
      {R"({"objects":[{"components":[{"type":"Body","mass":-5}]}]})",
       "t.json: objects[0].components[0].mass: expected a number from 0.0 to 1000000.0, got -5"},
      {R"({"objects":[{"components":[{"type":"Body","mass":1e300}]}]})",
       "t.json: objects[0].components[0].mass: expected a finite number within the range of a float, got "
       "1e+300"},
      {R"({"objects":[{"components":[{"type":"Body","count":2147483648}]}]})",
       "t.json: objects[0].components[0].count: expected an integer from -2147483648 to 2147483647, got "
       "2147483648"},
      {R"({"objects":[{"layer":18446744073709551615}]})",
       "t.json: objects[0].layer: expected an integer from -2147483648 to 2147483647, got "
       "18446744073709551615"},
      {"{\"objects\":[{\"position\":" + std::string(129, '[') + std::string(129, ']') + "}]}",
       "t.json: not valid JSON: nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    const auto p = problems(c.text);
    // Stops the test on an empty list, because front() on one is undefined.
    ASSERT_FALSE(p.empty()) << c.text.substr(0, 80);
    EXPECT_EQ(p.front(), c.first_problem);
  }
  // Values exactly on a limit are accepted: scales of 100000 and -100000, a scale of 0, and a mass
  // of 0.
  EXPECT_TRUE(
      problems(R"({"objects":[{"scale":[100000,-100000,0],"components":[{"type":"Body","mass":0}]}]})")
          .empty());
}

TEST_F(HostileData, ObjectsPerFileAreBounded) {
  std::string text = R"({"objects":[)";
  // The <= is deliberate: it writes one object more than the limit, so the last one, at index
  // 50000, is the first that is too many.
  for (int i = 0; i <= engine::max_objects_per_file; ++i) text += i ? ",{}" : "{}";
  text += "]}";
  EXPECT_EQ(problems(text),
            std::vector<std::string>{"t.json: objects[50000]: more than 50000 objects in one file"});
}

// A bad template used many times is read once and reported once.
TEST_F(HostileData, ABadTemplateIsReportedOnceHoweverOftenItIsUsed) {
  data.write("templates/bad.json", R"({"objects":[{"components":[{"type":"Nope"}]}]})");
  std::string text = R"({"objects":[)";
  // All 300 objects use the same bad template, yet two lines are expected: one at the first use
  // and one from the template's own file.
  for (int i = 0; i < 300; ++i) text += std::string(i ? "," : "") + R"({"template":"bad"})";
  text += "]}";
  EXPECT_EQ(problems(text),
            (std::vector<std::string>{
                R"(t.json: objects[0].template: template "bad" cannot be loaded:)",
                R"(templates/bad.json: objects[0].components[0].type: unknown component type "Nope")"}));
}

TEST_F(HostileData, CheckAllListsSpecialFilesAndLinksLeadingOut) {
  // A plain blocking open of a FIFO waits until a writer appears, and none does here, so the
  // loader must notice the file type without such an open or this test would hang.
  ASSERT_EQ(mkfifo((data / "scenes" / "fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/etc/hostname", data / "scenes" / "out.json");
  // A relative link target is resolved from the link's own folder, so this link points at itself.
  fs::create_symlink("loop.json", data / "templates" / "loop.json");
  const auto all = f.loader.check_all();
  // Looks for three lines among all the reported ones, so neither their order nor further problems
  // matter here.
  for (const char* expected :
       {"scenes/fifo.json: cannot read the file (it is a FIFO)",
        "scenes/out.json: cannot read the file (it links to a file outside the data folder)",
        "templates/loop.json: cannot read the file (Too many levels of symbolic links)"})
    EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
}

TEST(DataFiles, NamesResolveInsideTheDataFolderOnly) {
  ScratchData data;
  // The link leads to the file system root, so templates/up/etc/passwd is relative and free of
  // ".." yet ends up outside. The alias link below stays inside the folder and must resolve.
  fs::create_symlink("/", data / "templates" / "up");
  fs::create_symlink("crate.json", data / "templates" / "alias.json");
  struct Case {
    std::string name;
    std::string why;  // empty: resolves
  };
  // The name with ".." would land back inside the folder but is refused all the same, for the ".."
  // in it. The explicit length of 3 on the last name keeps the part after the NUL, which a plain C
  // string would lose.
  const Case cases[] = {
      {"templates/crate.json", ""},
      {"templates/alias.json", ""},
      {"templates/../templates/crate.json", "the name must not climb out of the data folder with \"..\""},
      {"/etc/passwd", "the name must be relative to the data folder"},
      {"templates/up/etc/passwd", "it links to a file outside the data folder"},
      {"templates", "it is a folder"},
      {"templates/none.json", "no such file"},
      {"", "no file named"},
      {std::string("a\0b", 3), "the name holds a NUL character"}};
  for (const Case& c : cases) {
    std::string why;
    const auto file = engine::resolve_data_file(data.root(), c.name, why);
    // A name must resolve exactly when its expected reason is empty; the reason is compared only
    // after a refusal.
    EXPECT_EQ(file.has_value(), c.why.empty()) << c.name;
    if (!file) {
      EXPECT_EQ(why, c.why) << c.name;
    }
  }
}

TEST(LogEscaping, ControlCharactersCannotForgeALine) {
  // The csi case is a control character that takes two bytes in UTF-8, and both are escaped, while
  // the two bytes of an accented letter pass. Its literal is split because a hex escape takes in
  // all the hex digits that follow, so 31 would otherwise become part of it.
  const std::pair<std::string, std::string> cases[] = {
      {"plain name", "plain name"},
      {"a\nb", "a\\x0Ab"},
      {"X\n[info] data ok", "X\\x0A[info] data ok"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"tab\there\r", "tab\\x09here\\x0D"},
      {"del\x7f", "del\\x7F"},
      {"csi \xc2\x9b"
       "31m",
       "csi \\xC2\\x9B31m"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // other UTF-8 passes
  };
  engine::Log log;
  // Constructed from log, so it has to be declared after it and is destroyed before it.
  engine::LogCapture capture(log);
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(engine::escape_control(in), out);
    capture.clear();
    // The raw text is passed on purpose: the log must do the escaping itself, so one call stays
    // one captured line even with a newline in the text.
    log.error("unknown component type \"" + in + "\"");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"unknown component type \"" + out + "\""});
  }
}

}  // namespace
