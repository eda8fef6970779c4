// ErrorLog: "error.ubn", the list of QSOs the plug-in refused and why.
//
// The file starts with a title line and an empty line; each refusal is one
// line in the field order of a Cabrillo QSO line, followed by the reason.
// The file is written as a Windows text stream would store it: every line feed
// becomes CR LF. Each line reaches the OS as soon as it is written, whole or
// not at all, so a refusal is on disk even if the host dies right after, and
// a failing disk never leaves half a line.
//
//   ErrorLog errors;
//   errors.Open(platform, "UA3ABC");   // "VELMORA TEST UBN file UA3ABC\r\n\r\n"
//   errors.Write(RefusedQsoLine(qso, kNoRxNumber));
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contest/date_time.h"
#include "platform/platform.h"

namespace velmora {

inline constexpr const char* kErrorLogPath = "error.ubn";

// Why a QSO was refused, as the line's ending.
inline constexpr std::string_view kNoContestMode = " No contest mode \n";
inline constexpr std::string_view kNoRxNumber = "No RX number\n";

class ErrorLog {
 public:
  // Closes the stream of an earlier reset, then replaces the file with a
  // new one holding its title: written as "error.ubn.new" and renamed over
  // the old list only once the title is on disk. When that fails the old
  // list stays as it was and there is no ErrorLog until the next
  // successful Open.
  Status Open(Platform& platform, std::string_view myCall);

  // Appends `text`, each line feed as CR LF, whole or not at all; does
  // nothing when no file is open.
  Status Write(std::string_view text);

 private:
  std::unique_ptr<OutputFile> file_;
};

// The texts of a refused QSO, as the host handed them over.
struct RefusedQso {
  unsigned freqHz = 0;
  std::string_view mode;
  DateTime time;
  std::string_view myCall;
  std::string_view rstSent;
  std::string_view exchSent;
  std::string_view call;
  std::string_view rstRcvd;
  std::string_view exchRcvd;
};

// One refused-QSO line, `reason` (one of the two above) included. Control
// characters in the host's texts are left out, so the line stays one line.
std::string RefusedQsoLine(const RefusedQso& qso, std::string_view reason);

// "YYYY-MM-DD HHMM" of a QSO time, the seconds dropped; empty when the time
// is not valid.
std::string ErrorLogDateField(const DateTime& time);

}  // namespace velmora
