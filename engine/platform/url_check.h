#pragma once
// The allow-list every outgoing link passes before anything opens it: store links ("market://",
// "amzn://") and secure web pages ("https://") only. Links reach us from scene data and from a
// promotion server. The link is parsed: a scheme, then "//" and a host of letters, digits, dots and
// hyphens (no label starting with a hyphen, no user information, an optional port), then a path,
// query and fragment of URL characters whose %-escapes hide no control character. Whitespace, control
// characters, non-ASCII, a leading '-' and shell substitution are refused outright. The platform
// hands an accepted link to the desktop's opener as a single argument, never through a shell command
// line; the opener (xdg-open) is itself a script, which is why the check is this strict.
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
