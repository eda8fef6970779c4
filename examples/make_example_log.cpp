// Writes the example log that the README's main command scores: a few
// hundred QSOs of a Velmora contest as ADIF, from the benchmarks' generator
// with a fixed seed, with the mistakes real logs have: round repeats, a QSO
// in a mode outside the contest, one without the received number, a Russian
// call without a region, one after the contest.
//
//   make_example_log > examples/UA3XYZ.adi
#include <cstdio>
#include <string>

#include "contest/date_time.h"
#include "tests/support/contest_log.h"

namespace {

using velmora::DateTime;
using velmora::DateTimeStatus;
using velmora::testing::LoggedQso;

std::string Field(const char* name, const std::string& data) {
  return "<" + std::string(name) + ":" + std::to_string(data.size()) + ">" + data;
}

std::string Record(const LoggedQso& qso) {
  const DateTime time{qso.days, DateTimeStatus::kValid, 0};
  char mhz[32];
  std::snprintf(mhz, sizeof mhz, "%u.%03u", qso.freqHz / 1000000, qso.freqHz / 1000 % 1000);
  std::string record = Field("CALL", qso.call) + Field("QSO_DATE", time.Format("%Y%m%d")) +
                       Field("TIME_ON", time.Format("%H%M")) + Field("BAND", qso.band + "m") + Field("FREQ", mhz);
  if (qso.mode.starts_with("BPSK")) {
    // BPSK62 is what the host calls BPSK63 now and then; ADIF knows PSK63 only.
    record += Field("MODE", "PSK") + Field("SUBMODE", qso.mode == "BPSK62" ? "PSK63" : qso.mode.substr(1));
  } else {
    record += Field("MODE", qso.mode);
  }
  record += Field("RST_SENT", qso.rstSent) + Field("RST_RCVD", qso.rstRcvd) + Field("STX_STRING", qso.exchSent);
  if (!qso.exchRcvd.empty()) record += Field("SRX_STRING", qso.exchRcvd);
  return record + "<EOR>\n";
}

}  // namespace

int main() {
  std::vector<LoggedQso> log = velmora::testing::GenerateContestLog(400, 73);
  // The same station again a minute later, in the same round unless the
  // round ends in between.
  for (const std::size_t at : {40u, 150u, 260u}) {
    LoggedQso again = log[at];
    again.days += 1.0 / 1440;
    log.insert(log.begin() + static_cast<std::ptrdiff_t>(at) + 1, again);
  }
  log[20].mode = "RTTY";
  log[70].exchRcvd.clear();
  log[90].call = "UA9VAA";  // call area 9, letter V: no region
  LoggedQso late = log.back();
  late.days += 1.0 / 24;
  late.call = "DL5XYZ";
  log.push_back(late);

  std::string adif = "Velmora contest, example log of UA3XYZ\n" + Field("ADIF_VER", "3.1.4") + "\n" +
                     Field("PROGRAMID", "make_example_log") + "\n" + Field("STATION_CALLSIGN", "UA3XYZ") + "\n<EOH>\n";
  for (const LoggedQso& qso : log) adif += Record(qso);
  std::fwrite(adif.data(), 1, adif.size(), stdout);
  return 0;
}
