// How a dialog fails: the toolkit's failure shown in its error box, and no
// exception let out of a dialog.
#pragma once

#include <utility>

#include "textwin/toolkit.h"

namespace kvt::dialogs {

// Shows the toolkit's failure in its error box (closing the dialog's window
// first when it was opened) and gives -1; the error code stays.
int ShowToolkitFailure(bool windowOpen);

// Runs a dialog's body. An exception (out of memory, above all) closes the
// windows the body opened, sets the toolkit's memory error and gives failure.
template <class Body>
int Guarded(int failure, Body&& body) noexcept {
  const int windows = textwin::WindowCount();
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    while (textwin::WindowCount() > windows) textwin::CloseWindow();
    textwin::SetErrorCode(textwin::err::kMemory);
    return failure;
  }
}

}  // namespace kvt::dialogs
