/*
 * Ranks the checked logs by sorting a list of indexes rather than the logs, so each place can be
 * written back at its log's own position.
 */
#include "scoring/standings.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace velmora {

std::vector<Standing> StandingsOf(const CheckResult& result) {
  const std::vector<CheckedLog>& logs = result.logs;
  std::vector<std::size_t> order(logs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Scores 50, 70, 50 with calls B, C, A sort to indexes 1, 2, 0, so the logs take overall places
  // 3, 1, 2: a tie in score still gives different places.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return logs[a].checkedScore != logs[b].checkedScore ? logs[a].checkedScore > logs[b].checkedScore
                                                        : logs[a].call < logs[b].call;
  });
  std::vector<Standing> standings(logs.size());
  std::map<std::string, int> inCategory;
  for (const CheckedLog& log : logs) ++inCategory[log.category];
  std::map<std::string, int> placed;
  int overall = 0;
  for (const std::size_t at : order) {
    Standing& standing = standings[at];
    standing.overallPlace = ++overall;
    standing.overallEntrants = static_cast<int>(logs.size());
    standing.categoryPlace = ++placed[logs[at].category];
    standing.categoryEntrants = inCategory[logs[at].category];
  }
  return standings;
}

}  // namespace velmora
