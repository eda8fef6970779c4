/*
 * Helpers that the commands share for whole-file reading and writing and for the time options.
 * Each prints its own message to context.err and returns false on failure, so a caller only has to
 * choose the exit code. ParsePeriod reads each side through ParseTimeOption, then compares the
 * two.
 */
#include "velmora/command_context.h"

#include <memory>
#include <ostream>
#include <tuple>

#include "logs/qso_fields.h"

namespace velmora {
namespace {

std::optional<DateTime> ParseTime(const std::string& text) {
  // Sixteen characters are the shortest full form: ten of date, a separator and five of time.
  // "2012-03-05 08:00" gives "2012-03-05" and "08:00"; the character between is skipped unseen, so
  // a T does as well as a space.
  if (text.size() < 16) return std::nullopt;
  return UtcTime(text.substr(0, 10), text.substr(11));
}

}  // namespace

bool ReadInto(CommandContext& context, const std::string& path, const char* what, std::string* bytes) {
  const Status status = context.os.ReadFile(path, bytes);
  if (status.ok()) return true;
  context.err << "velmora: cannot read the " << what << " " << status.ToString() << "\n";
  return false;
}

bool WriteWhole(CommandContext& context, const std::string& path, const std::string& bytes) {
  std::unique_ptr<OutputFile> file;
  Status status = context.os.CreateOutputFile(path, FileCreation::kTruncate, &file);
  if (status.ok()) status = file->Append(bytes);
  // Closing counts as part of the writing: an error reported only then still makes the result
  // false.
  if (status.ok()) status = file->Close();
  if (!status.ok()) context.err << "velmora: cannot write " << status.ToString() << "\n";
  return status.ok();
}

bool ParseTimeOption(CommandContext& context, const std::string& text, const char* option, DateTime* time) {
  const std::optional<DateTime> parsed = ParseTime(text);
  if (!parsed) {
    context.err << "velmora: " << option << " \"" << text << "\" is not a UTC time like \"2012-03-05 08:00\"\n";
    return false;
  }
  *time = *parsed;
  return true;
}

bool ParsePeriod(CommandContext& context, const std::string& startText, const std::string& endText,
                 ContestPeriod* period) {
  for (const auto& [text, time, name] :
       {std::tuple{startText, &period->start, "--start"}, std::tuple{endText, &period->end, "--end"}}) {
    if (text.empty()) continue;
    DateTime parsed;
    if (!ParseTimeOption(context, text, name, &parsed)) return false;
    *time = parsed;
  }
  // A period that ends before it starts holds no QSO: every log would be
  // refused for that.
  if (period->start && period->end && period->end->days <= period->start->days) {
    context.err << "velmora: --start " << period->start->Format("%Y-%m-%d %H:%M") << " is not before --end "
                << period->end->Format("%Y-%m-%d %H:%M") << ": the contest must end after it starts\n";
    return false;
  }
  return true;
}

}  // namespace velmora
