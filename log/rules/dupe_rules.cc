#include "log/rules/dupe_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

// Keys of up to 31 bytes (every key a 26-byte record gives) are built
// straight into four words, the last byte holding the length, and hashed
// and compared as such; one longer key turns the search to keys as text.
constexpr std::size_t kPackedBytes = 32;
using PackedKey = std::array<std::uint64_t, kPackedBytes / 8>;

// Builds the key of q into words; returns its length (0: no key). A key of
// kPackedBytes or more does not fit.
std::size_t packKey(const DupeFields& q, DupeRule rule, PackedKey& words) {
  // Bytes gather in one word, stored when it is full.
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
  if (length > 0 && length < kPackedBytes) {
    words[length / 8] |= word;
    words[3] |= std::uint64_t{length} << 56;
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

// An open-addressing table of the first QSO of each key, and for each QSO
// the earlier one it repeats (-1 for none).
class FirstOfKey {
 public:
  explicit FirstOfKey(std::size_t count) : earlier(count, -1) {
    while (size_ < count * 2) size_ *= 2;
    table_.assign(size_, -1);
  }

  template <typename Same>
  void place(std::size_t i, std::size_t hash, Same same) {
    for (std::size_t slot = hash & (size_ - 1);; slot = (slot + 1) & (size_ - 1)) {
      const int first = table_[slot];
      if (first < 0) {
        table_[slot] = static_cast<int>(i);
        return;
      }
      if (same(static_cast<std::size_t>(first))) {
        earlier[i] = first;
        return;
      }
    }
  }

  void clear() {
    std::fill(table_.begin(), table_.end(), -1);
    std::fill(earlier.begin(), earlier.end(), -1);
  }

  std::vector<int> earlier;

 private:
  std::size_t size_ = 16;
  std::vector<int> table_;
};

}  // namespace

std::vector<int> findDupes(std::span<const DupeFields> qsos, DupeRule rule) {
  FirstOfKey firsts(qsos.size());
  std::vector<PackedKey> packed(qsos.size());
  std::vector<std::string> text;  // the keys as text, once one does not fit
  const auto placeText = [&](std::size_t i) {
    std::string& key = text[i];
    key.clear();
    forDupeKey(qsos[i], rule, [&key](char c) { key += c; });
    if (!key.empty()) {
      firsts.place(i, std::hash<std::string>{}(key), [&](std::size_t m) { return text[m] == key; });
    }
  };
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    if (!text.empty()) {
      placeText(i);
      continue;
    }
    PackedKey& words = packed[i];
    const std::size_t length = packKey(qsos[i], rule, words);
    if (length == 0) continue;
    if (length < kPackedBytes) {
      firsts.place(i, hashPacked(words), [&](std::size_t j) { return packed[j] == words; });
      continue;
    }
    // A key too long for four words: start again with every key as text.
    text.resize(qsos.size());
    firsts.clear();
    for (std::size_t j = 0; j <= i; ++j) placeText(j);
  }
  return std::move(firsts.earlier);
}

}  // namespace korval
