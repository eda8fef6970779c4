/*
 * Looks contest modes up in one constant table, by log name or by 2.0 code. Found entries are
 * returned as pointers into that table, so they stay valid for the whole run.
 */
#include "contest/contest_modes.h"

namespace velmora {
namespace {

// Row order matters for "PM", which stands in two rows: the search by code returns the first
// match, so BPSK63 must stay ahead of BPSK62.
constexpr ContestMode kContestModes[] = {
    {"CW", ModeColumn::kCw, 2, "CW", "CW"},
    {"BPSK31", ModeColumn::kBpsk31, 2, "PS", "DG"},
    {"BPSK63", ModeColumn::kBpsk63, 2, "PM", "DG"},
    {"BPSK62", ModeColumn::kBpsk63, 2, "PM", "DG"},  // counts as BPSK63; "PM" reads back as BPSK63
    {"BPSK125", ModeColumn::kBpsk125, 2, "PO", "DG"},
    {"SSB", ModeColumn::kSsb, 1, "PH", "PH"},
};

}  // namespace

const ContestMode* FindContestMode(std::string_view mode) {
  for (const ContestMode& entry : kContestModes) {
    if (mode == entry.name) return &entry;
  }
  return nullptr;
}

const char* CabrilloModeCode(std::string_view mode) {
  const ContestMode* contestMode = FindContestMode(mode);
  return contestMode ? contestMode->cabrilloCode : "??";
}

const char* Cabrillo3ModeCode(std::string_view mode) {
  const ContestMode* contestMode = FindContestMode(mode);
  return contestMode ? contestMode->cabrillo3Code : "??";
}

const ContestMode* ContestModeOfCabrilloCode(std::string_view code) {
  for (const ContestMode& entry : kContestModes) {
    if (code == entry.cabrilloCode) return &entry;
  }
  return nullptr;
}

}  // namespace velmora
