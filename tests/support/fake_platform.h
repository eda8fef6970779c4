// FakePlatform: an in-memory Platform for the logic's tests. Files live in a
// map, the clock is set by the test, started programs and messages are noted,
// and some plain failures can be switched on; FailingPlatform injects any one
// failure on top of it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/profile_text.h"

namespace velmora::testing {

class FakePlatform : public Platform {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders{"", "Plugins"};  // folders that exist
  std::set<std::string> unwritable;              // paths whose creation is refused
  std::set<std::string> readOnly;                // files that must not be replaced
  bool refuseRename = false;
  DateTime now = DateTime::FromCivil(2012, 3, 5, 12, 0, 0);
  std::vector<std::string> startedPrograms;
  std::vector<std::string> messages;
  int openFiles = 0;  // output files created and not yet closed
  std::string programFolder;     // where the running program lies
  bool terminal = false;         // whether standard error is a terminal

  Status CreateOutputFile(const std::string& path, FileCreation creation,
                          std::unique_ptr<OutputFile>* file) override {
    file->reset();
    if (!folders.count(Folder(path))) return Status::NotFound(path, "No such file or directory");
    if (unwritable.count(path) || readOnly.count(path)) return Status::Failure(path, "Permission denied");
    if (creation == FileCreation::kExclusive && files.count(path)) return Status::Failure(path, "File exists");
    files[path].clear();
    *file = std::make_unique<File>(this, path);
    return Status();
  }

  Status ReadFile(const std::string& path, std::string* bytes) override {
    bytes->clear();
    const auto file = files.find(path);
    if (file == files.end()) return Status::NotFound(path, "No such file or directory");
    *bytes = file->second;
    return Status();
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    if (refuseRename || readOnly.count(to)) return Status::Failure(to, "Permission denied");
    if (!files.count(from)) return Status::Failure(to, "No such file or directory");
    files[to] = files[from];
    files.erase(from);
    // An open file goes on writing to its new name, as with a real file.
    for (File* file : open_) {
      if (file->path_ == from) file->path_ = to;
    }
    return Status();
  }

  Status RemoveFile(const std::string& path) override {
    if (files.erase(path) == 0) return Status::Failure(path, "No such file or directory");
    return Status();
  }

  DateTime UtcNow() override { return now; }

  void StartProgram(const std::string& commandLine) override { startedPrograms.push_back(commandLine); }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    const auto file = files.find(path);
    if (file == files.end()) return fallback;
    return LookUpProfileText(file->second, section, key).value_or(fallback);
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    if (!folders.count(Folder(path))) return Status::NotFound(path, "No such file or directory");
    if (readOnly.count(path)) return Status::Failure(path, "Permission denied");
    files[path] = UpdateProfileText(files[path], section, key, value);
    return Status();
  }

  Status ListFiles(const std::string& folder, std::vector<std::string>* names) override {
    names->clear();
    if (!folders.count(folder)) return Status::NotFound(folder, "No such file or directory");
    for (const auto& [path, bytes] : files) {
      if (Folder(path) == folder) names->push_back(path.substr(folder.empty() ? 0 : folder.size() + 1));
    }
    return Status();
  }

  Status MakeFolder(const std::string& folder) override {
    if (unwritable.count(folder) || files.count(folder)) return Status::Failure(folder, "Permission denied");
    for (std::string made = folder; !made.empty(); made = Folder(made)) folders.insert(made);
    return Status();
  }

  bool AreSameFile(const std::string& a, const std::string& b) override {
    return a == b && (files.count(a) || folders.count(a));
  }

  std::string ProgramFolder() override { return programFolder; }
  bool StandardErrorIsTerminal() override { return terminal; }

 private:
  // Either separator: the host writes backslashes, the tools' InFolder the system's own.
  static std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  }

  class File;
  std::set<File*> open_;  // the files not yet closed

  class File : public OutputFile {
   public:
    File(FakePlatform* owner, std::string path) : owner_(owner), path_(std::move(path)) {
      ++owner_->openFiles;
      owner_->open_.insert(this);
    }
    ~File() override { (void)Close(); }
    // Appended bytes reach `files` only when flushed, as with a real stream.
    Status Append(std::string_view bytes) override {
      if (closed_) return Status::Failure(path_, "already closed");
      pending_.append(bytes);
      return Status();
    }
    Status AppendWhole(std::string_view bytes) override {
      if (Status appended = Append(bytes); !appended.ok()) return appended;
      return Flush();
    }
    Status Flush() override {
      if (closed_) return Status::Failure(path_, "already closed");
      owner_->files[path_].append(pending_);
      pending_.clear();
      return Status();
    }
    Status Close() override {
      if (closed_) return Status::Failure(path_, "already closed");
      (void)Flush();
      closed_ = true;
      --owner_->openFiles;
      owner_->open_.erase(this);
      return Status();
    }

   private:
    friend class FakePlatform;
    FakePlatform* owner_;
    std::string path_;
    std::string pending_;
    bool closed_ = false;
  };
};

}  // namespace velmora::testing
