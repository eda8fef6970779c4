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

}  // namespace

std::string_view AdifLog::Field(const AdifRecord& record, std::string_view name) const {
  return FieldIn(fields.data() + record.firstField, record.fieldCount, name);
}

std::string_view AdifLog::HeaderField(std::string_view name) const {
  return FieldIn(header.data(), header.size(), name);
}

std::string_view AdifRecordView::Field(std::string_view name) const { return FieldIn(fields, fieldCount, name); }

void ScanAdif(std::string_view bytes, std::vector<AdifField>* header, std::vector<std::string>* warnings,
              const std::function<void(const AdifRecordView&)>& visit) {
  bool warnedCharacters = false;
  std::vector<AdifField> pending;  // fields since the last <EOR> or <EOH>
  std::size_t recordOffset = std::string_view::npos;
  std::size_t records = 0;
  std::string overlong;  // fields of the pending record whose length was wrong
  auto endRecord = [&](std::string problem) {
    if (!overlong.empty()) problem = problem.empty() ? overlong : overlong + "; " + problem;
    overlong.clear();
    AdifRecordView record;
    record.number = ++records;
    record.offset = recordOffset;
    record.fields = pending.data();
    record.fieldCount = pending.size();
    record.problem = problem;
    visit(record);
    pending.clear();
    recordOffset = std::string_view::npos;
  };

  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  while (at < size) {
    // Fields usually follow each other directly: look for the next tag only
    // when they do not.
    std::size_t open = at;
    if (data[open] != '<') {
      const void* found = std::memchr(data + at, '<', size - at);
      if (found == nullptr) break;
      open = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    }
    // The tag up to its first ':' or its '>'.
    std::size_t colon = open + 1;
    while (colon < size && data[colon] != ':' && data[colon] != '>') ++colon;
    if (colon >= size) break;  // no tag ends any more: the rest is text
    if (data[colon] == '>') {
      const std::string_view tag(data + open + 1, colon - open - 1);
      at = colon + 1;
      if (SameName(tag, "EOR")) {
        if (recordOffset == std::string_view::npos) recordOffset = open;
        endRecord({});
      } else if (SameName(tag, "EOH")) {
        // Everything so far was the header.
        header->assign(pending.begin(), pending.end());
        pending.clear();
        overlong.clear();
        recordOffset = std::string_view::npos;
      }
      continue;  // any other bare tag carries nothing
    }

    // NAME:LENGTH[:TYPE]>, LENGTH of one to nine digits.
    const std::string_view name(data + open + 1, colon - open - 1);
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
    if (close >= size) break;  // no tag ends any more: the rest is text
    if (name.empty() || digits == 0 || data[close] != '>') {
      // Not a field: "<" in free text. Go on right after it.
      at = open + 1;
      continue;
    }
    at = close + 1;

    if (recordOffset == std::string_view::npos) recordOffset = open;
    std::size_t end = at + length;
    if (end > size) {
      pending.push_back({name, bytes.substr(at)});
      at = bytes.size();
      endRecord("the length of field " + std::string(name) + " runs past the end of the file");
      break;
    }
    const bool tagFollows = end == size || data[end] == '<' || TagOrEndFollows(bytes, end);
    if (!tagFollows) {
      // A length counted in characters cuts a UTF-8 character or runs into
      // the next tag; the same length in characters ends right before one.
      const std::size_t byCharacters = EndByCharacters(bytes, at, length);
      if (byCharacters != std::string_view::npos && byCharacters != end && TagOrEndFollows(bytes, byCharacters)) {
        end = byCharacters;
        if (!warnedCharacters) {
          warnedCharacters = true;
          warnings->push_back("field lengths count UTF-8 characters, not bytes (first at line " +
                              std::to_string(LineOfOffset(bytes, open)) + "): read as characters");
        }
      }
    }
    // A length that is simply too long runs into the next field: read up to
    // that field's tag and say so.
    if (!tagFollows && !TagOrEndFollows(bytes, end)) {
      for (std::size_t lt = bytes.find('<', at); lt < end; lt = bytes.find('<', lt + 1)) {
        if (!FieldTagAt(bytes, lt)) continue;
        overlong += (overlong.empty() ? "" : "; ") + std::string("field ") + std::string(name) + " declares " +
                    std::to_string(length) + " bytes and runs into the next field; read up to it";
        end = lt;
        break;
      }
    }
    pending.push_back({name, bytes.substr(at, end - at)});
    at = end;
  }
  if (!pending.empty()) endRecord("the file ends without <EOR> after this record");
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
