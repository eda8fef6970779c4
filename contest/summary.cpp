#include "contest/summary.h"

#include <limits>
#include <unordered_set>
#include <utility>

namespace velmora {
namespace {

// The contest mode of each mode text in the log; the log holds a handful.
class ModesSeen {
 public:
  explicit ModesSeen(const TextPool& texts) : texts_(texts) {}

  const ContestMode* Of(TextId mode) {
    for (const auto& [text, found] : seen_) {
      if (text == mode) return found;
    }
    return seen_.emplace_back(mode, FindContestMode(texts_[mode])).second;
  }

 private:
  const TextPool& texts_;
  std::vector<std::pair<TextId, const ContestMode*>> seen_;
};

// Which texts were already counted as a multiplier on which band row. The
// first 64 rows are bits of one word per text; rows past them (no real
// contest has so many bands) fall back to a set.
class CountedOnBands {
 public:
  explicit CountedOnBands(std::size_t textCount) : rows_(textCount) {}

  // True the first time `text` is counted on `row`.
  bool FirstOnRow(std::size_t row, TextId text) {
    if (row < 64) {
      const std::uint64_t bit = std::uint64_t{1} << row;
      const bool first = (rows_[text] & bit) == 0;
      rows_[text] |= bit;
      return first;
    }
    return beyond_.insert(static_cast<std::uint64_t>(row) << 32 | text).second;
  }

 private:
  std::vector<std::uint64_t> rows_;
  std::unordered_set<std::uint64_t> beyond_;
};

void AddTo(const SummaryRow& row, SummaryRow& total) {
  total.points += row.points;
  total.regions += row.regions;
  total.dxcc += row.dxcc;
  for (int column = 0; column < kModeColumns; ++column) total.modes[column] += row.modes[column];
}

}  // namespace

std::int32_t ClaimedScore(std::int32_t points, std::int32_t regions, std::int32_t dxcc) {
  const std::int64_t score = std::int64_t{points} * (std::int64_t{regions} + std::int64_t{dxcc});
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(score < kMin ? kMin : score > kMax ? kMax : score);
}

Summary Summarize(const QsoLog& log, const BandList& bands, const std::vector<bool>* skipped) {
  Summary summary;
  summary.bands.resize(bands.names().size());
  for (std::size_t row = 0; row < summary.bands.size(); ++row) summary.bands[row].band = bands.names()[row];

  // One pass over the log, each record to its band's row: the same counts as
  // scanning the whole log once per band, at the cost of one scan. Texts are
  // compared by their numbers in the log's text pool.
  constexpr std::size_t kNoRow = SIZE_MAX;
  const TextPool& texts = log.texts();
  std::vector<std::size_t> rowOfText(texts.size(), kNoRow);
  for (std::size_t row = 0; row < summary.bands.size(); ++row) {
    if (const auto band = texts.Find(summary.bands[row].band)) rowOfText[*band] = row;
  }
  ModesSeen modes(texts);
  CountedOnBands regionsCounted(texts.size()), prefixesCounted(texts.size());
  std::int32_t records = 0;
  std::size_t index = 0;
  for (const StoredQso& record : log.stored()) {
    const bool leftOut = skipped != nullptr && index < skipped->size() && (*skipped)[index];
    ++index;
    if (leftOut) continue;
    ++records;
    const std::size_t row = rowOfText[record.band];
    if (row == kNoRow || record.call == TextPool::kEmpty) continue;
    SummaryRow& tally = summary.bands[row];
    ++tally.qsos;
    // A mode outside the contest still counts as a QSO, in no column and for no points.
    if (const ContestMode* mode = modes.Of(record.mode)) {
      ++tally.Column(mode->column);
      tally.points += mode->points;
    }
    if (record.region != TextPool::kEmpty && regionsCounted.FirstOnRow(row, record.region)) ++tally.regions;
    if (prefixesCounted.FirstOnRow(row, record.dxccPrefix)) ++tally.dxcc;
  }

  summary.total.band = "Total";
  for (const SummaryRow& row : summary.bands) AddTo(row, summary.total);
  summary.total.qsos = records;
  summary.score = ClaimedScore(summary.total.points, summary.total.regions, summary.total.dxcc);
  return summary;
}

}  // namespace velmora
