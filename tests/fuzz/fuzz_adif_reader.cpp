// The ADIF reader and the mapping of its records to contest QSOs, on any
// bytes: every field lies inside the input, every record becomes a QSO or a
// reason, and a usable QSO has a call, a band and a valid time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logs/adif_reader.h"
#include "logs/log_file.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::Require;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const AdifLog adif = ReadAdif(bytes);
  for (const AdifField& field : adif.fields) {
    Require(field.name.data() >= bytes.data() && field.name.data() + field.name.size() <= bytes.data() + size,
            "a field name lies inside the file");
    Require(field.data.empty() ||
                (field.data.data() >= bytes.data() && field.data.data() + field.data.size() <= bytes.data() + size),
            "a field's data lies inside the file");
  }
  std::size_t fields = 0;
  for (const AdifRecord& record : adif.records) fields += record.fieldCount;
  Require(fields == adif.fields.size(), "every field belongs to one record");

  const LogFile log = ReadLog(bytes, {});
  if (log.format == LogFormat::kAdif) {
    Require(log.qsos.size() == adif.records.size(), "every record becomes a QSO or a reason");
    for (const LogQso& qso : log.qsos) {
      if (!qso.problem.empty()) continue;
      Require(!qso.call.empty() && !qso.band.empty(), "a usable QSO has a call and a band");
      Require(qso.time.status == DateTimeStatus::kValid, "a usable QSO has a valid time");
    }
  }
  return 0;
}
