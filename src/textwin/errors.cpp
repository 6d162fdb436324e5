/*
 * The current error is one number in the toolkit's shared state, where setting a code overwrites
 * the one before. Its description is looked up separately, by code, so asking for a text neither
 * reads nor changes the current error.
 */
#include "textwin/errors.h"

#include "textwin/state.h"

namespace kvt::textwin {

namespace {

// Indexed by error code, so the order must match the err constants: entry 13 is the text of
// kNoSelectable. Codes without a constant, such as 11, still need their entry to keep later ones
// in place.
const char* const kTexts[] = {
    "No error",
    "Escape key was pressed",
    "Memory allocation error",
    "Record not found",
    "No active window",
    "Invalid coordinates",
    "Invalid format string",
    "No input fields defined",
    "String is too long",
    "Invalid box type",
    "Window has no border",
    "No hidden windows",
    "Window is not hidden",
    "No selectable menu items",
    "No menu items defined",
    "No end of menu specified",
    "No menu defined",
    "No begin of menu specified",
    "No form defined",
    "No begin of form specified",
    "No help record defined",
    "Help stack overflow",
    "Help stack underflow",
    "DOS error",
    "No files matched filespec",
    "Invalid tag identifier",
    "Path invalid or not found",
};

}  // namespace

int ErrorCode() { return detail::St().error; }

void SetErrorCode(int code) { detail::St().error = code; }

const char* ErrorText(int code) {
  constexpr int kCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
  return code >= 0 && code < kCount ? kTexts[code] : "Unknown error";
}

}  // namespace kvt::textwin
