/*
 * Maps DOS names in CP866 to Linux paths in UTF-8 and answers questions about the files they stand
 * for. ResolveDosPath walks the name one component at a time, preferring the exact spelling and
 * searching the folder without regard to case only when that is absent. FileExists and
 * CheckWriteAccess resolve the name first, so they look at the same file as other callers of it.
 */
#include "common/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "text/cp866.h"

namespace kvt::common {

namespace {

// Empty components vanish, so "a//b/" gives "a" and "b"; a leading slash is lost too, and the
// caller has to remember it.
std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// lstat does not follow links, so a link whose target is gone still counts as an entry and keeps
// its name.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Upper(std::string_view utf8) {
  std::string s = text::FromUtf8(utf8);
  text::UpperStr(s, true);
  return s;
}

// The entry of dir whose name equals want without regard to case, or "".
std::string FindIgnoringCase(const std::string& dir, const std::string& want) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  // A folder that cannot be read counts as having no match.
  if (!d) return {};
  const std::string key = Upper(want);
  std::string found;
  while (dirent* e = readdir(d)) {
    if (Upper(e->d_name) == key) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

}  // namespace

std::string ResolveDosPath(std::string_view dosName) {
  std::string path = text::ToUtf8(dosName);
  for (char& c : path)
    if (c == '\\') c = '/';
  const bool absolute = !path.empty() && path[0] == '/';
  std::string result = absolute ? "/" : "";
  // Cleared at the first component without a match, since nothing below it can exist; the rest is
  // kept as typed. With only "baza" present, "BAZA\NEW.DAT" becomes "baza/NEW.DAT".
  bool matching = true;
  for (const std::string& part : SplitComponents(path)) {
    std::string exact = Join(result, part);
    if (matching && !Exists(exact) && part != "." && part != "..") {
      std::string found = FindIgnoringCase(result, part);
      if (!found.empty()) {
        result = Join(result, found);
        continue;
      }
      matching = false;
    }
    result = exact;
  }
  return result.empty() ? std::string(".") : result;
}

bool FileExists(std::string_view dosName) {
  struct stat st {};
  // stat follows links, so a dangling link is no file here; devices and FIFOs do count.
  return stat(ResolveDosPath(dosName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

WriteAccess CheckWriteAccess(std::string_view dosName) {
  const std::string path = ResolveDosPath(dosName);
  struct stat st {};
  // Failures other than a refusal, such as a missing folder on the way, count as Missing.
  if (stat(path.c_str(), &st) != 0)
    return errno == EACCES || errno == EPERM ? WriteAccess::Denied : WriteAccess::Missing;
  if (S_ISDIR(st.st_mode)) return WriteAccess::Denied;
  if (access(path.c_str(), W_OK) != 0) return WriteAccess::Denied;
  return WriteAccess::Writable;
}

}  // namespace kvt::common
