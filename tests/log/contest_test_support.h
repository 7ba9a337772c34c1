#pragma once

// Small helpers for the tests of the contests' behaviours.

#include <string>
#include <utility>
#include <vector>

#include "log/contests/contest_behaviour.h"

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

}  // namespace korval::testing
