/*
 * Parses a country file into countries, a prefix map and an exact-call map, and resolves a call to
 * its country and zones. Reading alternates between a header line and the prefix lines up to ";";
 * each prefix token starts from its country's values and may override them. Faults are collected
 * with line numbers and reading goes on. A lookup tries exact calls first, then interprets the
 * parts between slashes, and finally shortens the text until a prefix matches, using the longest
 * prefix length recorded during reading.
 */
#include "log/stations/country_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "log/text/text_lines.h"

namespace korval {
namespace {

// The order must match the values of Continent, because continentCode and continentOf cast between
// the enumerator and the index.
constexpr std::array<std::string_view, 7> kContinentCodes{"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Still a view into the caller's text, so it must not outlive it.
  return text;
}

// Accepts capitals only; readPrefixes passes each token through upper() before it gets here.
bool isCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

// Gives the number when the whole trimmed text is an integer from 1 to highest, otherwise nothing.
std::optional<int> zoneNumber(std::string_view text, int highest) {
  text = trimBlanks(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars stops at the first character it cannot use, so the end must be checked too:
  // "5a" parses as 5 but leaves the "a". A number too large for int sets error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > highest) return std::nullopt;
  return value;
}

// Checks the form only and yields no value. An optional sign, digits and at most one point pass,
// so "-77.5", ".5" and "5." are accepted; "", "-" and "." are not, for want of a digit.
bool isDecimal(std::string_view text) {
  text = trimBlanks(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

constexpr int kHighestCqZone = 40;
constexpr int kHighestItuZone = 90;

// One prefix token with its overrides; the reason is set on a fault.
struct PrefixToken {
  // Set by a leading "=": the text is a whole call to match, not the start of one.
  bool exact = false;
  std::string text;
  // The country's own values, with this token's overrides laid on top.
  CallCountry match;
  std::string reason;
};

// The character that closes an override opened by open; '\0' for none.
char overrideEnd(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '<':
      return '>';
    case '{':
      return '}';
    case '~':
      return '~';
    default:
      return '\0';
  }
}

// Takes the value of one override (opened by open) into match; false when
// the value is not one the override can hold.
bool readOverride(char open, std::string_view value, CallCountry& match) {
  switch (open) {
    case '(':
      if (const auto zone = zoneNumber(value, kHighestCqZone)) {
        match.cqZone = *zone;
        return true;
      }
      return false;
    case '[':
      if (const auto zone = zoneNumber(value, kHighestItuZone)) {
        match.ituZone = *zone;
        return true;
      }
      return false;
    case '{':
      if (const auto continent = continentOf(value)) {
        match.continent = *continent;
        return true;
      }
      return false;
    // Two decimals around a "/". They are checked for form but not stored, as match is left alone.
    case '<': {
      const std::size_t slash = value.find('/');
      return slash != std::string_view::npos && isDecimal(value.substr(0, slash)) &&
             isDecimal(value.substr(slash + 1));
    }
    default:
      // Only "~" arrives here, since readPrefixToken rejects characters that open no override. Its
      // value is checked and not kept.
      return isDecimal(value);
  }
}

// Reads an optional "=", the call characters, then overrides in any order. With "=K1ABC(5)[8]" the
// result is exact, with text "K1ABC", CQ zone 5, ITU zone 8 and the continent of base. On a fault
// the reason is set and the other members may be half filled, so the caller must test reason
// first.
PrefixToken readPrefixToken(std::string_view token, const CallCountry& base) {
  PrefixToken out;
  out.match = base;
  std::size_t at = 0;
  if (at < token.size() && token[at] == '=') {
    out.exact = true;
    ++at;
  }
  while (at < token.size() && isCallCharacter(token[at])) out.text += token[at++];
  if (out.text.empty()) {
    out.reason = "prefix '" + std::string(token) + "' has no call characters";
    return out;
  }
  while (at < token.size()) {
    const char open = token[at];
    const char close = overrideEnd(open);
    if (close == '\0') {
      out.reason = "prefix '" + std::string(token) + "' holds '" + std::string(1, open) + "'";
      return out;
    }
    // The search starts after the opening character because "~" closes itself and would otherwise
    // be found at once.
    const std::size_t end = token.find(close, at + 1);
    if (end == std::string_view::npos) {
      out.reason = "prefix '" + std::string(token) + "' has an override without its '" +
                   std::string(1, close) + "'";
      return out;
    }
    if (!readOverride(open, token.substr(at + 1, end - at - 1), out.match)) {
      out.reason = "prefix '" + std::string(token) + "' has a bad override '" +
                   std::string(token.substr(at, end - at + 1)) + "'";
      return out;
    }
    // Continues behind the closing character. If the same kind of override is repeated, the later
    // value replaces the earlier.
    at = end + 1;
  }
  return out;
}

bool isPrintableAscii(std::string_view line) {
  for (char c : line) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and let them slip
    // past the upper test.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u >= 0x7f) return false;
  }
  return true;
}

// A country's header read: the country, or the reason it is faulty.
struct CountryHeader {
  Country country;
  std::string fault;
};

// A country's header: eight fields, each ended by ":".
CountryHeader readCountryHeader(std::string_view line) {
  CountryHeader out;
  std::array<std::string_view, 8> fields;
  std::size_t at = 0;
  for (std::string_view& field : fields) {
    const std::size_t colon = line.find(':', at);
    if (colon == std::string_view::npos) {
      out.fault = "a country line has eight fields, each ended by ':'";
      return out;
    }
    field = trimBlanks(line.substr(at, colon - at));
    at = colon + 1;
  }
  // The eighth field must also end with ":", and only blanks may follow it, so prefixes cannot
  // start on the header line.
  if (!trimBlanks(line.substr(at)).empty()) {
    out.fault = "a country line has eight fields, each ended by ':'";
    return out;
  }
  const auto cq = zoneNumber(fields[1], kHighestCqZone);
  const auto itu = zoneNumber(fields[2], kHighestItuZone);
  const auto continent = continentOf(fields[3]);
  std::string_view prefix = fields[7];
  // A leading "*" is a mark and not part of the prefix; it is kept as a flag and removed before
  // the prefix is tested for being empty.
  const bool wae = !prefix.empty() && prefix.front() == '*';
  if (wae) prefix.remove_prefix(1);
  // Only the first problem found is reported for a header.
  if (fields[0].empty()) {
    out.fault = "a country without a name";
  } else if (!cq) {
    out.fault = "CQ zone '" + std::string(fields[1]) + "' is not 1-40";
  } else if (!itu) {
    out.fault = "ITU zone '" + std::string(fields[2]) + "' is not 1-90";
  } else if (!continent) {
    out.fault = "continent '" + std::string(fields[3]) + "' is none of AF AN AS EU NA OC SA";
  } else if (!isDecimal(fields[4]) || !isDecimal(fields[5]) || !isDecimal(fields[6])) {
    out.fault = "latitude, longitude and UTC offset are numbers";
  } else if (prefix.empty()) {
    out.fault = "a country without its primary prefix";
  } else {
    // The optionals are dereferenced only in this branch, after the tests above have shown that
    // they hold values. Latitude, longitude and UTC offset are not carried over.
    out.country = {std::string(fields[0]), upper(prefix), wae, *cq, *itu, *continent};
  }
  return out;
}

// Where the prefixes read go.
struct PrefixTables {
  // References to the maps of the CountryFile being read, so copying this struct still fills the
  // same maps.
  std::unordered_map<std::string, CallCountry>& prefixes;
  std::unordered_map<std::string, CallCountry>& exactCalls;
  std::size_t& longestPrefixLength;
};

// The prefixes of one line, separated by ","; ended tells that the line's
// ";" ended the country (and was cut off).
void readPrefixes(std::string_view rest, bool ended, int number, const CallCountry& base,
                  PrefixTables tables, LineFaults& faults) {
  std::size_t at = 0;
  // With <= the empty piece behind a final "," is visited as well. "K,N," gives "K", "N" and an
  // empty last token, which is allowed only when no ";" ended the line.
  while (at <= rest.size()) {
    std::size_t comma = rest.find(',', at);
    if (comma == std::string_view::npos) comma = rest.size();
    const std::string_view token = trimBlanks(rest.substr(at, comma - at));
    const bool last = comma == rest.size();
    if (token.empty()) {
      // A line may end with the "," that continues the list.
      if (!last || ended) faults.push_back({number, "an empty prefix"});
    } else {
      // PrefixToken owns its strings, so it may outlive the temporary made by upper().
      PrefixToken read = readPrefixToken(upper(token), base);
      if (!read.reason.empty()) {
        faults.push_back({number, std::move(read.reason)});
      } else if (read.exact) {
        // try_emplace keeps the first entry for a call and drops later ones without a fault.
        tables.exactCalls.try_emplace(std::move(read.text), read.match);
      } else {
        // The length has to be taken before the text is moved into the map. longestPrefix relies
        // on this maximum to know where to start.
        tables.longestPrefixLength = std::max(tables.longestPrefixLength, read.text.size());
        tables.prefixes.try_emplace(std::move(read.text), read.match);
      }
    }
    at = comma + 1;
  }
}

}  // namespace

std::string_view continentCode(Continent continent) {
  return kContinentCodes[static_cast<std::size_t>(continent)];
}

std::optional<Continent> continentOf(std::string_view code) {
  // Blanks are ignored but case is not: "eu" matches nothing.
  code = trimBlanks(code);
  for (std::size_t i = 0; i < kContinentCodes.size(); ++i) {
    if (kContinentCodes[i] == code) return static_cast<Continent>(i);
  }
  return std::nullopt;
}

// Works as a small state machine: between countries a line is a header, otherwise it is a list of
// prefixes until ";". A faulty line does not stop the reading, so the result may be partial and
// the caller should look at faults.
CountryFile CountryFile::read(std::string_view text, LineFaults& faults) {
  CountryFile file;
  const PrefixTables tables{file.prefixes_, file.exactCalls_, file.longestPrefixLength_};
  TextLines lines(text);
  std::string_view line;
  // The country whose prefixes are being read; -1 between countries. A
  // faulty header leaves skipping set until its ";".
  int current = -1;
  bool skipping = false;
  int openedAt = 0;
  CallCountry base;
  while (lines.next(line)) {
    const int number = lines.number();
    if (!isPrintableAscii(line)) {
      faults.push_back({number, "a byte that is not printable ASCII"});
      continue;
    }
    if (trimBlanks(line).empty()) continue;
    if (current < 0 && !skipping) {
      CountryHeader header = readCountryHeader(line);
      openedAt = number;
      if (!header.fault.empty()) {
        faults.push_back({number, std::move(header.fault)});
        skipping = true;
        continue;
      }
      // The reference is good only until countries_ grows again, so base is filled from it at
      // once.
      const Country& country = file.countries_.emplace_back(std::move(header.country));
      current = static_cast<int>(file.countries_.size()) - 1;
      base = {current, country.cqZone, country.ituZone, country.continent};
      continue;
    }
    // A line of prefixes: tokens separated by ",", the last of the country
    // followed by ";".
    std::string_view rest = trimBlanks(line);
    const std::size_t semicolon = rest.find(';');
    const bool ended = semicolon != std::string_view::npos;
    if (ended) {
      if (!trimBlanks(rest.substr(semicolon + 1)).empty()) {
        // Only the trailing text is a fault; the prefixes before the ";" are still read.
        faults.push_back({number, "text after the ';' that ends a country"});
      }
      rest = rest.substr(0, semicolon);
    }
    // A country with a faulty header adds no prefixes, but its lines are still scanned for ";" so
    // that the next header is recognised.
    if (!skipping) readPrefixes(rest, ended, number, base, tables, faults);
    if (ended) {
      current = -1;
      skipping = false;
    }
  }
  if (current >= 0 || skipping) {
    // Reported at the header's line, where the country began. Prefixes read so far are kept.
    faults.push_back({openedAt, "the country's prefixes are not ended by ';'"});
  }
  return file;
}

std::optional<CallCountry> CountryFile::longestPrefix(std::string_view text) const {
  // No stored prefix is longer than longestPrefixLength_, so longer keys need not be tried. With
  // "K" and "KH6" stored, "KH6ABC" is cut to "KH6" and matches at once, while "K1ABC" shrinks from
  // "K1A" to "K". With no prefixes the key is empty and nothing is found.
  std::string key(text.substr(0, std::min(text.size(), longestPrefixLength_)));
  while (!key.empty()) {
    if (const auto found = prefixes_.find(key); found != prefixes_.end()) return found->second;
    key.pop_back();
  }
  return std::nullopt;
}

namespace {

// The parts of a call between "/" that name a place, the suffixes that
// leave the country as it is taken off and a single digit kept in
// areaDigit; false for a maritime or aeronautical mobile ("/MM", "/AM") or
// a call with an empty part.
bool placeParts(std::string_view call, std::vector<std::string_view>& parts,
                std::optional<char>& areaDigit) {
  // The <= makes a trailing "/" yield an empty part, so "K1ABC/" is refused below.
  for (std::size_t at = 0; at <= call.size();) {
    std::size_t slash = call.find('/', at);
    if (slash == std::string_view::npos) slash = call.size();
    // Views into call, which must stay alive and unchanged while parts is used.
    parts.push_back(call.substr(at, slash - at));
    at = slash + 1;
  }
  static constexpr std::array<std::string_view, 8> kKeepCountry{"P", "M", "QRP", "QRPP",
                                                                "A", "B", "LH",  "R"};
  // Takes suffixes off from the right but never the first part. After "/P" is removed from
  // "K1ABC/MM/P", the "MM" is seen in turn and the call is refused.
  while (parts.size() > 1) {
    const std::string_view last = parts.back();
    if (last == "MM" || last == "AM") return false;
    if (std::find(kKeepCountry.begin(), kKeepCountry.end(), last) != kKeepCountry.end()) {
      parts.pop_back();
    } else if (last.size() == 1 && last[0] >= '0' && last[0] <= '9') {
      areaDigit = last[0];
      parts.pop_back();
    } else {
      break;
    }
  }
  for (std::string_view part : parts) {
    if (part.empty()) return false;
  }
  return true;
}

// The digit replaces the call's area digit: K1ABC/4 is worked as K4ABC.
void replaceAreaDigit(std::string& call, char digit) {
  const auto at =
      std::find_if(call.begin(), call.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Only the first digit is replaced. Text without a digit gets it at the end, so "VE" with 3
  // becomes "VE3".
  if (at != call.end()) {
    *at = digit;
  } else {
    call += digit;
  }
}

}  // namespace

std::optional<CallCountry> CountryFile::countryOf(std::string_view callText) const {
  std::string call = upper(trimBlanks(callText));
  if (call.empty()) return std::nullopt;
  // The full text goes first, so an exact entry that contains a suffix wins over the reading of
  // that suffix.
  if (const auto found = exactCalls_.find(call); found != exactCalls_.end()) return found->second;

  std::optional<char> areaDigit;
  std::vector<std::string_view> parts;
  // After the suffixes are gone, three or more parts are not interpreted.
  if (!placeParts(call, parts, areaDigit) || parts.size() > 2) return std::nullopt;
  std::string base;
  if (parts.size() == 1) {
    base = std::string(parts[0]);
  } else {
    // The shorter part names the place; of two of the same length, the first.
    const std::string_view first = parts[0];
    const std::string_view second = parts[1];
    // "W1AW/KH6" and "KH6/W1AW" both give "KH6".
    base = std::string(second.size() < first.size() ? second : first);
    // Rebuilt without the suffixes, so "KH6/W1AW/P" can still match an exact entry for "KH6/W1AW".
    const std::string whole = std::string(first) + "/" + std::string(second);
    if (const auto found = exactCalls_.find(whole); found != exactCalls_.end()) {
      return found->second;
    }
  }
  // An exact entry describes the call at its usual place, so it is passed over when an area digit
  // was given.
  if (const auto found = exactCalls_.find(base); found != exactCalls_.end() && !areaDigit) {
    return found->second;
  }
  // Must come before the prefix search, so that "K1ABC/4" is looked up as "K4ABC".
  if (areaDigit) replaceAreaDigit(base, *areaDigit);
  return longestPrefix(base);
}

}  // namespace korval
