// FailingPlatform: forwards every call to another Platform (the real one of
// this OS, or a FakePlatform) and fails exactly one chosen file operation,
// the Nth of its kind, the way a failing disk or a locked file would. The
// tests walk N over every operation a scenario makes and check that nothing
// is lost or left half-written.
//
//   FakePlatform disk;
//   FailingPlatform os(disk);
//   os.FailAt(FileOperation::kAppend, 1, Failure::kShortWrite);  // the 2nd append writes half
//   ...
//   os.failed();   // whether the failure happened
#pragma once

#include <iterator>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace velmora::testing {

enum class FileOperation {
  kCreate, kAppend, kAppendWhole, kFlush, kClose, kRead, kRename, kRemove, kProfileWrite, kList, kMakeFolder
};
inline constexpr FileOperation kFileOperations[] = {
    FileOperation::kCreate, FileOperation::kAppend,       FileOperation::kAppendWhole, FileOperation::kFlush,
    FileOperation::kClose,  FileOperation::kRead,         FileOperation::kRename,      FileOperation::kRemove,
    FileOperation::kProfileWrite, FileOperation::kList, FileOperation::kMakeFolder};

enum class Failure {
  kRefused,     // the operation fails and changes nothing
  kShortWrite,  // an append writes the first half of its bytes, then fails
  kDiskFull,    // an append writes nothing and fails; so does every later one
};

class FailingPlatform : public Platform {
 public:
  explicit FailingPlatform(Platform& inner) : inner_(inner) {}

  // Fails the operation `operation` whose count (from 0, counting every call
  // of that kind since construction) is `nth`.
  void FailAt(FileOperation operation, int nth, Failure failure = Failure::kRefused) {
    operation_ = operation;
    nth_ = nth;
    failure_ = failure;
  }

  bool failed() const { return failed_; }
  // How many operations of this kind were asked for so far.
  int count(FileOperation operation) const { return counts_[static_cast<int>(operation)]; }

  Status CreateOutputFile(const std::string& path, FileCreation creation,
                          std::unique_ptr<OutputFile>* file) override {
    file->reset();
    if (Strikes(FileOperation::kCreate)) return Status::Failure(path, "injected: cannot create");
    std::unique_ptr<OutputFile> inner;
    Status status = inner_.CreateOutputFile(path, creation, &inner);
    if (inner) *file = std::make_unique<File>(this, path, std::move(inner));
    return status;
  }

  Status ReadFile(const std::string& path, std::string* bytes) override {
    if (Strikes(FileOperation::kRead)) {
      bytes->clear();
      return Status::Failure(path, "injected: read error");
    }
    return inner_.ReadFile(path, bytes);
  }

  Status RenameOver(const std::string& from, const std::string& to) override {
    if (Strikes(FileOperation::kRename)) return Status::Failure(to, "injected: rename refused");
    return inner_.RenameOver(from, to);
  }

  Status RemoveFile(const std::string& path) override {
    if (Strikes(FileOperation::kRemove)) return Status::Failure(path, "injected: cannot remove");
    return inner_.RemoveFile(path);
  }

  DateTime UtcNow() override { return inner_.UtcNow(); }
  void StartProgram(const std::string& commandLine) override { inner_.StartProgram(commandLine); }
  void ShowMessage(const std::string& text) override { inner_.ShowMessage(text); }

  std::string ReadProfileValue(const std::string& path, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    return inner_.ReadProfileValue(path, section, key, fallback);
  }

  Status WriteProfileValue(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& value) override {
    if (Strikes(FileOperation::kProfileWrite)) return Status::Failure(path, "injected: cannot write");
    return inner_.WriteProfileValue(path, section, key, value);
  }

  Status ListFiles(const std::string& folder, std::vector<std::string>* names) override {
    if (Strikes(FileOperation::kList)) {
      names->clear();
      return Status::Failure(folder, "injected: cannot list");
    }
    return inner_.ListFiles(folder, names);
  }

  Status MakeFolder(const std::string& folder) override {
    if (Strikes(FileOperation::kMakeFolder)) return Status::Failure(folder, "injected: cannot make");
    return inner_.MakeFolder(folder);
  }

  bool AreSameFile(const std::string& a, const std::string& b) override { return inner_.AreSameFile(a, b); }
  std::string ProgramFolder() override { return inner_.ProgramFolder(); }
  bool StandardErrorIsTerminal() override { return inner_.StandardErrorIsTerminal(); }

 private:
  bool Strikes(FileOperation operation) {
    const int seen = counts_[static_cast<int>(operation)]++;
    if (failed_ || operation != operation_ || seen != nth_) return false;
    failed_ = true;
    return true;
  }

  class File : public OutputFile {
   public:
    File(FailingPlatform* owner, std::string path, std::unique_ptr<OutputFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}

    Status Append(std::string_view bytes) override {
      if (full_) return Status::Failure(path_, "injected: disk full");
      if (owner_->Strikes(FileOperation::kAppend)) {
        if (owner_->failure_ == Failure::kShortWrite) (void)inner_->Append(bytes.substr(0, bytes.size() / 2));
        if (owner_->failure_ == Failure::kDiskFull) full_ = true;
        return Status::Failure(path_, "injected: write failed");
      }
      return inner_->Append(bytes);
    }
    // A failure here writes nothing, as the contract of AppendWhole promises;
    // that the real files keep it is the platform tests' business.
    Status AppendWhole(std::string_view bytes) override {
      if (full_) return Status::Failure(path_, "injected: disk full");
      if (owner_->Strikes(FileOperation::kAppendWhole)) {
        if (owner_->failure_ == Failure::kDiskFull) full_ = true;
        return Status::Failure(path_, "injected: write failed");
      }
      return inner_->AppendWhole(bytes);
    }
    Status Flush() override {
      if (owner_->Strikes(FileOperation::kFlush)) return Status::Failure(path_, "injected: flush failed");
      return inner_->Flush();
    }
    Status Close() override {
      if (owner_->Strikes(FileOperation::kClose)) {
        (void)inner_->Close();
        return Status::Failure(path_, "injected: close failed");
      }
      return inner_->Close();
    }

   private:
    FailingPlatform* owner_;
    std::string path_;
    std::unique_ptr<OutputFile> inner_;
    bool full_ = false;
  };

  Platform& inner_;
  FileOperation operation_ = FileOperation::kCreate;
  int nth_ = -1;
  Failure failure_ = Failure::kRefused;
  bool failed_ = false;
  int counts_[std::size(kFileOperations)] = {};
};

}  // namespace velmora::testing
