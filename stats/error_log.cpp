#include "stats/error_log.h"

#include <cstdio>

#include "contest/text_format.h"

namespace velmora {
namespace {

// The text as a Windows text stream stores it: each line feed as CR LF.
std::string WithCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

}  // namespace

Status ErrorLog::Open(Platform& platform, std::string_view myCall) {
  // The earlier stream is closed first: its file is about to be replaced.
  if (file_) (void)file_->Close();
  file_.reset();
  // The new list is written beside the old one and replaces it only once
  // its title is on disk, so a failing disk leaves the old list whole. The
  // file stays open across the rename: its stream follows it.
  const std::string temporary = std::string(kErrorLogPath) + ".new";
  (void)platform.RemoveFile(temporary);  // left by an interrupted reset, or a link put there
  std::unique_ptr<OutputFile> file;
  Status status = platform.CreateOutputFile(temporary, FileCreation::kExclusive, &file);
  if (status.ok()) status = file->AppendWhole(WithCrLf(std::string("VELMORA TEST UBN file ").append(myCall).append("\n\n")));
  if (status.ok()) status = platform.RenameOver(temporary, kErrorLogPath);
  if (!status.ok()) {
    if (file) {
      // Closed before it is removed: Windows keeps an open file.
      (void)file->Close();
      file.reset();
      (void)platform.RemoveFile(temporary);
    }
    return status;
  }
  file_ = std::move(file);
  return Status();
}

Status ErrorLog::Write(std::string_view text) {
  if (!file_) return Status();
  return file_->AppendWhole(WithCrLf(text));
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
