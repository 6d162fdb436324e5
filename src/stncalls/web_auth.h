// Who may read the web report: a file of "user:hash" lines, the hash a
// salted one of crypt(3) (yescrypt as made here), and the check of a
// request's Basic credentials against it in constant time.
#pragma once

#include <string>
#include <vector>

namespace kvt::stncalls {

class WebUsers {
 public:
  // Reads the file; false with the reason (UTF-8) when it cannot be read,
  // a line is not "user:$id$...", or there is no user at all.
  bool Load(const std::string& path, std::string& reason);

  // True when the Authorization header's Basic credentials are a user's.
  // Every check hashes the password once and compares every name and the
  // whole hash, whether the name is known or not.
  bool Allows(const std::string& authorization) const;

 private:
  struct User {
    std::string Name, Hash;
  };
  std::vector<User> users_;
  std::string unknown_;  // the hash an unknown name is checked against
};

// The line of the file for a user and a password; false with the reason
// for a name that cannot be in the file or a hash that fails.
bool MakeUserLine(const std::string& user, const std::string& password, std::string& line, std::string& reason);

}  // namespace kvt::stncalls
