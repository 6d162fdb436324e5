// Day numbers and units of any value: conversion to calendar fields stays in
// range, and converting back gives the same normalised pair.
#include <cstring>

#include "link/station_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint16_t day, units;
  std::memcpy(&day, data, 2);
  std::memcpy(&units, data + 2, 2);
  const uint8_t unitSeconds = data[4];
  kvt::link::CalendarTime t;
  uint16_t d = day, u = units;
  kvt::link::UnitsToDateTime(d, u, unitSeconds, t);
  if (t.Seconds > 59 || t.Minutes > 59 || t.Hours > 23 || t.Month > 11 || t.Day > 30) __builtin_trap();
  uint16_t d2 = 0, u2 = 0;
  kvt::link::DateTimeToUnits(t, unitSeconds, d2, u2);
  if (d2 != d || u2 != u) __builtin_trap();
  return 0;
}
