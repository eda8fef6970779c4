/*
 * Keeps each QSO as text numbers and answers its questions from hash tables instead of scanning
 * the records. An append interns the texts, hashes the numbers, looks for an equal record in the
 * station index and, when there is none, stores the record and updates the index and the per-band
 * counts. Queries first turn their texts into numbers, and a text unknown to the pool ends them at
 * once. Records, index and counts must change together, as Push, RemoveAt and Clear do.
 */
#include "contest/qso_log.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "contest/round.h"

namespace velmora {
namespace {

// The ten texts of a record, and where its stored form keeps their numbers.
struct TextField {
  std::string QsoRecord::*text;
  TextId StoredQso::*id;
};
// Interning, hashing, comparing and reading back all loop over this list, so a text without a row
// here would be lost on its way through the log and ignored when looking for an equal record.
constexpr TextField kTextFields[] = {
    {&QsoRecord::call, &StoredQso::call},         {&QsoRecord::dxccPrefix, &StoredQso::dxccPrefix},
    {&QsoRecord::auxText, &StoredQso::auxText},   {&QsoRecord::band, &StoredQso::band},
    {&QsoRecord::mode, &StoredQso::mode},         {&QsoRecord::rstRcvd, &StoredQso::rstRcvd},
    {&QsoRecord::rstSent, &StoredQso::rstSent},   {&QsoRecord::exchRcvd, &StoredQso::exchRcvd},
    {&QsoRecord::exchSent, &StoredQso::exchSent}, {&QsoRecord::region, &StoredQso::region},
};

// The first number fills the high half and the second the low half, so different pairs cannot
// share a key: band 2 with region 5 gives 0x200000005.
std::uint64_t Pair(TextId a, TextId b) { return std::uint64_t{a} << 32 | b; }

// 64 bits on every target, so the i686 build hashes as well as the x86_64 one.
std::uint64_t Mix(std::uint64_t seed, std::uint64_t value) {
  // The shifted seed makes the order of the values count, so the same two texts in swapped fields
  // normally hash differently.
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Must cover no field that SameContent ignores, or equal records could hash apart and be logged
// twice. The sequence is left out for that reason: it differs for each arrival.
std::uint32_t ContentHash(const StoredQso& r) {
  std::uint64_t seed = 0;
  for (const TextField& field : kTextFields) seed = Mix(seed, r.*field.id);
  seed = Mix(seed, static_cast<std::uint32_t>(r.freqKHz));
  seed = Mix(seed, static_cast<std::uint32_t>(r.time.status));
  // 0.0 and -0.0 are the same day count, so both hash as 0.0.
  const double days = r.time.days == 0.0 ? 0.0 : r.time.days;
  std::uint64_t bits;
  std::memcpy(&bits, &days, sizeof bits);
  seed = Mix(seed, bits);
  // Folds the high half into the low one, so that the bits cut off by the cast still influence the
  // result.
  return static_cast<std::uint32_t>(seed ^ (seed >> 32));
}

// The equality of records: every text, the frequency, the time's status and
// its day count as doubles (so a day count that is not a number equals nothing).
bool SameContent(const StoredQso& a, const StoredQso& b) {
  // Comparing numbers stands in for comparing texts; both records must have been interned in the
  // same pool.
  for (const TextField& field : kTextFields) {
    if (a.*field.id != b.*field.id) return false;
  }
  return a.freqKHz == b.freqKHz && a.time.status == b.time.status && a.time.days == b.time.days;
}

// Adds `delta` to the count under `key`, dropping counts that reach zero.
void Count(std::unordered_map<std::uint64_t, int>& counts, std::uint64_t key, int delta) {
  const auto at = counts.try_emplace(key, 0).first;
  at->second += delta;
  // HasRegionOnBand and HasPrefixOnBand only ask whether a key is present, so a zero left behind
  // would still read as worked.
  if (at->second == 0) counts.erase(at);
}

}  // namespace

QsoRecord QsoLog::operator[](int index) const {
  assert(index >= 0 && index < size());
  const StoredQso& stored = records_[static_cast<std::size_t>(index)];
  QsoRecord record;
  for (const TextField& field : kTextFields) record.*field.text = texts_[stored.*field.id];
  record.freqKHz = stored.freqKHz;
  record.time = stored.time;
  return record;
}

std::optional<StationIndex::Key> QsoLog::FindStation(std::string_view call, std::string_view band,
                                                      std::string_view mode) const {
  // These lookups add nothing to the pool, so asking about a call that is not logged does not make
  // it grow.
  const auto callId = texts_.Find(call), bandId = texts_.Find(band), modeId = texts_.Find(mode);
  if (!callId || !bandId || !modeId) return std::nullopt;
  return StationIndex::Key{*callId, *bandId, *modeId};
}

std::size_t QsoLog::PositionOf(std::uint32_t sequence) const {
  assert(!records_.empty() && sequence >= records_.front().sequence);
  // Without removals in between, the position follows from the sequence;
  // removals only move records towards the front.
  const std::size_t guess = std::min<std::size_t>(sequence - records_.front().sequence, records_.size() - 1);
  if (records_[guess].sequence == sequence) return guess;
  // The guess is never in front of the record, so the search can stop short of it. With sequences
  // 0, 2, 3 and 5 left, asking for 3 guesses position 3, which holds 5; the search over positions
  // 0 to 2 then finds it at 2.
  const auto end = records_.begin() + static_cast<std::ptrdiff_t>(guess);
  const auto at = std::lower_bound(records_.begin(), end, sequence,
                                   [](const StoredQso& r, std::uint32_t s) { return r.sequence < s; });
  assert(at != end && at->sequence == sequence);
  return static_cast<std::size_t>(at - records_.begin());
}

// Only records with the same call, band and mode are tried. An equal hash is still confirmed field
// by field, because different records can share one.
bool QsoLog::IsLogged(const StoredQso& wanted, std::uint32_t contentHash) const {
  return stations_.AnyOf({wanted.call, wanted.band, wanted.mode}, [&](const StationIndex::Entry& entry) {
    return entry.contentHash == contentHash && SameContent(records_[PositionOf(entry.sequence)], wanted);
  });
}

// The sequence stays 0 here; Push assigns the real one once the record is accepted.
StoredQso QsoLog::Intern(const QsoRecord& record) {
  StoredQso stored;
  for (const TextField& field : kTextFields) stored.*field.id = texts_.Add(record.*field.text);
  stored.freqKHz = record.freqKHz;
  stored.time = record.time;
  return stored;
}

bool QsoLog::AppendUnlessLogged(const QsoRecord& record) {
  // Interning first adds no text that stays unused: a record with a new
  // text cannot be logged yet, so it is appended.
  StoredQso stored = Intern(record);
  const std::uint32_t hash = ContentHash(stored);
  if (IsLogged(stored, hash)) return false;
  Push(stored, hash);
  return true;
}

void QsoLog::Push(StoredQso stored, std::uint32_t contentHash) {
  // Numbers keep rising after removals too, which leaves records_ sorted by sequence, as
  // PositionOf needs.
  stored.sequence = nextSequence_++;
  records_.push_back(stored);
  // The round is worked out once, on arrival; its range of -1 to 47 fits the int8_t.
  stations_.Insert({{stored.call, stored.band, stored.mode}, stored.sequence, contentHash,
                    static_cast<std::int8_t>(RoundOfDay(stored.time))});
  CountOnBand(stored, +1);
}

void QsoLog::CountOnBand(const StoredQso& record, int delta) {
  Count(regionsOnBand_, Pair(record.band, record.region), delta);
  Count(prefixesOnBand_, Pair(record.band, record.dxccPrefix), delta);
}

// Mode comes before band here, while FindStation and HasInRound take band first; swapped arguments
// would still compile.
int QsoLog::FindFirst(std::string_view call, std::string_view mode, std::string_view band) const {
  const auto key = FindStation(call, band, mode);
  if (!key) return -1;
  bool found = false;
  std::uint32_t oldest = UINT32_MAX;
  // The index does not hold its entries in order of arrival, so the lowest sequence among all
  // matches decides.
  stations_.AnyOf(*key, [&](const StationIndex::Entry& entry) {
    found = true;
    oldest = std::min(oldest, entry.sequence);
    return false;  // look at every one
  });
  return found ? static_cast<int>(PositionOf(oldest)) : -1;
}

void QsoLog::RemoveAt(int index) {
  assert(index >= 0 && index < size());
  const auto at = records_.begin() + index;
  // The index entry and the counts are found through the record's own numbers, so the record
  // itself goes last. Its texts stay in the pool.
  stations_.Erase({at->call, at->band, at->mode}, at->sequence);
  CountOnBand(*at, -1);
  records_.erase(at);
}

void QsoLog::Clear() {
  // Swapping with an empty container gives the memory back, which clear() need not do.
  std::deque<StoredQso>().swap(records_);
  stations_.Clear();
  decltype(regionsOnBand_)().swap(regionsOnBand_);
  decltype(prefixesOnBand_)().swap(prefixesOnBand_);
  texts_.Clear();
  // Starting again at 0 cannot clash, since no record or index entry with an old number is left.
  nextSequence_ = 0;
}

bool QsoLog::HasInRound(std::string_view call, std::string_view band, std::string_view mode, int round) const {
  // Records without a valid time are indexed with round -1, so without this check a query for -1
  // would match them.
  if (round < 0 || round >= kRoundsPerDay) return false;
  const auto key = FindStation(call, band, mode);
  if (!key) return false;
  return stations_.AnyOf(*key, [round](const StationIndex::Entry& entry) { return entry.round == round; });
}

bool QsoLog::HasRegionOnBand(std::string_view band, std::string_view region) const {
  const auto bandId = texts_.Find(band), regionId = texts_.Find(region);
  // A known number alone proves nothing, as the pool keeps texts of removed records; the count
  // decides.
  return bandId && regionId && regionsOnBand_.count(Pair(*bandId, *regionId)) > 0;
}

bool QsoLog::HasPrefixOnBand(std::string_view band, std::string_view dxccPrefix) const {
  const auto bandId = texts_.Find(band), prefixId = texts_.Find(dxccPrefix);
  return bandId && prefixId && prefixesOnBand_.count(Pair(*bandId, *prefixId)) > 0;
}

}  // namespace velmora
