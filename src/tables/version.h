// The exchange's software version and every rule of the tables that depends
// on it, as named questions: what its records carry, what the parameter file
// holds, whether it is served at all.
#pragma once

namespace kvt::stnprog {

class Version {
 public:
  // A version is its number ("12.2" is 12.2): a number passes where a
  // version is asked.
  constexpr Version(double value) : value_(value) {}

  constexpr double Value() const { return value_; }
  constexpr int Whole() const { return static_cast<int>(value_); }

  // The tables serve versions from 10 on.
  constexpr bool Served() const { return Whole() >= 10; }
  // From 11 on a trunk line's record carries the fax and tariff flags, the
  // exit digit, the line type and the dial buffer (before, three flags).
  constexpr bool HasLongTrunkRecord() const { return Whole() > 10; }
  // From 11 on an extension has the settings of version 11 and its priority
  // in the parameter file.
  constexpr bool HasElevenSettings() const { return Whole() > 10; }
  // From 11 on the parameter file's header names the model and the version.
  constexpr bool HeaderNamesModel() const { return Whole() > 10; }
  // Above 12.1 an extension's record and file line carry its direct call.
  constexpr bool HasDirectCall() const { return value_ > 12.1; }

  // The editors go by the version's value: the trunk lines' later columns
  // may be edited above 10.0, their tariff flag above 12.2; an extension's
  // direct call may be typed from 12.2 on, its old direct exit up to 12.1.
  constexpr bool EditsLongTrunkRecord() const { return value_ > 10.0; }
  constexpr bool EditsTariffFlag() const { return value_ > 12.2; }
  constexpr bool EditsDirectCall() const { return value_ >= 12.2; }
  constexpr bool EditsOldDirectExit() const { return value_ <= 12.1; }

 private:
  double value_;
};

}  // namespace kvt::stnprog
