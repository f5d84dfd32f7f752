/*
 * Turns a name found in data into file content in three steps, each filling `why` and returning
 * nothing when it refuses. The name is resolved to a real path, that path is opened and read
 * whole, and the text is parsed into a JSON document. The reader repeats the file type check
 * because the path may point to something else by the time it is opened. No state is shared
 * between the steps.
 */
#include "engine/data/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Compares whole path elements, so with /data as the folder, /data/a.json is inside but
// /data2/a.json is not. The folder itself does not count as inside.
bool inside(const fs::path& dir, const fs::path& file) {
  auto [d, f] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
  // A trailing separator leaves one empty last element on the folder.
  return (d == dir.end() || (std::next(d) == dir.end() && d->empty())) && f != file.end();
}

// Owns one descriptor, so each early return in read_data_file closes it. Copying is disabled
// because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Builds the document in the same pass that enforces the nesting limit (one lexing of the text, not two).
class DepthLimitedDom final : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
  using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

 public:
  explicit DepthLimitedDom(nlohmann::json& out) : Base(out, false) {}
  std::string error;

  // The depth test comes first, so a refused container never reaches the library's builder.
  bool start_object(std::size_t n) { return depth_.enter(error) && Base::start_object(n); }
  bool end_object() { return depth_.leave(), Base::end_object(); }
  bool start_array(std::size_t n) { return depth_.enter(error) && Base::start_array(n); }
  bool end_array() { return depth_.leave(), Base::end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  JsonDepth depth_;
};

}  // namespace

bool JsonDepth::enter(std::string& error) {
  // Depth 128 passes and 129 is refused. The count stays raised after a refusal, so the parse has
  // to stop there.
  if (++depth_ <= max_json_depth) return true;
  error = "nested deeper than " + std::to_string(max_json_depth) + " levels";
  return false;
}

std::string file_kind(fs::file_type t) {
  switch (t) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

std::optional<fs::path> resolve_data_file(const fs::path& data_dir, const fs::path& relative,
                                          std::string& why) {
  const std::string& text = relative.native();
  if (text.empty()) return why = "no file named", std::nullopt;
  if (text.find('\0') != std::string::npos) return why = "the name holds a NUL character", std::nullopt;
  // Joining an absolute path to the folder would replace the folder altogether, so this is refused
  // before the join below.
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return why = "the name must be relative to the data folder", std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return why = "the name must not climb out of the data folder with \"..\"", std::nullopt;
  std::error_code ec;
  // Both paths are made canonical, otherwise a data folder reached through a link would not match
  // its own files.
  const fs::path dir = fs::canonical(data_dir, ec);
  if (ec) return why = "the data folder cannot be read: " + ec.message(), std::nullopt;
  const fs::path file = fs::canonical(dir / relative, ec);
  if (ec) {
    why = ec == std::errc::no_such_file_or_directory ? "no such file" : ec.message();
    return std::nullopt;
  }
  if (!inside(dir, file)) return why = "it links to a file outside the data folder", std::nullopt;
  const fs::file_status st = fs::status(file, ec);
  if (ec) return why = ec.message(), std::nullopt;
  if (st.type() != fs::file_type::regular) return why = "it is " + file_kind(st.type()), std::nullopt;
  return file;
}

std::optional<std::string> read_data_file(const fs::path& file, std::string& why) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return why = std::strerror(errno), std::nullopt;
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer describes the very file being
  // read.
  if (::fstat(fd.get(), &st) != 0) return why = std::strerror(errno), std::nullopt;
  if (!S_ISREG(st.st_mode)) return why = "it is not a regular file", std::nullopt;
  if (std::uintmax_t(st.st_size) > max_data_file_bytes)
    return why = "it is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                 std::to_string(max_data_file_bytes),
           std::nullopt;
  std::string out(size_t(st.st_size), '\0');
  size_t got = 0;
  // One read may return less than asked, so each continues at `got`. Bytes added after the size
  // was taken are ignored.
  while (got < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return why = std::strerror(errno), std::nullopt;
    if (n == 0) break;  // shrank while being read
    got += size_t(n);
  }
  // Drops the unused NUL bytes if the file shrank. An empty file gives an empty string, not a
  // failure.
  out.resize(got);
  return out;
}

std::optional<nlohmann::json> parse_data_json(const std::string& text, std::string& why) {
  nlohmann::json doc;
  DepthLimitedDom dom(doc);
  if (!nlohmann::json::sax_parse(text, &dom) || dom.is_errored()) {
    why = dom.error.empty() ? "not valid JSON" : dom.error;
    return std::nullopt;
  }
  return doc;
}

}  // namespace engine
