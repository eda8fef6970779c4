/*
 * Turns the bytes of a log in one of three formats into a uniform list of QSOs. ReadLog first
 * refuses what is no text, decodes UTF-16 and starts over with the result, then detects the format
 * and hands the bytes to the reader for it. The two ADIF-like formats share one conversion,
 * Cabrillo has its own; both put their texts into the log's arena, which the QSOs point into. A
 * record that cannot be used stays in the list with its reason, while a refused file ends with an
 * unknown format and an error.
 */
#include "logs/log_file.h"

#include <algorithm>
#include <optional>

#include "contest/ascii.h"
#include "contest/callsign.h"
#include "logs/adif_reader.h"
#include "logs/adx_reader.h"
#include "logs/cabrillo_reader.h"
#include "logs/country_file.h"
#include "logs/not_a_log.h"
#include "logs/qso_fields.h"

namespace velmora {
namespace {

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return AsciiUpper(text).find(AsciiUpper(word)) != std::string::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && EqualsIgnoringCase(text.substr(0, word.size()), word);
}

// Two lists of packed phrases as one.
std::string Joined(const std::string& a, const std::string& b) {
  return a.empty() ? b : b.empty() ? a : a + kPhraseSeparator + b;
}

// A record of an ADX log, read like one of a scanned .adi file.
struct StoredRecord {
  // Held by reference, so a StoredRecord must not outlive the log and the record it was made from.
  const AdifLog& log;
  const AdifRecord& record;
  std::size_t number;
  std::string_view problem;
  std::string_view Field(std::string_view name) const { return log.Field(record, name); }
};

// Record is either the view ScanAdif passes to its callback or a StoredRecord; number, problem and
// Field are what it has to offer.
template <typename Record>
LogQso FromAdif(const Record& record, TextArena& texts) {
  LogQso qso;
  qso.number = static_cast<std::uint32_t>(record.number);
  // What the reader found odd about the record goes into the note, not the problem, so it does not
  // stop the QSO from being used. An unreadable frequency is added to it below.
  std::string note(record.problem);
  qso.call = texts.Keep(NormalCall(record.Field("CALL")));
  const std::string_view frequency = record.Field("FREQ");
  if (!frequency.empty()) {
    if (const auto kHz = MegahertzToKilohertz(frequency)) {
      qso.freqKHz = static_cast<std::int32_t>(std::min<std::int64_t>(*kHz, INT32_MAX));
    } else {
      note = Joined(note, PackPhrase({PhraseId::kFrequencyNotMhz, {std::string(frequency)}}));
    }
  }
  const std::string_view band = record.Field("BAND");
  std::string ownBand = AdifBand(band);
  // The BAND field wins; the frequency is asked when BAND is missing or unknown. With no BAND and
  // FREQ 14.025, 14025 kHz gives "20".
  if (ownBand.empty() && qso.freqKHz > 0) ownBand = BandOfFrequency(qso.freqKHz);
  qso.band = texts.Keep(ownBand);
  // Without a frequency the band's edge stands for it, as in Cabrillo, so
  // that an entry written from this log names the band.
  if (qso.freqKHz == 0) qso.freqKHz = static_cast<std::int32_t>(BandEdgeKilohertz(ownBand));
  qso.mode = texts.Keep(AdifMode(record.Field("MODE"), record.Field("SUBMODE")));
  qso.rstSent = texts.Keep(record.Field("RST_SENT"));
  qso.rstRcvd = texts.Keep(record.Field("RST_RCVD"));
  // The exchange as a text, else the serial number zero-filled.
  auto exchange = [&](std::string_view text, std::string_view serial) {
    // An exchange text is kept as written; with none, a serial of "7" becomes "007".
    return texts.Keep(text.empty() ? ZeroFilledSerial(serial) : std::string(text));
  };
  qso.exchSent = exchange(record.Field("STX_STRING"), record.Field("STX"));
  qso.exchRcvd = exchange(record.Field("SRX_STRING"), record.Field("SRX"));
  const auto time = UtcTime(record.Field("QSO_DATE"), record.Field("TIME_ON"));
  if (time) qso.time = *time;

  // The first failing check gives the reason, so a record lacking both call and time is reported
  // for its call. The order matters for the band too: its message can quote what BAND and FREQ
  // held, or say that both were empty.
  Phrase problem;
  if (qso.call.empty()) {
    problem = {PhraseId::kNoCall};
  } else if (!time) {
    problem = {PhraseId::kNoAdifTime};
  } else if (qso.band.empty()) {
    problem = band.empty() && frequency.empty()
                  ? Phrase{PhraseId::kNoBandNorFrequency}
                  : Phrase{PhraseId::kNoAmateurBand, {std::string(band), std::string(frequency)}};
  } else if (qso.mode.empty()) {
    problem = {PhraseId::kNoAdifMode};
  }
  qso.problem = texts.Keep(PackPhrase(problem));
  qso.note = texts.Keep(note);
  return qso;
}

// The own call from the header, else from the first record that names it.
template <typename Source>
void TakeOwnCall(const Source& source, LogFile& log) {
  // The order is the precedence: STATION_CALLSIGN before OPERATOR within one source. Once a call
  // is found, later sources leave it alone, which is why the header must be offered before the
  // records.
  for (const char* name : {"STATION_CALLSIGN", "OPERATOR"}) {
    if (log.ownCall.empty()) log.ownCall = NormalCall(source.Field(name));
  }
}

// Gives the header the same Field lookup as a record, so that TakeOwnCall works on both. It refers
// to the header's vector, which has to stay alive and unchanged meanwhile.
struct HeaderFields {
  const std::vector<AdifField>& fields;
  std::string_view Field(std::string_view name) const {
    AdifRecordView view;
    view.fields = fields.data();
    view.fieldCount = fields.size();
    return view.Field(name);
  }
};

void ReadAdifFile(std::string_view bytes, LogFile& log) {
  std::vector<AdifField> header;
  bool headerSeen = false;
  ScanAdif(bytes, &header, &log.warnings, [&](const AdifRecordView& record) {
    // The header is consulted at the first record, before that record's own fields, so its call
    // takes precedence. This counts on ScanAdif having filled the header before it calls back.
    if (!headerSeen) {
      headerSeen = true;
      TakeOwnCall(HeaderFields{header}, log);
    }
    log.qsos.push_back(FromAdif(record, log.texts));
    TakeOwnCall(record, log);
  });
  // Without any record the callback did not run, so the header is still to be asked.
  if (!headerSeen) TakeOwnCall(HeaderFields{header}, log);
  // The number of records is not known beforehand, so the vector grew by steps; the spare room is
  // given back.
  log.qsos.shrink_to_fit();
}

void ReadAdxFile(const AdifLog& adx, LogFile& log) {
  TakeOwnCall(HeaderFields{adx.header}, log);
  log.qsos.reserve(adx.records.size());
  for (const AdifRecord& record : adx.records) {
    const StoredRecord stored{adx, record, record.number, record.problem};
    log.qsos.push_back(FromAdif(stored, log.texts));
    TakeOwnCall(stored, log);
  }
}

// A QSO line's columns: frequency, mode, date, time, then the sent group
// (own call and exchange) and the received group of the same size, and in
// Cabrillo 3.0 perhaps a transmitter number.
LogQso FromCabrillo(const CabrilloLog& cabrillo, const CabrilloQso& line, const ReadOptions& options,
                    TextArena& texts) {
  LogQso qso;
  qso.number = static_cast<std::uint32_t>(line.line);
  qso.onLine = true;
  auto token = [&](std::size_t index) { return cabrillo.Token(line, index); };
  const auto kHz = CabrilloKilohertz(token(0));
  if (kHz) qso.freqKHz = static_cast<std::int32_t>(std::min<std::int64_t>(*kHz, INT32_MAX));
  qso.band = texts.Keep(kHz ? BandOfFrequency(*kHz) : std::string());
  const std::string_view code = token(1);
  qso.mode = texts.Keep(CabrilloMode(code, options.digitalMode));
  const auto time = UtcTime(token(2), token(3));
  if (time) qso.time = *time;
  // The four leading columns are taken off and the rest halved. Ten columns leave 6, so each group
  // has 3: own call, report and exchange at 4 to 6, the other station's at 7 to 9. An eleventh
  // column leaves 7, which still halves to 3, so a trailing transmitter number is ignored.
  const std::size_t rest = line.tokenCount >= 4 ? line.tokenCount - 4 : 0;
  const std::size_t group = rest / 2;
  // The columns are counted from the left, so without a readable date and time in their places the
  // ones after them are not interpreted and the call stays empty.
  if (time && group >= 1) {
    qso.call = texts.Keep(NormalCall(token(4 + group)));
    // Three columns are needed for a report to stand between call and exchange. With two, the
    // second column is the exchange and the reports stay empty.
    if (group >= 3) {
      qso.rstSent = texts.Keep(token(5));
      qso.rstRcvd = texts.Keep(token(5 + group));
    }
    if (group >= 2) {
      // The exchange is the last column of its group. In groups of more than three, the columns
      // between report and exchange are not kept.
      qso.exchSent = texts.Keep(token(4 + group - 1));
      qso.exchRcvd = texts.Keep(token(4 + 2 * group - 1));
    }
  }
  // Checked from left to right along the line, and the first failure is the one reported. An
  // unreadable frequency comes before an off-band one because both leave the band empty.
  Phrase problem;
  if (!kHz) {
    problem = {PhraseId::kFrequencyNotKhz, {std::string(token(0))}};
  } else if (!time) {
    problem = {PhraseId::kNoCabrilloTime};
  } else if (group < 2) {
    problem = {PhraseId::kTooFewColumns};
  } else if (qso.band.empty()) {
    problem = {PhraseId::kFrequencyOffBand, {std::string(token(0))}};
  } else if (qso.mode.empty()) {
    // DG takes its mode from the options, so an empty mode then means that no rate was given.
    problem = {AsciiUpper(code) == "DG" ? PhraseId::kDgWithoutRate : PhraseId::kNoMode};
  }
  qso.problem = texts.Keep(PackPhrase(problem));
  return qso;
}

void ReadCabrilloLog(std::string_view bytes, const ReadOptions& options, LogFile& log) {
  const CabrilloLog cabrillo = ReadCabrillo(bytes);
  log.version = std::string(cabrillo.version);
  log.ownCall = NormalCall(cabrillo.Tag("CALLSIGN"));
  // Kept apart from the QSOs, because a log with nothing but X-QSO lines still counts as a log in
  // ReadLog.
  log.xQsos = cabrillo.xQsos;
  log.warnings.insert(log.warnings.end(), cabrillo.problems.begin(), cabrillo.problems.end());
  // Shown on pages and in reports: UTF-8 from here on.
  for (const CabrilloTag& tag : cabrillo.tags) {
    log.cabrilloTags.emplace_back(tag.name, ToUtf8(tag.value, options.encoding));
  }
  log.qsos.reserve(cabrillo.qsos.size());
  for (const CabrilloQso& line : cabrillo.qsos) log.qsos.push_back(FromCabrillo(cabrillo, line, options, log.texts));
}

}  // namespace

