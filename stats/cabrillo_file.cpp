#include "stats/cabrillo_file.h"

#include <memory>
#include <string>

#include "contest/cabrillo.h"

namespace velmora {

void WriteCabrillo(Platform& platform, const StationInfo& station, const QsoLog& log, int claimedScore) {
  std::string extraHeader;
  (void)platform.ReadOrCreateFile(kExtraHeaderPath, &extraHeader);
  const std::string text = ComposeCabrillo(station, log, claimedScore, extraHeader);

  const std::string path = station.FileBase + ".cbr";
  const std::string temporary = path + ".new";
  std::unique_ptr<OutputFile> file;
  if (platform.CreateOutputFile(temporary, &file).ok()) {
    const bool written = file->Append(text).ok() && file->Close().ok();
    if (written && platform.RenameOver(temporary, path).ok()) return;
    // Closed before it is removed: Windows keeps an open file.
    file.reset();
    (void)platform.RemoveFile(temporary);
    if (!written) return;  // a full disk: the old entry stays as it was
  }
  // The move was refused (the entry open elsewhere without sharing) or no
  // file could be made beside it: write in place.
  if (platform.CreateOutputFile(path, &file).ok()) {
    (void)file->Append(text);
    (void)file->Close();
  }
}

}  // namespace velmora
