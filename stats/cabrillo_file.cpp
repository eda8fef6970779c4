#include "stats/cabrillo_file.h"

#include <memory>
#include <string>

#include "contest/cabrillo.h"

namespace velmora {

Status WriteCabrillo(Platform& platform, const StationInfo& station, const QsoLog& log, int claimedScore) {
  std::string extraHeader;
  if (Status read = platform.ReadFile(kExtraHeaderPath, &extraHeader); !read.ok()) {
    if (!read.notFound()) return read;
    // Created only where nothing stands: never through a dangling link.
    std::unique_ptr<OutputFile> empty;
    (void)platform.CreateOutputFile(kExtraHeaderPath, FileCreation::kExclusive, &empty);
  }
  const std::string text = ComposeCabrillo(station, log, claimedScore, extraHeader);

  const std::string path = station.FileBase + ".cbr";
  const std::string temporary = path + ".new";
  // A file left by an interrupted run (or a link put there) goes first; the
  // new file must be this call's own.
  (void)platform.RemoveFile(temporary);
  std::unique_ptr<OutputFile> file;
  Status status = platform.CreateOutputFile(temporary, FileCreation::kExclusive, &file);
  if (status.ok()) status = file->Append(text);
  if (status.ok()) status = file->Close();
  if (status.ok()) status = platform.RenameOver(temporary, path);
  if (!status.ok() && file) {
    // Closed before it is removed: Windows keeps an open file.
    file.reset();
    (void)platform.RemoveFile(temporary);
  }
  return status;
}

}  // namespace velmora
