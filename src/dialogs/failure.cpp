/*
 * Reports a toolkit failure, keeping its code across the closing of the dialog's window.
 */
#include "dialogs/failure.h"

namespace kvt::dialogs {

namespace tw = textwin;

int ShowToolkitFailure(bool windowOpen) {
  const int code = tw::ErrorCode();
  if (windowOpen) tw::CloseWindow();
  tw::SetErrorCode(code);
  tw::ErrorBox(tw::ErrorText(code));
  return -1;
}

}  // namespace kvt::dialogs
