#pragma once
// The allow-list every outgoing link passes before anything opens it: store links ("market://",
// "amzn://") and secure web pages ("https://") only. Links reach us from scene data and from a
// promotion server, so anything that could be read as a shell word or a command-line flag is refused.
#include <cstddef>
#include <string_view>

namespace engine {

class Log;

constexpr std::size_t max_url_length = 2048;

// Empty when the link is acceptable, otherwise why it is not. Pure.
std::string_view url_refusal(std::string_view url);

// Writes one log line naming the reason when the link is refused.
bool validate_url(std::string_view url, const Log& log);

}  // namespace engine
