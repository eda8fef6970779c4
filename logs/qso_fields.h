// The contest's view of what other loggers write: band names in metres as
// the plug-in's host gives them ("160" ... "10"), the contest's mode names,
// three-digit exchanges and UTC times, from the values of ADIF fields and
// Cabrillo columns.
//
//   BandOfFrequency(3510);          // "80"
//   AdifBand("20M");                // "20"
//   AdifMode("PSK", "PSK63");       // "BPSK63"
//   CabrilloMode("PH");             // "SSB"
//   ZeroFilledSerial("7");          // "007"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contest/date_time.h"

namespace velmora {

// The band of a frequency in kHz, in metres ("80", "2", "70cm"); empty when
// it is on no amateur band.
std::string BandOfFrequency(std::int64_t kHz);

// The lower edge in kHz of a band name ("80" gives 3500), which Cabrillo
// writes in place of an unknown frequency; 0 for no band.
std::int64_t BandEdgeKilohertz(std::string_view band);

// An ADIF BAND value ("80m", "2M", "70cm") as a band name; empty when it is
// none.
std::string AdifBand(std::string_view band);

// A frequency in MHz as ADIF writes it ("3.510", "14.0255") in kHz; nothing
// when it is not a number.
std::optional<std::int64_t> MegahertzToKilohertz(std::string_view mhz);

// A whole number of kHz as Cabrillo writes it ("3510"); Cabrillo also writes
// bands above 30 MHz as "50", "144", "432", which are returned as MHz × 1000.
std::optional<std::int64_t> CabrilloKilohertz(std::string_view text);

// The contest's mode name for ADIF MODE and SUBMODE: "CW"; "SSB" for SSB,
// USB, LSB; "BPSK31", "BPSK63", "BPSK125" for PSK with its rate in SUBMODE
// (PSK31, BPSK31, ...) or in MODE itself (the legacy PSK31, ...). Any other
// mode is returned upper-cased, for the contest's rules to refuse.
std::string AdifMode(std::string_view mode, std::string_view submode);

// The contest's mode name for a Cabrillo mode column: CW, PH (SSB), the
// plug-in's own PS, PM, PO (BPSK31, BPSK63, BPSK125), and DG as
// `digitalMode` (empty: not known). Others come back as they are.
std::string CabrilloMode(std::string_view code, std::string_view digitalMode);

// A serial number as the contest's exchange: digits zero-filled to three.
std::string ZeroFilledSerial(std::string_view serial);

// A UTC time from a date YYYYMMDD (or YYYY-MM-DD) and a time HHMM or HHMMSS
// (or HH:MM[:SS]); nothing when either is not a real date or time.
std::optional<DateTime> UtcTime(std::string_view date, std::string_view time);

}  // namespace velmora
