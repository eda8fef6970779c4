// The contest's modes as one table: the summary column each counts in, its
// QSO points and its Cabrillo codes (the plug-in's 2.0 form, and standard
// 3.0). Names compare exactly, case-sensitive.
//
//   const ContestMode* mode = FindContestMode("BPSK62");
//   // mode->column == ModeColumn::kBpsk63, mode->points == 2, mode->cabrilloCode == "PM"
#pragma once

#include <string_view>

namespace velmora {

// The summary's mode columns, in the order the summary prints them.
enum class ModeColumn { kBpsk31, kBpsk63, kBpsk125, kCw, kSsb };
inline constexpr int kModeColumns = 5;

struct ContestMode {
  std::string_view name;
  ModeColumn column;
  int points;
  const char* cabrilloCode;   // the plug-in's 2.0 form: "PS", "PM", "PO" per BPSK rate
  const char* cabrillo3Code;  // standard 3.0: "CW", "PH", "DG" for every BPSK rate
};

// The entry for `mode`, or nullptr when it is no contest mode.
const ContestMode* FindContestMode(std::string_view mode);

// The Cabrillo mode code of a log mode: "CW", "PM", "PS", "PO", "PH", or
// "??" for a mode outside the contest.
const char* CabrilloModeCode(std::string_view mode);

// The standard Cabrillo 3.0 code of a log mode: "CW", "PH" for SSB, "DG"
// for every BPSK rate; "??" for a mode outside the contest.
const char* Cabrillo3ModeCode(std::string_view mode);

// The contest mode a 2.0 code names ("PM" is BPSK63); nullptr for any other
// code, among them 3.0's "DG", which names no rate.
const ContestMode* ContestModeOfCabrilloCode(std::string_view code);

}  // namespace velmora
