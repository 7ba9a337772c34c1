#include "log/rules/dupe_rules.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace korval {
namespace {

// The location as compared for dupes: "5", " 5" and "05" are one multiplier
// number; anything else is compared as written, blanks around it removed.
// Gives add each character of the location as compared for dupes.
template <typename Add>
void forNormalQth(std::string_view qth, Add add) {
  const auto first = qth.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  qth = qth.substr(first, qth.find_last_not_of(' ') - first + 1);
  bool digits = true;
  for (char c : qth) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    const auto nonZero = qth.find_first_not_of('0');
    qth = nonZero == std::string_view::npos ? std::string_view("0") : qth.substr(nonZero);
  }
  for (char c : qth) add(c);
}

// Gives add each character of a QSO's dupe key: the call in upper case
// without blanks, an end mark (so that no call is a leading part of another's
// key), then band, mode and location as the rule asks. Nothing for a QSO
// without a call, which is never a dupe.
template <typename Add>
void forDupeKey(const DupeFields& q, DupeRule rule, Add add) {
  bool any = false;
  for (char c : q.call) {
    if (c == ' ') continue;
    add(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    any = true;
  }
  if (!any) return;
  add('\0');
  if (rule != DupeRule::kCall) add(static_cast<char>('0' + q.band % 64));
  if (rule == DupeRule::kCallBandModeQth) {
    add(q.isPhone ? 'P' : 'C');
    forNormalQth(q.qth, add);
  } else if (rule == DupeRule::kCallBandModeSerial) {
    add(q.isPhone ? 'P' : 'C');
    for (char c : std::to_string(q.rcvdSerial)) add(c);
  }
}

// Keys of up to 31 bytes are built straight into four words, the last byte
// holding the length, and hashed and compared as such; a longer key is kept
// as text, apart, since no key of another length equals it.
constexpr std::size_t kPackedBytes = 32;
using PackedKey = DupeFinder::PackedKey;
static_assert(sizeof(PackedKey) == kPackedBytes);

// Builds the key of q into words; returns its length (0: no key). A key of
// kPackedBytes or more does not fit. The bytes gather in one word in a
// register, stored when it is full: bytes stored one by one and then read
// as words would make every read wait for the stores.
std::size_t packKey(const DupeFields& q, DupeRule rule, PackedKey& words) {
  words = {};
  std::size_t length = 0;
  std::uint64_t word = 0;
  forDupeKey(q, rule, [&](char c) {
    if (length < kPackedBytes - 1) {
      word |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (length % 8));
      if (length % 8 == 7) {
        words[length / 8] = word;
        word = 0;
      }
    }
    ++length;
  });
  if (length < kPackedBytes) {
    words[length / 8] |= word;
    words[kPackedBytes / 8 - 1] |= std::uint64_t{length} << 56;
  }
  return length;
}

// The words are multiplied side by side, then the high half is brought down
// twice, so that every byte of the key reaches the low bits the table
// indexes by.
std::size_t hashPacked(const PackedKey& words) {
  std::uint64_t hash = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^
                       words[2] * 0x165667B19E3779F9ull ^ words[3] * 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 32;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 29;
  return static_cast<std::size_t>(hash);
}

}  // namespace

DupeFinder::DupeFinder(DupeRule rule, std::size_t expected) : rule_(rule) {
  // At most half the slots taken.
  while (mask_ + 1 < expected * 2) mask_ = mask_ * 2 + 1;
  table_.assign(mask_ + 1, -1);
  firsts_.reserve(expected);
}

void DupeFinder::grow() {
  mask_ = mask_ * 2 + 1;
  table_.assign(mask_ + 1, -1);
  for (std::size_t f = 0; f < firsts_.size(); ++f) {
    std::size_t slot = hashPacked(firsts_[f].key) & mask_;
    while (table_[slot] >= 0) slot = (slot + 1) & mask_;
    table_[slot] = static_cast<int>(f);
  }
}

int DupeFinder::add(const DupeFields& qso) {
  const int i = added_++;
  PackedKey words;
  const std::size_t length = packKey(qso, rule_, words);
  if (length == 0) return -1;
  if (length >= kPackedBytes) {
    std::string key;
    forDupeKey(qso, rule_, [&key](char c) { key += c; });
    const auto [at, first] = longKeys_.try_emplace(std::move(key), i);
    return first ? -1 : at->second;
  }
  for (std::size_t slot = hashPacked(words) & mask_;; slot = (slot + 1) & mask_) {
    const int f = table_[slot];
    if (f < 0) {
      table_[slot] = static_cast<int>(firsts_.size());
      firsts_.push_back({words, i});
      if (firsts_.size() * 2 > mask_ + 1) grow();
      return -1;
    }
    const First& first = firsts_[static_cast<std::size_t>(f)];
    if (first.key == words) return first.qso;
  }
}

// The search of a whole log, with each QSO's search inlined.
[[gnu::flatten]] std::vector<int> findDupes(std::span<const DupeFields> qsos, DupeRule rule) {
  DupeFinder finder(rule, qsos.size());
  std::vector<int> earlier(qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) earlier[i] = finder.add(qsos[i]);
  return earlier;
}

}  // namespace korval
