#pragma once
// Helpers shared by the profile store tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include "engine/prefs/pref_store.h"

namespace prefs_test {

namespace fs = std::filesystem;

// A fresh folder removed again at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "sky-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct FloatBits {
  uint32_t bits;
  bool operator==(const FloatBits&) const = default;
};

// What a store holds under a key, as far as the public operations can tell; floats compare by bits.
using Observed = std::variant<std::monostate, int32_t, FloatBits, std::string>;

inline Observed from_float(float f) {
  return FloatBits{std::bit_cast<uint32_t>(f)};
}

// A getter ignores its default exactly when the key holds that getter's type, so two reads with
// different defaults reveal the stored type without any extra API.
inline Observed observe(engine::PrefStore& s, std::string_view key) {
  if (!s.has_key(key)) return std::monostate{};
  if (s.get_int(key, 1) == s.get_int(key, 2)) return s.get_int(key, 1);
  const float f = s.get_float(key, 1.f);
  if (std::bit_cast<uint32_t>(f) == std::bit_cast<uint32_t>(s.get_float(key, 2.f))) return from_float(f);
  std::string text = s.get_string(key, "a");
  if (text == s.get_string(key, "b")) return text;
  ADD_FAILURE() << "key \"" << key << "\" exists but no getter returns its value";
  return std::monostate{};
}

// A value as the tests write it, and what reading it back must observe.
using Written = std::variant<int32_t, float, std::string>;

inline Observed to_observed(const Written& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  if (const auto* f = std::get_if<float>(&v)) return from_float(*f);
  return std::get<std::string>(v);
}

inline std::string describe(const Observed& o) {
  std::ostringstream out;
  if (std::holds_alternative<std::monostate>(o)) out << "missing";
  if (const auto* i = std::get_if<int32_t>(&o)) out << "int " << *i;
  if (const auto* f = std::get_if<FloatBits>(&o))
    out << "float " << std::bit_cast<float>(f->bits) << " (0x" << std::hex << f->bits << ")";
  if (const auto* s = std::get_if<std::string>(&o))
    out << "string \"" << (s->size() > 40 ? s->substr(0, 40) + "..." : *s) << "\" (" << s->size()
        << " bytes)";
  return out.str();
}

inline std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace prefs_test
