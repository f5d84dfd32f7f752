#pragma once
// The engine's log: one line per message, fanned out to pluggable sinks (stderr, a file, a test's
// capture). The game's log lines are exact texts, so a sink receives the message unchanged, except that
// control characters are escaped: messages carry names from data files, and a newline or a terminal
// escape in a name must not forge a line or reach the terminal.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
 public:
  // Returns an id that remove_sink takes.
  int add_sink(LogSink sink);
  void remove_sink(int id);

  void write(LogLevel level, std::string_view message) const;
  void info(std::string_view message) const { write(LogLevel::info, message); }
  void warning(std::string_view message) const { write(LogLevel::warning, message); }
  void error(std::string_view message) const { write(LogLevel::error, message); }

 private:
  struct Entry {
    int id;
    LogSink sink;
  };
  std::vector<Entry> sinks_;
  int next_id_ = 1;
};

// A sink that keeps every line, for tests and for the --check-data report.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<std::string> lines_;
};

// Writes "[level] message" to stderr.
LogSink stderr_sink();

const char* to_string(LogLevel level);

// `text` with every control character (C0, DEL, and C1 written as UTF-8) as \xNN, so it stays one
// printable line; other bytes pass unchanged.
std::string escape_control(std::string_view text);

}  // namespace engine
