#pragma once
// A data folder of its own for a test: a copy of the fixture data that the test may damage, removed at
// the end.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace data_test {

namespace fs = std::filesystem;

class ScratchData {
 public:
  ScratchData() {
    std::string pattern = (fs::temp_directory_path() / "sky-data-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    fs::copy(fs::path(SKY_TEST_FIXTURES) / "data", root_, fs::copy_options::recursive);
  }
  ~ScratchData() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  const fs::path& root() const { return root_; }
  fs::path operator/(const fs::path& rel) const { return root_ / rel; }
  void write(const fs::path& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // Makes `rel` a fresh entry: the old file, link or folder there goes first.
  void clear(const fs::path& rel) const {
    std::error_code ec;
    fs::remove_all(root_ / rel, ec);
  }

 private:
  fs::path root_;
};

}  // namespace data_test
