// The temporaries a replacement names beside its file (NAME.XXXXXX.tmp): each
// is locked by its writer for as long as it exists under that name, so a
// temporary nobody holds is one whose writer is gone.
#pragma once

#include <string>

namespace kvt::common {

// A fresh temporary name beside target (six random letters and digits).
std::string TemporaryName(const std::string& target);

// The writer's hold on its temporary (an open file description write lock
// over the whole file, taken on the descriptor fd); false when it cannot be
// taken.
bool HoldTemporary(int fd);

// Removes the temporaries of target's name that no writer holds; a
// temporary of another user, or anything that is not a regular file, is left.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace kvt::common
