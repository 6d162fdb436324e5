// The settings lines the editor shows, by their number in the settings file.
#pragma once

namespace kvt::kvtcfg::line {

inline constexpr int kPortIrq = 1;
inline constexpr int kParamFile = 2;
inline constexpr int kMono = 3;
inline constexpr int kDataType = 4;
inline constexpr int kStations = 5;
inline constexpr int kCityNotCounted = 6;  // stores the negation of the question asked
inline constexpr int kHideNumbers = 7;
inline constexpr int kIncomingNotCounted = 8;  // stores the negation of the question asked
inline constexpr int kDeleteUnaccounted = 9;
inline constexpr int kCityCoef = 21;
inline constexpr int kLongCoef = 22;
inline constexpr int kIntlCoef = 23;
inline constexpr int kPrinter = 24;
inline constexpr int kFirm = 25;
inline constexpr int kTax = 26;
inline constexpr int kRussian = 27;
inline constexpr int kStopOnErrors = 28;
inline constexpr int kExtraCheck = 29;

}  // namespace kvt::kvtcfg::line
