/*
 * Runs the cross-check of a folder of logs, from the input files to the exit code. The settings,
 * the decisions and the country file are dealt with first, so a failure there ends the run before
 * a log is opened. Each file of the folder is then read and parsed, and CheckContest takes the
 * parsed logs together in one call. Its result feeds the messages, the report files and, where
 * built in, the certificates. Progress and complaints go to context.err, the closing summary to
 * context.out.
 */
#include "velmora/check_command.h"

#include <ostream>
#include <utility>
#include <vector>

#include "contest/text_encoding.h"
#include "logs/log_file.h"
#include "reports/check_files.h"
#include "reports/check_output.h"
#include "reports/page_texts.h"
#include "reports/results_page.h"
#include "scoring/check.h"
#if VELMORA_CERTIFICATES
#include "certificate/certificate_facts.h"
#endif

namespace velmora {

int RunCheck(const CheckCommand& command, CommandContext& context) {
  CheckOptions options;
  if (!ParsePeriod(context, command.start, command.end, &options.period)) return kUsage;
  options.windowMinutes = command.window;
  options.penalty = command.penalty;
  options.clockMinutes = command.clock;

  // Reports written among the logs could replace a submitted log of the same name.
  if (context.os.AreSameFile(command.outFolder, command.logFolder)) {
    context.err << "velmora: --out " << command.outFolder << " is the folder of the logs; give another folder\n";
    return kUsage;
  }
  if (!command.decisionsPath.empty()) {
    std::string decisionBytes;
    if (!ReadInto(context, command.decisionsPath, "decisions file", &decisionBytes)) return kUnreadable;
    CommitteeDecisions read = ReadCommitteeDecisions(decisionBytes);
    // Each error is printed before the run stops, so the committee can mend the whole file in one
    // go.
    for (const std::string& error : read.errors) context.err << "velmora: " << command.decisionsPath << ": " << error << "\n";
    if (!read.errors.empty()) {
      context.err << "velmora: mend the decisions file; nothing was checked\n";
      return kUsage;
    }
    // The unused decisions are reported further down by their index into this vector, so its order
    // must stay as it is until then.
    options.decisions = std::move(read.decisions);
  }
  std::string ctyBytes;
  if (!ReadInto(context, command.ctyPath, "country file", &ctyBytes)) return kUnreadable;
  const CountryFile countries = ReadCountryFile(ctyBytes);

  std::vector<std::string> names;
  if (const Status listed = context.os.ListFiles(command.logFolder, &names); !listed.ok()) {
    context.err << "velmora: cannot read the folder " << listed.ToString() << "\n";
    return kUnreadable;
  }
  const bool progress = context.os.StandardErrorIsTerminal();
  std::vector<CheckEntry> entries;
  std::vector<NotChecked> unread;
  std::size_t qsos = 0;
  // A file that cannot be read or is in no known format is noted in unread and the loop goes on:
  // one bad file does not stop the check of the others.
  for (const std::string& name : names) {
    std::string bytes;
    const Status read = context.os.ReadFile(InFolder(command.logFolder, name), &bytes);
    if (!read.ok()) {
      unread.push_back({name, {PhraseId::kCannotRead, {read.reason()}}});
      continue;
    }
    // The encoding's name is dereferenced at once, so it must be one that TextEncodingNamed knows;
    // on the command line the option's list of values ensures that.
    LogFile log = ReadLog(bytes, {.digitalMode = command.dgMode, .encoding = *TextEncodingNamed(command.encoding)});
    if (log.format == LogFormat::kUnknown) {
      unread.push_back({name, log.error, true});
      continue;
    }
    // Counted before the move on the next line, which gives the log's content away.
    qsos += log.qsos.size();
    entries.push_back({name, std::move(log)});
    if (progress) context.err << "\rvelmora: " << entries.size() << " logs read, " << qsos << " QSOs" << std::flush;
  }
  if (progress) context.err << "\rvelmora: " << entries.size() << " logs read, " << qsos << " QSOs; matching..." << std::flush;
  CheckResult result = CheckContest(std::move(entries), countries, options);
  // The carriage return writes over the progress line, and the trailing spaces cover what is left
  // of the longer "matching..." text.
  if (progress) context.err << "\rvelmora: " << result.logs.size() << " logs checked, " << qsos << " QSOs matched      \n";
  // Files that failed in the reading loop go ahead of the problems CheckContest found, so both
  // kinds reach the messages, the written files and the final count.
  result.problems.insert(result.problems.begin(), unread.begin(), unread.end());
  for (const NotChecked& problem : result.problems) {
    context.err << "velmora: not checked: " << NotCheckedWords(problem, PageLanguage::kEnglish) << "\n";
  }

  for (const CheckResult::UnusedDecision& unused : result.unusedDecisions) {
    const CommitteeDecision& decision = options.decisions[unused.decision];
    context.err << "velmora: " << command.decisionsPath << ": line " << decision.line << ": not applied: "
                << (unused.noLog ? "no log of " + decision.call + " was checked"
                                 : decision.call + "'s log has no QSO with " + decision.partner + " on " +
                                       decision.band + " " + decision.mode + " at " + decision.time)
                << "\n";
  }
  // Made only after the check, so a run that failed earlier leaves no new folder behind.
  if (const Status made = context.os.MakeFolder(command.outFolder); !made.ok()) {
    context.err << "velmora: cannot make the folder " << made.ToString() << "\n";
    return kUnreadable;
  }
  const PageLanguage language = *PageLanguageOf(command.language);
  bool written = true;
  for (const CheckFile& file : CheckFiles(result, countries, command.html, language)) {
    // After a first failed write the && skips WriteWhole for the remaining files; the certificates
    // below are still tried.
    written = written && WriteWhole(context, InFolder(command.outFolder, file.name), file.bytes);
  }
#if VELMORA_CERTIFICATES
  if (command.certificates) {
    CertificateSettings settings{command.certificateTitle, command.signers, {}};
    if (!command.logoPath.empty()) {
      if (!ReadInto(context, command.logoPath, "logo", &settings.logoPng)) return kUnreadable;
      // An unusable logo costs only the logo, while one that cannot be read ends the command, with
      // the reports above already written.
      if (!UsableLogo(settings.logoPng)) {
        context.err << "velmora: --logo " << command.logoPath
                    << " is no PNG image of at most 2 MB and 4000 by 4000 pixels; the certificates have no logo\n";
        settings.logoPng.clear();
      }
    }
    MakeCertificates(result, settings, [&](std::size_t) { return language; }, [&](std::size_t, CheckFile& file) {
      if (file.bytes.empty()) {
        context.err << "velmora: the certificate " << file.name << " could not be drawn\n";
        written = false;
        return;
      }
      // WriteWhole stands first so that it runs even when written is already false: one failed
      // certificate does not hold back the next.
      written = WriteWhole(context, InFolder(command.outFolder, file.name), file.bytes) && written;
    });
  }
#endif
  if (!written) return kUnreadable;
  context.out << result.logs.size() << " logs checked, " << result.problems.size() << " not checked; results in "
            << InFolder(command.outFolder, command.html ? kResultsPageName : "results.csv") << "\n";
  // Logs left unchecked do not change the exit code; they show only in the messages, the results
  // and the count above.
  return kScored;
}

}  // namespace velmora
