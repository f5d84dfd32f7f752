/*
 * Escapes each message once and passes the same text to the sinks in the order they were added.
 * LogCapture is such a sink, registered for as long as it lives.
 */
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
  const std::string line = escape_control(message);
  // The view is valid only during the call, so a sink must copy what it keeps. It must not add or
  // remove sinks, as that would disturb this loop.
  for (const auto& e : sinks_) e.sink(level, line);
}

std::string escape_control(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto hex = [&](unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare below 0x20 and
    // be escaped.
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      hex(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F, e.g. CSI
      hex(c);
      hex(next);
      // The second byte is already written: C2 9B becomes \xC2\x9B, while C2 A9 passes unchanged.
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

LogCapture::LogCapture(Log& log) : log_(log) {
  // The sink holds this object's address, so the destructor must remove it, and the log must
  // outlive the capture.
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
    // A string_view need not end in a null, so the length is passed.
    std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(m.size()), m.data());
  };
}

}  // namespace engine
