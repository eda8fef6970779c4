#include "logs/adif_reader.h"

#include <algorithm>
#include <cstring>

#include "contest/ascii.h"

namespace velmora {
namespace {

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }

std::string_view FieldIn(const AdifField* first, std::size_t count, std::string_view name) {
  for (std::size_t at = 0; at < count; ++at) {
    if (SameName(first[at].name, name)) return first[at].data;
  }
  return {};
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the data ends when `length` counts UTF-8 characters from `from`;
// npos when the text ends first.
std::size_t EndByCharacters(std::string_view bytes, std::size_t from, std::size_t length) {
  std::size_t at = from;
  for (std::size_t characters = 0; characters < length; ++characters) {
    if (at >= bytes.size()) return std::string_view::npos;
    ++at;
    while (at < bytes.size() && IsContinuationByte(bytes[at])) ++at;
  }
  return at;
}

// True when what follows `at` (after blanks and line ends) is a tag or the end.
bool TagOrEndFollows(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  return at >= bytes.size() || bytes[at] == '<';
}

// True when a field tag <NAME:LENGTH[:TYPE]> or <EOR> starts at `at`.
bool FieldTagAt(std::string_view bytes, std::size_t at) {
  const std::size_t close = bytes.find('>', at);
  if (close == std::string_view::npos || close - at > 64) return false;
  const std::string_view tag = bytes.substr(at + 1, close - at - 1);
  if (SameName(tag, "EOR")) return true;
  const std::size_t colon = tag.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 >= tag.size()) return false;
  return tag[colon + 1] >= '0' && tag[colon + 1] <= '9';
}

// Reads an ADIF file from tag to tag, gathering the fields of the record
// under way and handing each record over as soon as it ends.
class AdifScanner {
 public:
  AdifScanner(std::string_view bytes, std::vector<AdifField>* header, std::vector<Phrase>* warnings,
              const std::function<void(const AdifRecordView&)>& visit)
      : bytes_(bytes), header_(header), warnings_(warnings), visit_(visit) {}

  void Run() {
    const char* const data = bytes_.data();
    while (at_ < bytes_.size()) {
      const std::size_t open = NextTag();
      if (open == kNone) break;
      // The tag up to its first ':' or its '>'.
      std::size_t colon = open + 1;
      while (colon < bytes_.size() && data[colon] != ':' && data[colon] != '>') ++colon;
      if (colon >= bytes_.size()) break;  // no tag ends any more: the rest is text
      if (data[colon] == '>') {
        BareTag(open, colon);
      } else if (!FieldTag(open, colon)) {
        break;
      }
    }
    if (!pending_.empty()) EndRecord(PackPhrase({PhraseId::kAdifRecordUnended}));
  }

 private:
  static constexpr std::size_t kNone = std::string_view::npos;

  // Fields usually follow each other directly: look for the next tag only
  // when they do not.
  std::size_t NextTag() const {
    if (bytes_[at_] == '<') return at_;
    const void* found = std::memchr(bytes_.data() + at_, '<', bytes_.size() - at_);
    return found == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data());
  }

  // <EOR>, <EOH> or another tag without a length, which carries nothing.
  void BareTag(std::size_t open, std::size_t close) {
    const std::string_view tag = bytes_.substr(open + 1, close - open - 1);
    at_ = close + 1;
    if (SameName(tag, "EOR")) {
      if (recordOffset_ == kNone) recordOffset_ = open;
      EndRecord({});
    } else if (SameName(tag, "EOH")) {
      // Everything so far was the header.
      header_->assign(pending_.begin(), pending_.end());
      pending_.clear();
      overlong_.clear();
      recordOffset_ = kNone;
    }
  }

  // NAME:LENGTH[:TYPE]>, LENGTH of one to nine digits, and its data. False
  // when the scan is over: no tag ends any more, or the data runs past the
  // end of the file.
  bool FieldTag(std::size_t open, std::size_t colon) {
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    const std::string_view name = bytes_.substr(open + 1, colon - open - 1);
    std::size_t close = colon + 1, length = 0;
    while (close < size && data[close] >= '0' && data[close] <= '9') {
      length = length * 10 + static_cast<std::size_t>(data[close] - '0');
      if (close - colon > 9) break;  // too many digits: no field
      ++close;
    }
    const std::size_t digits = close - colon - 1;
    if (close < size && data[close] == ':') {
      while (close < size && data[close] != '>') ++close;
    }
    if (close >= size) return false;  // no tag ends any more: the rest is text
    if (name.empty() || digits == 0 || data[close] != '>') {
      // Not a field: "<" in free text. Go on right after it.
      at_ = open + 1;
      return true;
    }
    at_ = close + 1;
    if (recordOffset_ == kNone) recordOffset_ = open;
    if (at_ + length > size) {
      pending_.push_back({name, bytes_.substr(at_)});
      at_ = size;
      EndRecord(PackPhrase({PhraseId::kAdifFieldPastEnd, {std::string(name)}}));
      return false;
    }
    const std::size_t end = DataEnd(name, open, length);
    pending_.push_back({name, bytes_.substr(at_, end - at_)});
    at_ = end;
    return true;
  }

