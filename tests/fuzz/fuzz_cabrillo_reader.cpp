// The Cabrillo reader and its mapping to contest QSOs, on any bytes: every
// QSO line becomes a QSO or a reason, tokens are never empty, and a usable
// QSO has a call, a band and a valid time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logs/cabrillo_reader.h"
#include "logs/log_file.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::Require;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CabrilloLog cabrillo = ReadCabrillo(bytes);
  for (const std::string_view token : cabrillo.tokens) Require(!token.empty(), "no empty token");
  for (const std::string digitalMode : {"", "BPSK63"}) {
    const LogFile log = ReadLog(std::string("START-OF-LOG: 3.0\n").append(bytes), {.digitalMode = digitalMode});
    // A Cabrillo log, or no log at all when no QSO line follows (or the
    // bytes are binary), and then it says why.
    Require(log.format == LogFormat::kCabrillo || (log.qsos.empty() && !log.error.empty()),
            "a START-OF-LOG line makes a Cabrillo log or says why it is none");
    for (const LogQso& qso : log.qsos) {
      if (!qso.problem.empty()) continue;
      Require(!qso.call.empty() && !qso.band.empty(), "a usable QSO has a call and a band");
      Require(qso.time.status == DateTimeStatus::kValid, "a usable QSO has a valid time");
    }
  }
  return 0;
}
