// One upload checked as `velmora score` checks a log: the errors that refuse
// the entry, the warnings that do not (each with where it is in the file and
// the line itself), the report, and for an accepted log the entry to store:
// the original bytes, and the Cabrillo entry the committee checks (the file
// itself, or for ADIF and ADX the plug-in's 2.0 entry composed from the form).
//
//   SubmissionCheck check = CheckSubmission(submission, rules);
//   if (check.Accepted()) store.Store(check.entry, now);
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "contest/contest_period.h"
#include "contest/phrase.h"
#include "logs/country_file.h"
#include "logs/super_check.h"
#include "scoring/score.h"
#include "store/entry_store.h"

namespace velmora {

// What the form sends. The station fields matter for a log without a
// Cabrillo header (ADIF, ADX); a Cabrillo log's header says them itself.
struct Submission {
  std::string file{}, fileName{};  // the uploaded file; empty when none
  std::string pasted{};            // the paste box
  std::string call{}, category{}, name{}, email{}, club{}, operators{};
};

struct ContestRules {
  const CountryFile& countries;
  ContestPeriod period;
  std::size_t sizeLimit = 5 * 1024 * 1024;  // bytes of one log
  const SuperCheck* superCheck = nullptr;
  std::string createdBy;             // the program, for the 3.0 form's CREATED-BY
  std::string digitalMode = "BPSK31";  // the rate of Cabrillo DG QSOs, as the committee's check scores them
  // Which of the score's reports the answer shows: the text on a page, the
  // JSON in a script's answer. Each costs as much as the scoring itself on
  // a log of thousands of notes.
  bool reportText = true;
  bool reportJson = true;
};

// Why an upload is refused; the pages say it in their language
// (RefusalText), the JSON answer in English.
enum class Refusal {
  kNoLog,
  kFileAndPaste,
  kTooLarge,         // values: the log's size, the limit
  kNotALog,          // why: what the file is
  kNoCallInHeader,
  kNoCall,
  kNotACallsign,     // value: the call
  kNoQsoInPeriod,    // values: the period's start and end
  kNoQsoInPeriodDated,  // values: the period's start and end, the log's first and last QSO
  kNoCategory,
  kUnknownCategory,  // value: the category
  kFieldTooLong,     // values: "", the limit
  kFieldNotUtf8,
  kFieldControl,
  kLast = kFieldControl,
};

// The form's fields, as a refusal names them.
enum class FormField { kCall, kCategory, kName, kEmail, kClub, kOperators };

struct SubmissionError {
  Refusal refusal;
  std::vector<std::string> values{};  // what its text names
  FormField field = FormField::kCall;
  Phrase why{};                       // kNotALog: what the reader says the file is

  // A refusal the form's own fields can mend: the page asks for them again
  // and sends the same log.
  bool FormCanMend() const {
    return refusal == Refusal::kNoCall || refusal == Refusal::kNoCallInHeader || refusal == Refusal::kNoCategory ||
           refusal == Refusal::kUnknownCategory;
  }
};

// What the check says about a QSO or the file.
enum class NoteKind {
  kNotCounted,     // a QSO the contest does not count, and why
  kRoundRepeat,    // the same call, band and mode twice in a round
  kOutsidePeriod,
  kExchange,       // a received exchange that is no exchange
  kUnlikeCall,     // a call that does not look like one
  kPortableCall,   // where a portable call counts
  kReadNote,       // a record read despite something odd
  kFile,           // about the whole file
};

// A note of the check, as the pages word it in their language: where in the
// file (number 0 for the whole file), the call, what the check says, and
// the file's own line (a Cabrillo log) or the QSO in Cabrillo's order.
struct CheckNote {
  NoteKind kind = NoteKind::kFile;
  FilePlace where{};
  std::string call{};
  std::vector<Phrase> what{};
  std::string line{};
  std::string band{}, mode{};  // of a round repeat
  FilePlace first{};           // a round repeat's first QSO
};

struct SubmissionCheck {
  std::vector<SubmissionError> errors;  // each one refuses the entry
  std::vector<CheckNote> warnings;   // none refuses it; QSOs not counted among them
  std::string format;                // "Cabrillo", "ADIF", "ADX"; "" when no log
  std::string call, category;
  std::string email;                 // the form's, else the header's EMAIL line; "" when neither
  // The entry's header as the committee reads it: a Cabrillo log's own
  // lines (tag, value in UTF-8), else the station fields of the form.
  std::vector<std::pair<std::string, std::string>> header;
  std::size_t qsos = 0;              // QSO records read
  int claimedScore = 0;
  std::string summaryText;           // the plug-in's summary of the QSOs that count
  std::string reportText;            // velmora score's whole report; "" when not asked for
  std::string reportJson;            // and as JSON; "" when no log or not asked for
  NewEntry entry;                    // filled when accepted

  bool Accepted() const { return errors.empty(); }
};

// Longest a form field may be, in bytes.
inline constexpr std::size_t kLongestField = 200;

SubmissionCheck CheckSubmission(const Submission& submission, const ContestRules& rules);

}  // namespace velmora