const char* FormatName(LogFormat format) {
  switch (format) {
    case LogFormat::kAdif: return "ADIF";
    case LogFormat::kAdx: return "ADX";
    case LogFormat::kCabrillo: return "Cabrillo";
    case LogFormat::kUnknown: break;
  }
  return "unknown";
}

LogFormat DetectFormat(std::string_view bytes) {
  // A byte-order mark says nothing about the format.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Only the first 4096 bytes are searched, so a mark that first appears after them goes
  // unnoticed.
  const std::string_view head = bytes.substr(0, 4096);
  std::size_t first = 0;
  while (first < head.size() && (head[first] == ' ' || head[first] == '\t' || head[first] == '\r' || head[first] == '\n')) {
    ++first;
  }
  // What the file begins with decides first: a Cabrillo soapbox or an ADIF
  // header may well mention "<ADX" or "QSO:".
  const std::string_view start = head.substr(first);
  if (StartsWithNoCase(start, "START-OF-LOG:")) return LogFormat::kCabrillo;
  if (StartsWithNoCase(start, "<ADX")) return LogFormat::kAdx;
  // XML is settled here either way: without an ADX element near the top it is unknown, and the
  // looser searches below do not get to see it.
  if (start.starts_with("<?xml")) return ContainsNoCase(head, "<ADX") ? LogFormat::kAdx : LogFormat::kUnknown;
  // QSO: has to begin a line. The line feed in the search ensures that, and the last test covers
  // the very first line, which has none before it.
  if (ContainsNoCase(head, "START-OF-LOG:") || ContainsNoCase(head, "\nQSO:") || StartsWithNoCase(start, "QSO:")) {
    return LogFormat::kCabrillo;
  }
  // Asked before the looser <ADX search, so an ADIF header that mentions <ADX is still ADIF.
  if (ContainsNoCase(head, "<EOH>") || ContainsNoCase(head, "<EOR>")) return LogFormat::kAdif;
  if (ContainsNoCase(head, "<ADX")) return LogFormat::kAdx;
  // Any <NAME:LENGTH> tag.
  for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
    const std::size_t colon = head.find(':', at);
    const std::size_t close = head.find('>', at);
    // In "<CALL:5>" the colon is at 5 and the bracket at 7, with the digit 5 after the colon, so
    // it matches. "<:5>" has no name and fails, as does a tag whose bracket closes before any
    // colon.
    if (colon != std::string_view::npos && close != std::string_view::npos && colon < close && colon > at + 1 &&
        colon + 1 < head.size() && head[colon + 1] >= '0' && head[colon + 1] <= '9') {
      return LogFormat::kAdif;
    }
  }
  return LogFormat::kUnknown;
}

