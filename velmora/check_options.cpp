// `velmora check`'s place in the command table: its options and their help.
#include <CLI/CLI.hpp>

#include "velmora/check_command.h"

namespace velmora {

// Each option is bound to a field of *command, so the struct must outlive the parsing.
// capture_default_str copies the field's value into the help when it is called, which is why main
// sets ctyPath before calling this.
CLI::App* AddCheckOptions(CLI::App& app, CheckCommand* command) {
  CLI::App* checkApp = app.add_subcommand(
      "check",
      "The committee's cross-check: every log of a folder (Cabrillo 2.0/3.0, ADIF with the station's call) "
      "scored, each QSO held to the other station's log, a report per entrant and the results.");
  // A name without dashes makes this a positional argument.
  checkApp->add_option("FOLDER", command->logFolder, "the folder of the submitted logs")->required();
  checkApp->add_option("--out", command->outFolder, "where the reports and results go")->capture_default_str();
  // Both times are kept as plain text here; ParsePeriod reads them when the command runs, so a
  // malformed time is reported there and not by the parser.
  checkApp->add_option("--start", command->start, "contest start, UTC, like \"2012-03-05 08:00\"");
  checkApp->add_option("--end", command->end, "contest end, UTC");
  // Range includes both ends, so 0 and 60 are accepted.
  checkApp->add_option("--window", command->window, "minutes the two sides of a QSO may be apart")
      ->check(CLI::Range(0, 60))
      ->capture_default_str();
  // With the default of 3, a busted QSO worth 2 points costs 6.
  checkApp->add_option("--penalty", command->penalty, "a busted or missing QSO costs this many times its points")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  // The upper limit is 1440 minutes, a whole day; 0 is refused, so the smallest threshold is one
  // minute.
  checkApp->add_option("--clock", command->clock,
                       "a log whose clock is off by this many minutes or more, consistently, is corrected")
      ->check(CLI::Range(1, 24 * 60))
      ->capture_default_str();
  checkApp->add_option("--dg-mode", command->dgMode, "the BPSK rate Cabrillo DG QSOs are scored at")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}))
      ->capture_default_str();
  checkApp->add_option("--cty", command->ctyPath, "the country file cty.dat")->capture_default_str();
  // Left out, the path stays empty and RunCheck skips the decisions altogether.
  checkApp->add_option("--decisions", command->decisionsPath,
                       "the committee's decisions on single QSOs, a CSV file with the columns "
                       "call,partner,band,mode,time,decision,reason (decision: upheld or rejected)");
  checkApp->add_flag("--html", command->html,
                     "also write the results as web pages: index.html with a table per category, and a page "
                     "per entrant with its flagged QSOs and the charts of its log");
#if VELMORA_CERTIFICATES
  checkApp->add_flag("--certificates", command->certificates,
                     "also write a PDF certificate per entrant (UA3XYZ-certificate.pdf), in the --lang language");
  checkApp->add_option("--certificate-title", command->certificateTitle,
                       "the certificates' title; by default the contest's name and year");
  // One --signer takes up to three values in a row, so a name with a space in it needs quotes.
  checkApp->add_option("--signer", command->signers, "a name under a signature line (up to three)")
      ->expected(0, 3);
  checkApp->add_option("--logo", command->logoPath, "a PNG image at the certificates' top left (at most 2 MB)");
#endif
  // RunCheck dereferences what PageLanguageOf returns for this text, so a code added here must be
  // known there too.
  checkApp->add_option("--lang", command->language, "the web pages' language: en or ru")
      ->check(CLI::IsMember({"en", "ru"}))
      ->capture_default_str();
  // The same holds for these names and TextEncodingNamed, which RunCheck calls for each log it has
  // read.
  checkApp->add_option("--encoding", command->encoding,
                       "the code page of the logs' texts (names, address, soapbox) that are not UTF-8")
      ->check(CLI::IsMember({"cp1251", "cp1252", "utf-8"}))
      ->capture_default_str();
  // The app owns the subcommand; main keeps the pointer to ask, after parsing, whether `check` was
  // the one given.
  return checkApp;
}

}  // namespace velmora
