#pragma once

// Small helpers for the tests of the contests' behaviours.

#include <string>
#include <utility>
#include <vector>

#include "log/contests/contest_behaviour.h"
#include "log/format/log_format.h"
#include "log/input/log_input.h"

namespace korval::testing {

/// Keeps every finding added, in order.
class FindingList final : public FindingSink {
 public:
  Finding& add(Severity severity, int qso, std::string_view rule, std::string text) override {
    findings.push_back({severity, qso, rule, std::move(text), {}});
    return findings.back();
  }
  std::vector<Finding> findings;
};

/// Keeps every ADIF field named, empty values included.
class FieldList final : public FieldSink {
 public:
  void field(std::string_view name, std::string_view value) override {
    fields.emplace_back(std::string(name), std::string(value));
  }
  std::vector<std::pair<std::string, std::string>> fields;
};

/// What a record writer gave one QSO of a Cabrillo or ADIF log: whether it
/// is kept, its five exchange characters and its points digit.
struct WrittenRecord {
  bool kept = false;
  std::string exchange;
  char points = ' ';
};

inline WrittenRecord writeRecord(RecordWriter& writer, const InputQso& qso, bool dupe, int stored,
                                 InputLogFacts& facts) {
  QsoRecord record;
  const bool kept = writer.fill(qso, dupe, stored, record, facts);
  return {kept, std::string(record.exchangeText()), record.qsoPoints};
}

}  // namespace korval::testing