LogFile ReadLog(std::string_view bytes, const ReadOptions& options) {
  LogFile log;
  // This lets UTF-16 through because of its byte-order mark, so the decoding has to follow it.
  if (std::optional<Phrase> kind = KindOfNonLog(bytes)) {
    log.error = std::move(*kind);
    return log;
  }
  // Notepad's "Unicode": read as the text it is, and said so.
  const std::optional<std::string> decoded = DecodedUtf16(bytes);
  if (decoded) {
    // The decoded text passes through every check again, so a blank UTF-16 file is refused as
    // well. The call cannot repeat without end: UTF-8 output holds no FF or FE byte, so it has no
    // UTF-16 mark.
    LogFile read = ReadLog(*decoded, options);
    if (read.format != LogFormat::kUnknown) read.warnings.insert(read.warnings.begin(), {PhraseId::kReadAsUtf16});
    return read;
  }
  log.format = DetectFormat(bytes);
  switch (log.format) {
    case LogFormat::kAdif:
      ReadAdifFile(bytes, log);
      break;
    case LogFormat::kAdx: {
      Phrase error;
      const AdxLog adx = ReadAdx(bytes, &error);
      if (!error.empty()) {
        log.error = std::move(error);
        // Marked unknown so that the check for missing records below leaves the reader's own error
        // in place.
        log.format = LogFormat::kUnknown;
        break;
      }
      ReadAdxFile(adx.fields, log);
      break;
    }
    case LogFormat::kCabrillo:
      ReadCabrilloLog(bytes, options, log);
      break;
    case LogFormat::kUnknown:
      log.error = {PhraseId::kNoRecord};
      break;
  }
  // A file that holds no record at all is no log, whatever its header
  // says. An ADIF export whose records never end says so; read as it is,
  // it would give one record without a call, or none.
  const std::optional<Phrase> unended =
      log.format == LogFormat::kAdif ? UnendedAdifRecords(bytes) : std::nullopt;
  if (unended || (log.format != LogFormat::kUnknown && log.qsos.empty() && log.xQsos == 0)) {
    log.error = unended ? *unended : Phrase{PhraseId::kNoRecord};
    log.format = LogFormat::kUnknown;
    // Clears what the unended records were read as, so that a refused file offers no QSOs.
    log.qsos.clear();
  }
  return log;
}

}  // namespace velmora
