// ADIF .adi reading: the fields of each record of a log written by any
// logger, exactly as the file holds them, and what was wrong where.
//
// A field is <NAME:LENGTH[:TYPE]>DATA: names are compared without regard to
// case, LENGTH counts the data's bytes, anything between fields is ignored.
// Text before the first "<" starts a header, which ends at <EOH>; records end
// at <EOR>. The reader jumps from tag to tag, so it costs little more than a
// scan for "<".
//
// When a UTF-8 file's lengths were clearly counted in characters (the
// length in bytes would cut a character or run into the next tag, the length
// in characters ends right before one), the data is read by characters and
// the log says so once.
//
//   AdifLog log = ReadAdif(bytes);               // `bytes` must outlive `log`
//   for (const AdifRecord& record : log.records)
//     std::string_view call = log.Field(record, "CALL");
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/phrase.h"

namespace velmora {

struct AdifField {
  std::string_view name;  // as in the file
  std::string_view data;
};

struct AdifRecord {
  std::size_t number = 0;       // 1 for the first record
  std::size_t offset = 0;       // of its first byte in the file
  std::size_t firstField = 0;   // into AdifLog::fields
  std::size_t fieldCount = 0;
  std::string problem;          // packed phrases (contest/phrase.h); empty when the record is whole
};

struct AdifLog {
  std::vector<AdifField> header;
  std::vector<AdifField> fields;  // of every record, in file order
  std::vector<AdifRecord> records;
  std::vector<Phrase> warnings;  // about the whole file

  // The data of field `name` (any case) of `record`; empty when it has none.
  std::string_view Field(const AdifRecord& record, std::string_view name) const;
  // The data of header field `name`; empty when there is none.
  std::string_view HeaderField(std::string_view name) const;
};

// One record while the file is scanned: its fields live until the next one.
struct AdifRecordView {
  std::size_t number = 0;
  std::size_t offset = 0;
  const AdifField* fields = nullptr;
  std::size_t fieldCount = 0;
  std::string_view problem;  // packed phrases; empty when the record is whole

  // The data of field `name` (any case); empty when the record has none.
  std::string_view Field(std::string_view name) const;
};

// Reads the file once, handing each record to `visit` as soon as it ends,
// without keeping them: the way to read a big log. *header receives the
// header's fields before the first record, *warnings what concerns the
// whole file.
void ScanAdif(std::string_view bytes, std::vector<AdifField>* header, std::vector<Phrase>* warnings,
              const std::function<void(const AdifRecordView&)>& visit);

// Every record of an ADIF file. A record that the file ends in without
// <EOR> is kept, with a problem saying so; so is one whose last field's
// length runs past the end of the file.
AdifLog ReadAdif(std::string_view bytes);

// The 1-based line of byte `offset` in `bytes`.
std::size_t LineOfOffset(std::string_view bytes, std::size_t offset);

}  // namespace velmora
