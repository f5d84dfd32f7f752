#include "engine/platform/url_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 3> allowed_schemes = {"https", "market", "amzn"};

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The link as it may appear in a log line: printable, short, with no way to forge a second line.
std::string loggable(std::string_view url) {
  std::string out;
  for (char ch : url.substr(0, 96)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(ch);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (url.size() > 96) out += "...";
  return out;
}

}  // namespace

std::string_view url_refusal(std::string_view url) {
  if (url.empty()) return "empty link";
  if (url.size() > max_url_length) return "longer than 2048 characters";
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
      return "contains whitespace";
    if (c < 0x20 || c == 0x7F) return "contains a control character";
    if (c >= 0x80) return "contains a character outside printable ASCII";
  }
  if (url.front() == '-') return "starts with '-'";
  if (url.find("$(") != std::string_view::npos || url.find('`') != std::string_view::npos)
    return "contains shell substitution";

  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return "has no scheme";
  const std::string_view scheme = url.substr(0, colon);
  for (char ch : scheme) {
    const auto c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "has no scheme";
  }
  if (std::none_of(allowed_schemes.begin(), allowed_schemes.end(),
                   [&](std::string_view s) { return iequals(s, scheme); }))
    return "scheme is not https, market or amzn";
  const std::string_view rest = url.substr(colon + 1);
  if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "has no host after the scheme";
  return {};
}

bool validate_url(std::string_view url, const Log& log) {
  const std::string_view reason = url_refusal(url);
  if (reason.empty()) return true;
  log.warning("open_url refused (" + std::string(reason) + "): " + loggable(url));
  return false;
}

}  // namespace engine
