// Temporary files of a run (a file built beside the one it is to replace)
// are removed when a catchable signal ends the program: while any is
// registered, a handler on the terminating signals lets the handler found in
// place run first (the port's restore, the screen's, a download's that only
// marks the run as interrupted) and unlinks them only when the process is to
// end, before the default end.
#pragma once

namespace kvt::common {

// Keeps a copy of the path (a few at a time; paths beyond PATH_MAX or past
// the last free slot are not kept).
void RegisterTempFile(const char* path);
// The file was renamed into place or removed: no longer the handler's.
void ForgetTempFile(const char* path);

}  // namespace kvt::common
