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

bool is_hex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A host as the URL standard's host parser accepts it, narrowed to DNS names: dot-separated labels of
// ASCII letters, digits and hyphens, none empty, none starting or ending with a hyphen, at most 63
// characters each and 253 in all. No IP literals, no percent-escapes, no userinfo.
std::string_view host_refusal(std::string_view host) {
  if (host.empty()) return "has no host after the scheme";
  if (host.size() > 253) return "host is longer than 253 characters";
  size_t start = 0;
  while (start <= host.size()) {
    const size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty()) return "host has an empty label";
    if (label.size() > 63) return "host has a label longer than 63 characters";
    if (label.front() == '-') return "host label starts with '-'";
    if (label.back() == '-') return "host label ends with '-'";
    for (char ch : label)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-')
        return "host may hold only letters, digits, dots and hyphens";
    start = dot + 1;
  }
  return {};
}

// Characters a path, query or fragment may hold (RFC 3986: unreserved, sub-delims, ":", "@", "/",
// "?", and "%" starting an escape).
bool path_char(char ch) {
  static constexpr std::string_view extra = "-._~!$&'()*+,;=:@/?%";
  return std::isalnum(static_cast<unsigned char>(ch)) || extra.find(ch) != std::string_view::npos;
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
  if (url.find("$(") != std::string_view::npos || url.find("${") != std::string_view::npos ||
      url.find('`') != std::string_view::npos)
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

  // authority = host [ ":" port ], up to the first "/", "?" or "#"
  const std::string_view after = rest.substr(2);
  const std::size_t end = std::min(after.find_first_of("/?#"), after.size());
  std::string_view authority = after.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return "has user information before the host";
  if (authority.starts_with('[')) return "host is an IP literal";
  if (const std::size_t port = authority.find(':'); port != std::string_view::npos) {
    const std::string_view digits = authority.substr(port + 1);
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(digits)) > 65535)
      return "has a bad port";
    authority = authority.substr(0, port);
  }
  if (const std::string_view why = host_refusal(authority); !why.empty()) return why;

  // The rest: only URL characters, and every escape well formed and not hiding a control character.
  const std::string_view tail = after.substr(end);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char ch = tail[i];
    if (ch == '#' && tail.find('#', i + 1) == std::string_view::npos) continue;  // the fragment mark
    if (!path_char(ch)) return "contains a character links may not hold";
    if (ch != '%') continue;
    if (i + 2 >= tail.size() || !is_hex(tail[i + 1]) || !is_hex(tail[i + 2])) return "has a broken %-escape";
    const int code = std::stoi(std::string(tail.substr(i + 1, 2)), nullptr, 16);
    if (code < 0x20 || code == 0x7F) return "contains an encoded control character";
  }
  return {};
}

bool validate_url(std::string_view url, const Log& log) {
  const std::string_view reason = url_refusal(url);
  if (reason.empty()) return true;
  log.warning("open_url refused (" + std::string(reason) + "): " + loggable(url));
  return false;
}

}  // namespace engine
