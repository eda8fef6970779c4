#include "stats/error_log.h"

#include <cstdio>

#include "contest/text_format.h"

namespace velmora {

Status ErrorLog::Open(Platform& platform, std::string_view myCall) {
  // The earlier stream is closed first: the file is about to be truncated.
  if (file_) (void)file_->Close();
  file_.reset();
  if (Status created = platform.CreateOutputFile(kErrorLogPath, FileCreation::kTruncate, &file_); !created.ok()) {
    return created;
  }
  return Write(std::string("VELMORA TEST UBN file ").append(myCall).append("\n\n"));
}

Status ErrorLog::Write(std::string_view text) {
  if (!file_) return Status();
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return file_->AppendWhole(bytes);
}

std::string RefusedQsoLine(const RefusedQso& qso, std::string_view reason) {
  std::string line = "QSO: ";
  line.append(std::to_string(qso.freqHz / 1000));
  const std::string dateField = ErrorLogDateField(qso.time);
  for (std::string_view field : {qso.mode, std::string_view(dateField), qso.myCall,
                                 qso.rstSent, qso.exchSent, qso.call, qso.rstRcvd, qso.exchRcvd}) {
    line.append("  ").append(WithoutControlCharacters(field));
  }
  line.append(reason);
  return line;
}

std::string ErrorLogDateField(const DateTime& time) {
  const auto civil = time.Civil();
  if (!civil) return {};
  char field[32];
  std::snprintf(field, sizeof field, "%04d-%02d-%02d %02d%02d", civil->year, civil->month, civil->day, civil->hour,
                civil->minute);
  return field;
}

}  // namespace velmora
