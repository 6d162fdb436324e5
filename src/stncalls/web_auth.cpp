/*
 * Keeps a list of names with crypt hashes and checks Basic credentials against it. Load must
 * succeed before Allows is asked, because it also makes unknown_, the hash that stands in for a
 * name not in the list. MakeUserLine writes a line in the form Load reads, and both use ValidName,
 * so a name accepted by one is accepted by the other.
 */
#include "stncalls/web_auth.h"

#include <crypt.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Equal texts, in a time that depends on their lengths only.
bool SameText(const std::string& a, const std::string& b) {
  const std::size_t n = std::max(a.size(), b.size());
  // The missing bytes of the shorter text count as 0 below, so the lengths are compared here;
  // otherwise "a" would equal "a" with a zero byte after it.
  unsigned diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    diff |= x ^ y;
  }
  return diff == 0;
}

// The hash of the password with the setting (salt and cost) of an earlier
// hash; "" when crypt refuses it.
std::string HashWith(const std::string& password, const std::string& setting) {
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* out = crypt_r(password.c_str(), setting.c_str(), data.get());
  // A failure of crypt may come back as a text starting with '*' instead of null, hence the test
  // for '$'.
  return out && out[0] == '$' ? out : "";
}

std::string NewSetting() {
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // With no random bytes passed in, libxcrypt takes them from the system; count 0 asks for the
  // default cost.
  return crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting) ? setting : "";
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Each character adds 6 bits and each full 8 are written out: "YTpi" gives 24 bits, the bytes
// "a:b". Bits left over at the end are dropped.
bool Base64Decode(const std::string& text, std::string& out) {
  out.clear();
  unsigned bits = 0;
  int have = 0;
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  for (std::size_t i = 0; i < end; ++i) {
    const int v = Base64Value(text[i]);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  return true;
}

bool ValidName(const std::string& user) {
  if (user.empty() || user.size() > 64) return false;
  for (unsigned char c : user)
    if (c <= ' ' || c == ':' || c == 0x7F) return false;
  return true;
}

}  // namespace

bool WebUsers::Load(const std::string& path, std::string& reason) {
  std::ifstream in(path);
  if (!in) {
    const int error = errno;
    reason = path + ": " + SystemReason(error);
    return false;
  }
  users_.clear();
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    // With nothing after the colon the comparison fails as well, so an empty hash is refused.
    if (colon == std::string::npos || !ValidName(line.substr(0, colon)) || line.compare(colon + 1, 1, "$") != 0) {
      reason = path + ":" + std::to_string(n) + Shown(": не строка пользователь:$id$соль$хэш"_cp);
      return false;
    }
    users_.push_back({line.substr(0, colon), line.substr(colon + 1)});
  }
  if (users_.empty()) {
    reason = path + Shown(": в файле нет ни одного пользователя"_cp);
    return false;
  }
  unknown_ = HashWith("-", NewSetting());
  if (unknown_.empty()) unknown_ = users_.front().Hash;
  return true;
}

bool WebUsers::Allows(const std::string& authorization) const {
  std::string pair;
  if (authorization.rfind("Basic ", 0) != 0 || !Base64Decode(authorization.substr(6), pair)) return false;
  // Split at the first colon: a password may contain more of them, a name may not.
  const std::size_t colon = pair.find(':');
  if (colon == std::string::npos) return false;
  const std::string name = pair.substr(0, colon), password = pair.substr(colon + 1);
  const std::string* hash = &unknown_;
  bool known = false;
  // No break at a match, so the time does not tell the name's place; of two lines with one name
  // the last counts.
  for (const User& u : users_)
    if (SameText(u.Name, name)) {
      hash = &u.Hash;
      known = true;
    }
  const std::string got = HashWith(password, *hash);
  return SameText(got, *hash) && known && !got.empty();
}

bool MakeUserLine(const std::string& user, const std::string& password, std::string& line, std::string& reason) {
  if (!ValidName(user)) {
    reason = Shown("пользователь "_cp) + user + Shown(": имя от 1 до 64 знаков без пробелов и ':'"_cp);
    return false;
  }
  if (password.empty()) {
    reason = Shown("пустой пароль"_cp);
    return false;
  }
  const std::string hash = HashWith(password, NewSetting());
  if (hash.empty()) {
    reason = Shown("crypt: хэш не получен"_cp);
    return false;
  }
  line = user + ":" + hash;
  return true;
}

}  // namespace kvt::stncalls
