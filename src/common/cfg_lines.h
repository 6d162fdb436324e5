// The lines of the settings file by what they hold, and each line's form and
// default as data: the settings component fills its defaults from this table,
// the settings editor sizes and checks its fields by it.
#pragma once

#include <cstdint>
#include <span>

namespace kvt::common {

// Each value is the line's number in the file (1 to 29).
enum CfgLine : int {
  kCfgPortIrq = 1,             // port digit, a blank, interrupt choice (blank, "0", "3", "4")
  kCfgParamFile = 2,           // the station parameter file of the programming program
  kCfgMono = 3,                // black-and-white screen
  kCfgCallFileType = 4,        // call-data file without billing: 1 database, 2 text, 3 export
  kCfgBillStations = 5,        // count in 2 characters, a blank, one type letter per station
  kCfgOutCityUncounted = 6,    // outgoing city calls are not counted (the answer "no" to counting them)
  kCfgOutNumbersHidden = 7,    // outgoing numbers are hidden
  kCfgIncomingUncounted = 8,   // incoming calls are not counted (the answer "no" to counting them)
  kCfgUnaccountedDeleted = 9,  // calls of the unaccounted are deleted
  kCfgBillHour1 = 10,          // five hours of the day (0 to 24) for the billing
  kCfgBillHour2 = 11,
  kCfgBillHour3 = 12,
  kCfgBillHour4 = 13,
  kCfgBillHour5 = 14,
  kCfgBillValue1 = 15,  // six decimal numbers for the billing
  kCfgBillValue2 = 16,
  kCfgBillValue3 = 17,
  kCfgBillValue4 = 18,
  kCfgBillValue5 = 19,
  kCfgBillValue6 = 20,
  kCfgCoefCity = 21,  // the organisation's coefficients (0 to 9.99)
  kCfgCoefLongDistance = 22,
  kCfgCoefInternational = 23,
  kCfgPrinter = 24,          // print device
  kCfgFirmName = 25,         // firm name on the invoice
  kCfgTax = 26,              // tax on the invoice, percent (0 to 99.9)
  kCfgRussianInvoices = 27,  // invoices in Russian
  kCfgStopOnInputErrors = 28,
  kCfgExtraCheck = 29,  // extra check of call data: each record stored with open and close
};

// How a line's text is read and its default written.
enum class CfgForm : uint8_t {
  Text,   // as it stands
  Whole,  // a whole number in decimal
  YesNo,  // "1" yes, "0" no
  Real,   // FormatFixed with Width and Decimals
};

struct CfgLineDef {
  CfgLine Line;
  CfgForm Form;
  uint8_t Chars;            // the most characters of the line's form
  const char* Text;         // default of a Text line
  double Value;             // default of the other forms
  uint8_t Width, Decimals;  // of a Real line
};

// The 29 lines in file order.
std::span<const CfgLineDef> CfgLineDefs();
const CfgLineDef& CfgLineDefOf(CfgLine line);

}  // namespace kvt::common
