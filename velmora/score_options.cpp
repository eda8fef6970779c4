// `velmora score`'s place in the command table: its options and their help.
#include <CLI/CLI.hpp>

#include "velmora/score_command.h"

namespace velmora {

// Binds each option straight to a field of *command, so the struct must stay in place until the
// command line has been parsed. A field whose option is not given keeps the value it had before
// parsing.
CLI::App* AddScoreOptions(CLI::App& app, ScoreCommand* command) {
  CLI::App* scoreApp = app.add_subcommand(
      "score",
      "Score one log (ADIF .adi, ADIF .adx or Cabrillo 2.0/3.0, recognised from its content) as the "
      "Velmora plug-in scores it, and list the QSOs it refuses and the ones worth a second look: "
      "round repeats, QSOs outside the contest period, invalid exchanges, odd calls.");
  // The name has no dashes, which makes it a positional argument in CLI11.
  scoreApp->add_option("LOG", command->logPath, "the log file")->required();
  scoreApp->add_flag("--json", command->json, "print one JSON document instead of the text report");
  scoreApp->add_option("--call", command->call, "your callsign, when the log does not say it");
  scoreApp->add_option("--start", command->start, "contest start, UTC, like \"2012-03-05 08:00\"");
  scoreApp->add_option("--end", command->end, "contest end, UTC");
  // Left out, the field stays empty; the check runs only on a value that was given.
  scoreApp->add_option("--dg-mode", command->dgMode, "the BPSK rate of Cabrillo DG QSOs")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}));
  // The default shown in the help is the path held at this very call, so a path set later would
  // not appear there.
  scoreApp->add_option("--cty", command->ctyPath, "the country file cty.dat")->capture_default_str();
  scoreApp->add_option("--scp", command->scpPath, "the super-check list MASTER.SCP (\"\" for none)")
      ->capture_default_str();
  scoreApp->add_option("--cabrillo", command->cabrilloPath,
                       "write the entry for the committee into this file: the QSOs that count, in the "
                       "plug-in's own Cabrillo 2.0 form");
  // Any number but 2 or 3, such as 1, ends as a parse error before RunScore starts.
  scoreApp->add_option("--cabrillo-version", command->cabrilloVersion,
                       "2: the plug-in's form, which this contest's committee reads; 3: standard Cabrillo 3.0")
      ->check(CLI::IsMember({2, 3}))
      ->capture_default_str();
  scoreApp->add_option("--station", command->stationPath,
                       "station data for the entry's header, in the plug-in's INI layout (Plugins\\KORVA.ini)");
  // The default named here is only help text; the value itself comes from StationOf in
  // score_command.cpp, and the two must be kept in step.
  scoreApp->add_option("--category", command->category, "entry category, A-CW ... E-PSK31,63,125 (default A-CW)");
  scoreApp->add_option("--name", command->name, "your name for the entry");
  scoreApp->add_option("--club", command->club, "your club");
  scoreApp->add_option("--email", command->email, "your e-mail address");
  scoreApp->add_option("--operators", command->operators, "the operators' callsigns (default: your call)");
  scoreApp->add_option("--html", command->htmlPath,
                       "also write the report as a web page into this file: the summary, charts of the rate and "
                       "the multipliers, the regions worked and the checks; it needs no network to open");
  // RunScore dereferences the result of PageLanguageOf untested, so a language added here must be
  // known there too.
  scoreApp->add_option("--lang", command->language, "the web page's language: en or ru")
      ->check(CLI::IsMember({"en", "ru"}))
      ->capture_default_str();
  // The same holds for TextEncodingNamed: a name it does not know must not pass this check.
  scoreApp->add_option("--encoding", command->encoding,
                       "the code page of texts (names, address, soapbox) that are not UTF-8, in the log and the "
                       "station file")
      ->check(CLI::IsMember({"cp1251", "cp1252", "utf-8"}))
      ->capture_default_str();
  // The subcommand belongs to app; the caller must not delete it.
  return scoreApp;
}

}  // namespace velmora