  // Where the data of a field that starts at at_ ends: after `length`
  // bytes, or characters when the file counted those, or at the next
  // field's tag when the length runs into it (noted with the record).
  std::size_t DataEnd(std::string_view name, std::size_t open, std::size_t length) {
    const std::size_t size = bytes_.size();
    std::size_t end = at_ + length;
    const bool tagFollows = end == size || bytes_[end] == '<' || TagOrEndFollows(bytes_, end);
    if (!tagFollows) {
      // A length counted in characters cuts a UTF-8 character or runs into
      // the next tag; the same length in characters ends right before one.
      const std::size_t byCharacters = EndByCharacters(bytes_, at_, length);
      if (byCharacters != kNone && byCharacters != end && TagOrEndFollows(bytes_, byCharacters)) {
        end = byCharacters;
        if (!warnedCharacters_) {
          warnedCharacters_ = true;
          warnings_->push_back({PhraseId::kAdifCharacterLengths, {std::to_string(LineOfOffset(bytes_, open))}});
        }
      }
    }
    // A length that is simply too long runs into the next field: read up to
    // that field's tag and say so.
    if (!tagFollows && !TagOrEndFollows(bytes_, end)) {
      for (std::size_t lt = bytes_.find('<', at_); lt < end; lt = bytes_.find('<', lt + 1)) {
        if (!FieldTagAt(bytes_, lt)) continue;
        overlong_ += (overlong_.empty() ? "" : kPhraseSeparator) +
                     PackPhrase({PhraseId::kAdifFieldOverlong, {std::string(name), std::to_string(length)}});
        end = lt;
        break;
      }
    }
    return end;
  }

  void EndRecord(std::string problem) {
    if (!overlong_.empty()) problem = problem.empty() ? overlong_ : overlong_ + kPhraseSeparator + problem;
    overlong_.clear();
    AdifRecordView record;
    record.number = ++records_;
    record.offset = recordOffset_;
    record.fields = pending_.data();
    record.fieldCount = pending_.size();
    record.problem = problem;
    visit_(record);
    pending_.clear();
    recordOffset_ = kNone;
  }

  std::string_view bytes_;
  std::vector<AdifField>* header_;
  std::vector<Phrase>* warnings_;
  const std::function<void(const AdifRecordView&)>& visit_;
  std::size_t at_ = 0;                  // where the scan goes on
  std::vector<AdifField> pending_;      // fields since the last <EOR> or <EOH>
  std::size_t recordOffset_ = kNone;    // of the pending record's first tag
  std::size_t records_ = 0;
  std::string overlong_;                // the pending record's fields whose length was wrong
  bool warnedCharacters_ = false;
};

}  // namespace

std::string_view AdifLog::Field(const AdifRecord& record, std::string_view name) const {
  return FieldIn(fields.data() + record.firstField, record.fieldCount, name);
}

std::string_view AdifLog::HeaderField(std::string_view name) const {
  return FieldIn(header.data(), header.size(), name);
}

std::string_view AdifRecordView::Field(std::string_view name) const { return FieldIn(fields, fieldCount, name); }

void ScanAdif(std::string_view bytes, std::vector<AdifField>* header, std::vector<Phrase>* warnings,
              const std::function<void(const AdifRecordView&)>& visit) {
  AdifScanner(bytes, header, warnings, visit).Run();
}

AdifLog ReadAdif(std::string_view bytes) {
  AdifLog log;
  ScanAdif(bytes, &log.header, &log.warnings, [&log](const AdifRecordView& view) {
    AdifRecord record;
    record.number = view.number;
    record.offset = view.offset;
    record.firstField = log.fields.size();
    record.fieldCount = view.fieldCount;
    record.problem = std::string(view.problem);
    log.fields.insert(log.fields.end(), view.fields, view.fields + view.fieldCount);
    log.records.push_back(std::move(record));
  });
  return log;
}

std::size_t LineOfOffset(std::string_view bytes, std::size_t offset) {
  const std::size_t end = std::min(offset, bytes.size());
  return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

}  // namespace velmora
