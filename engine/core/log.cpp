#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

int Log::add_sink(LogSink sink) {
  sinks_.push_back({next_id_, std::move(sink)});
  return next_id_++;
}

void Log::remove_sink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::write(LogLevel level, std::string_view message) const {
  for (const auto& e : sinks_) e.sink(level, message);
}

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.add_sink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); });
}

LogCapture::~LogCapture() {
  log_.remove_sink(id_);
}

bool LogCapture::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
  }
  return "?";
}

LogSink stderr_sink() {
  return [](LogLevel level, std::string_view m) {
    std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(m.size()), m.data());
  };
}

}  // namespace engine
