// velmora: the Velmora contest's rules for logs from any logger. This file
// is the command table; the commands live beside it.
//
//   velmora score LOG [--json] [--call CALL] [--start TIME] [--end TIME]
//                     [--dg-mode BPSK31|BPSK63|BPSK125] [--cty FILE] [--scp FILE]
//                     [--cabrillo FILE [--cabrillo-version 2|3] [--station INI] [--category C] ...]
//                     [--html FILE] [--lang en|ru]
//   velmora check FOLDER [--out FOLDER] [--html] [--lang en|ru] [--start TIME] [--end TIME] ...
//   velmora serve --data FOLDER --start TIME --end TIME --deadline TIME [--listen HOST:PORT] [--db URL]
//                 [--smtp URL --smtp-from ADDRESS] ...
//   velmora serve --data FOLDER backup FILE | restore FILE | export FOLDER
//                 | add-member NAME | set-password NAME | remove-member NAME
//                 (the submission robot; not in the Windows build)
//
// Exit codes: 0 the log was scored (refused QSOs and checks are part of the
// report); 1 a file could not be read or written; 2 the command line was
// wrong, or the log is in no known format.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal.h"
#include "velmora/check_command.h"
#include "velmora/score_command.h"
#if VELMORA_ROBOT
#include "velmora/serve_command.h"
#endif
#include "velmora_version.h"

namespace {

using namespace velmora;

// A data file velmora reads by default: Debian's on Linux, the copy beside
// the program on Windows.
std::string DefaultDataFile(Platform& os, const char* file) {
  return VELMORA_DATA_BESIDE_PROGRAM ? os.ProgramFolder() + file : file;
}

}  // namespace

int main(int argc, char** argv) {
  Platform& os = Utf8SystemPlatform();
  CLI::App app{"velmora: the Velmora contest's rules for logs from any logger"};
  app.require_subcommand(1);
  // Options are --name on every system: a path such as "/logs/ua3xyz.adi"
  // (rooted on the current drive on Windows) is a file, not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("velmora ") + VELMORA_VERSION);
  ScoreCommand score;
  score.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
  score.scpPath = DefaultDataFile(os, VELMORA_DEFAULT_SCP);
  AddScoreOptions(app, &score);
  CheckCommand check;
  check.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
  CLI::App* checkApp = AddCheckOptions(app, &check);
#if VELMORA_ROBOT
  ServeCommand serve;
  serve.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
  CLI::App* serveApp = AddServeOptions(app, &serve);
#endif

  // Paths and texts in UTF-8 on every system: on Windows a path in any
  // script works, whatever the PC's code page, and Russian output reads.
  ShowUtf8OnConsole();
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsage;
  }
  try {
    CommandContext context{os, std::cout, std::cerr};
    if (checkApp->parsed()) return RunCheck(check, context);
#if VELMORA_ROBOT
    if (serveApp->parsed()) return RunServe(serve, context);
#endif
    return RunScore(score, context);
  } catch (const std::exception& error) {
    std::cerr << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
}
