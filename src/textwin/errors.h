// The toolkit's error code: set by every toolkit operation that fails (and
// cleared by those that succeed, closing windows aside), with an English
// description for each code.
#pragma once

namespace kvt::textwin {

namespace err {
inline constexpr int kNone = 0;
inline constexpr int kEsc = 1;
inline constexpr int kMemory = 2;
inline constexpr int kNotFound = 3;
inline constexpr int kNoWindow = 4;
inline constexpr int kCoords = 5;
inline constexpr int kFormat = 6;
inline constexpr int kNoFields = 7;
inline constexpr int kTooLong = 8;
inline constexpr int kBoxType = 9;
inline constexpr int kNoBorder = 10;
inline constexpr int kNoSelectable = 13;
inline constexpr int kNoItems = 14;
inline constexpr int kSystem = 23;  // also: no terminal to draw on
inline constexpr int kBadTag = 25;
}  // namespace err

int ErrorCode();
void SetErrorCode(int code);
// Description of a code ("Unknown error" for codes without one).
const char* ErrorText(int code);

}  // namespace kvt::textwin
