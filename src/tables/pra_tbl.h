// PraTbl (instance pra): call forwarding. Row k is extension 20 + k; its
// Target is the extension its calls go to (itself: no forwarding).
//
// Data the editor shows, rows 0..31: Number[k] (20 + k, constant) and
// Target[k] (editable, 20 .. 19 + Extensions). Only the first Extensions
// rows belong to the exchange; they are transferred and written to the file.
//
// Record (request 10, write 138): one byte per extension, the target's
// index plus 1. Parameter file: section 02, "NN TT" per extension.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class PraTbl {
 public:
  static constexpr int kRows = 32;
  static constexpr uint8_t kRequest = link::protocol::kForwarding;

  PraTbl();

  int16_t Number[kRows];
  int16_t Target[kRows];

  // Byte k of the answer (k < 32) sets row k; a byte that names no extension
  // (0, or above 32) leaves the row forwarding to itself.
  void Decode(const uint8_t* answer, int length);
  Bytes Encode(int extensions) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  void PutFile(std::string& out, const StationEnv& env) const;
  // Section 02 (part 0 only).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

  // The first extension (20 + k) whose forwarding chain, followed for at
  // most `extensions` steps, does not end at an extension that keeps its
  // calls; 0 when every chain ends. A target outside 20-51 ends a chain.
  int LoopAt(int extensions) const;
};

}  // namespace kvt::stnprog
