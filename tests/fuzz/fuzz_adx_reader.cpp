// The ADX reader (ADIF as XML, through pugixml), on any bytes: either an
// error that says why, or records whose fields the log can be asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logs/adx_reader.h"
#include "logs/log_file.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::Require;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Phrase error;
  const AdxLog read = ReadAdx(bytes, &error);
  const AdifLog& adx = read.fields;
  if (!error.empty()) Require(adx.records.empty(), "no records beside an error");
  for (const AdifRecord& record : adx.records) (void)adx.Field(record, "CALL");
  const LogFile log = ReadLog(bytes, {});
  if (log.format == LogFormat::kAdx) Require(log.qsos.size() == adx.records.size(), "every record is a QSO or a reason");
  return 0;
}
