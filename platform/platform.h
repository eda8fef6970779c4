// Platform: everything the operating system does for the plug-in and the
// command-line tools, behind one small interface, so that the contest logic
// never calls the OS itself and tests can swap in a fake or inject a single
// failure.
//
// Paths are given as the host writes them, relative to the current directory
// and with backslashes ("Plugins\\KORVA.ini"); the POSIX implementation reads a
// backslash as the folder separator. Every failure comes back as a Status
// naming the file and the OS's reason.
//
// No method name here is one that <windows.h> defines as a macro
// (ReplaceFile, WriteProfileString, CreateFile, ...): such a name would be
// renamed in the files that include it and nowhere else.
//
//   Platform& os = SystemPlatform();
//   std::unique_ptr<OutputFile> file;
//   if (os.CreateOutputFile("error.ubn", FileCreation::kTruncate, &file).ok()) file->AppendWhole("...\r\n");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest/date_time.h"
#include "platform/status.h"

namespace velmora {

// A file open for writing. Closing happens at the latest when it is destroyed.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends the bytes unchanged. A failure (disk full) sticks: later calls
  // fail too.
  virtual Status Append(std::string_view bytes) = 0;
  // Appends the bytes and hands them to the OS at once, whole or not at all:
  // after a failure the file ends where it ended before the call, so a line
  // is never left half-written.
  virtual Status AppendWhole(std::string_view bytes) = 0;
  // Hands everything appended so far to the OS, so that it survives the end
  // of this process.
  virtual Status Flush() = 0;
  // Flushes and closes; fails when anything failed since the file was
  // opened. Later calls fail too.
  virtual Status Close() = 0;
};

// How CreateOutputFile treats what stands at the path already.
enum class FileCreation {
  // An existing file is truncated; a symbolic link there is refused, never
  // followed, so nothing is written outside the folder through it.
  kTruncate,
  // Nothing may stand there yet, not even a dangling link: for a temporary
  // file that must be this program's own.
  kExclusive,
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Creates `path` (see FileCreation) for writing bytes without any newline
  // translation; other programs may open it meanwhile. On failure (bad name,
  // missing folder, no permission, a link or something else in the way)
  // *file is null.
  virtual Status CreateOutputFile(const std::string& path, FileCreation creation,
                                  std::unique_ptr<OutputFile>* file) = 0;

  // Reads the whole of an existing `path` into *bytes, opening it for reading
  // only. A missing file fails with Status::notFound(); on any failure *bytes
  // is empty.
  virtual Status ReadFile(const std::string& path, std::string* bytes) = 0;

  // Moves `from` over `to`, replacing `to` if it exists (a link there is
  // replaced itself, never followed). Refused when `to` is a read-only file,
  // whose protection the replacement would lift. On failure both stay.
  virtual Status RenameOver(const std::string& from, const std::string& to) = 0;

  // Deletes `path`. Fails when it did not exist or could not be deleted.
  virtual Status RemoveFile(const std::string& path) = 0;

  // The current time of the system's UTC clock.
  virtual DateTime UtcNow() = 0;

  // Starts the program named by a Windows relative command line such as
  // ".\\Plugins\\Pelkar.exe" and returns at once, without waiting for it and
  // without leaving anything behind to be reaped. Failures are not reported:
  // the host has nobody to tell.
  virtual void StartProgram(const std::string& commandLine) = 0;

  // Shows `text` to the operator in a message box with an OK button and the
  // system's default caption; returns when it was closed.
  virtual void ShowMessage(const std::string& text) = 0;

  // Value of `key` in `[section]` of the private-profile (INI) file `path`,
  // at most kProfileValueLimit bytes; `fallback` when the file, the section or
  // the key is missing.
  virtual std::string ReadProfileValue(const std::string& path, const std::string& section,
                                       const std::string& key, const std::string& fallback) = 0;

  // Sets `key` in `[section]` of `path`, creating the file, section or key as
  // needed and keeping every other line. On failure (its folder is missing,
  // the file cannot be read or written, it is read-only) nothing is created
  // and the old file stays as it was.
  virtual Status WriteProfileValue(const std::string& path, const std::string& section,
                                   const std::string& key, const std::string& value) = 0;

  static constexpr std::size_t kProfileValueLimit = 9999;

  // The names of the regular files directly in `folder`, sorted, so that a
  // run over the same folder reads the same files in the same order. On
  // failure (missing, not a folder, unreadable) *names is empty.
  virtual Status ListFiles(const std::string& folder, std::vector<std::string>* names) = 0;

  // Makes `folder` and any missing parent; an existing folder is fine. Fails
  // when something else stands in the way or the parent cannot be written.
  virtual Status MakeFolder(const std::string& folder) = 0;

  // True when both paths name one existing file or folder (through links,
  // relative parts and, on Windows, another spelling); false when either is
  // missing or the system cannot tell.
  virtual bool AreSameFile(const std::string& a, const std::string& b) = 0;

  // The folder of the running program's file, with a separator at the end,
  // for the data files shipped beside it; "" when the system cannot say.
  virtual std::string ProgramFolder() = 0;

  // Whether standard error is a terminal (a console on Windows), where
  // progress lines may go; false for a file or a pipe.
  virtual bool StandardErrorIsTerminal() = 0;
};

// `folder` and `name` joined with the system's separator.
std::string InFolder(const std::string& folder, const std::string& name);

// The implementation for the operating system this build runs on. Paths
// and profile texts are bytes as the host hands them over: on Windows in
// the PC's ANSI code page, as the plug-in's host uses them.
Platform& SystemPlatform();

// The same with paths and profile texts in UTF-8, for the command-line
// programs: on Windows opened through the wide (UTF-16) functions, so any
// path works whatever the PC's code page; on POSIX SystemPlatform() itself.
Platform& Utf8SystemPlatform();

}  // namespace velmora
