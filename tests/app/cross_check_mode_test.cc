/*
 * Drives the cross-check from its arguments to the reports it leaves behind. A test puts logs into
 * a file system, runs them, then compares the exit status, the summary on standard output, the
 * messages on standard error and the .LCR and .LCR.JSON files. For simulated contests the order is
 * fixed: plan, plant faults, take the logs and the expected verdicts, write the logs in some
 * format, run, and compare by log and QSO index. Small hand-written logs cover single rules such
 * as years, missing calls, refused logs and failed writes. The tests that need real files or the
 * environment use HostFileSystem and clean up after themselves.
 */
#include "app/cross_check_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/batch.h"
#include "support/fake_file_system.h"
#include "support/fixture.h"
#include "tools/kmr_text.h"
#include "tools/simulated_contest.h"

namespace korval {
namespace {

// The address of what rulesFor returns is kept for the whole program, so it must refer to an
// object that lives that long. The tests also tell contests apart by comparing these pointers, as
// in c == kSsCw, which needs rulesFor to give the same object for the same arguments.
const ContestRules* const kWpxCw = &rulesFor(Contest::kWpx, ContestMode::kCw);
const ContestRules* const kSsCw = &rulesFor(Contest::kSweepstakes, ContestMode::kCw);
const ContestRules* const kSsPhone = &rulesFor(Contest::kSweepstakes, ContestMode::kPhone);
const ContestRules* const kParty = &rulesFor(Contest::kQsoParty, ContestMode::kBoth);

using testing::FakeFileSystem;

// Uses EXPECT because the fatal ASSERT form returns without a value and cannot be used in a
// function that returns a string. A text that does not convert is reported with its error, and the
// test goes on with whatever binary holds.
std::string binaryOf(const std::string& text) {
  std::string binary;
  std::string error;
  EXPECT_TRUE(kmrTextToBinary(text, binary, error)) << error;
  return binary;
}

// Each log of the contest as C:\KMR\L<n>.KMR with its L<n>.STN.
void addContest(FakeFileSystem& files, const std::vector<CrossLog>& logs) {
  for (const CrossLog& log : logs) {
    files.files["C:\\KMR\\" + log.logId + ".KMR"] = binaryOf(simulatedKmrText(log));
    files.files["C:\\KMR\\" + log.logId + ".STN"] = simulatedProfileText(log);
  }
}

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Puts the mode and a single job in front of the caller's options and log names, then parses and
// runs them as the program would. The file system belongs to the caller: reports of one run are
// still there for the next, which may overwrite them.
RunResult run(FakeFileSystem& files, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--cross-check", "--jobs=1"});
  const Invocation invocation = parseCommandLine(arguments);
  // A usage error is recorded but does not stop the run, so a mistyped option in a test shows up
  // here first and may cause further failures below.
  EXPECT_EQ(invocation.error, "");
  std::ostringstream out;
  std::ostringstream err;
  RunResult r;
  // No call is known: the findings do not hang on the host's MASTER.SCP.
  r.status = runCrossCheck(invocation, files, out, err, [](std::string_view) { return false; });
  r.out = out.str();
  r.err = err.str();
  return r;
}

// A final newline adds no empty element: "a\nb\n" gives two lines. The tests rely on this when
// they compare the number of lines with the number of logs.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The whole way from KMR files: the adapter, the check, the reports.
TEST(CrossCheckMode, KmrLogsOfASimulatedContestGetExactlyTheirFaults) {
  for (const ContestRules* c : {kWpxCw, kSsCw, kParty}) {
    SCOPED_TRACE(std::string(c->title));
    SimulationPlan plan;
    plan.contest = c;
    // The Sweepstakes works each station once: more stations, fewer QSOs.
    const bool once = c == kSsCw;
    plan.entrants = once ? 30 : 8;
    plan.nonEntrants = 8;
    plan.qsosPerLog = once ? 20 : 50;
    plan.closeCallPairs = 1;
    // A fixed seed lets a failure be repeated with the same stations and QSOs.
    plan.seed = 41;
    SimulatedContest contest(plan);
    // The slow clock is no fault of the QSOs. It must come back as that log's clock offset,
    // compared below with expectedOffsets(), and leave the statuses as planned.
    contest.slowClock(5, 7);
    // Logs 2 to 7 each get the same four kinds of fault. Planting returns false when it cannot be
    // done, and ASSERT stops there, since the comparison would otherwise cover less than it seems
    // to.
    for (int l = 2; l < 8; ++l) {
      ASSERT_TRUE(contest.bustCall(l));
      ASSERT_TRUE(contest.bustExchange(l, c == kWpxCw ? 0 : 1));
      ASSERT_TRUE(contest.dropOtherSide(l));
      ASSERT_TRUE(contest.addDupe(l));
    }
    ASSERT_TRUE(contest.bustBothCalls(7));
    ASSERT_TRUE(contest.bustOntoEntrant(0));
    // Taken after the last fault is planted, because both are copies and would miss anything
    // planted later. expected[l][k] belongs to QSO k of logs[l].
    const std::vector<CrossLog> logs = contest.logs();
    const auto expected = contest.expected();
    FakeFileSystem files;
    addContest(files, logs);
    std::vector<std::string> names;
    for (const CrossLog& log : logs) names.push_back(log.logId);
    const RunResult r = run(files, names);
    // Faults found in the logs are results, not errors: the run still exits 0 with nothing on
    // standard error.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> summary = lines(r.out);
    // One summary line for each log, in the order the names were given. ASSERT guards the loop,
    // which indexes summary by log.
    ASSERT_EQ(summary.size(), logs.size());
    for (std::size_t l = 0; l < logs.size(); ++l) {
      // rfind with position 0 can match only at the very start, so this is a starts-with test; the
      // counts that follow the call are left to the JSON comparison.
      EXPECT_EQ(summary[l].rfind("C:\\KMR\\" + logs[l].logId + ".KMR: " + logs[l].call + ": ", 0),
                0u)
          << summary[l];
      ASSERT_TRUE(files.files.count("C:\\KMR\\" + logs[l].logId + ".LCR"));
      const auto report =
          nlohmann::json::parse(files.files.at("C:\\KMR\\" + logs[l].logId + ".LCR.JSON"));
      EXPECT_EQ(report["clock_offset_minutes"], contest.expectedOffsets()[l]);
      // The report keeps an entry for every QSO of the log, correct ones and dupes included, so k
      // can index the report and the expectation alike.
      ASSERT_EQ(report["qsos"].size(), expected[l].size());
      for (std::size_t k = 0; k < expected[l].size(); ++k) {
        const auto& qso = report["qsos"][k];
        EXPECT_EQ(qso["status"], std::string(crossStatusName(expected[l][k].status)))
            << logs[l].call << " " << qso.dump();
        // A busted call also has to name the station that was really worked; for the other
        // statuses "worked" is not compared.
        if (expected[l][k].status == CrossStatus::kBustedCall) {
          EXPECT_EQ(qso["worked"], expected[l][k].worked) << qso.dump();
        }
      }
    }
  }
}

// A country file of every call stem the simulated contests use.
constexpr char kSimulatedCty[] =
    "United States: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    AA,K,N,W;\n"
    "Canada: 05: 09: NA: 44.35: 78.75: 5.0: VE:\n    VE;\n"
    "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DL;\n"
    "Japan: 25: 45: AS: 36.40: -138.38: -9.0: JA:\n    JA;\n"
    "England: 14: 27: EU: 52.77: 1.47: 0.0: G:\n    G;\n"
    "Finland: 15: 18: EU: 63.78: -27.08: -2.0: OH:\n    OH;\n"
    "Poland: 15: 28: EU: 52.28: -18.67: -1.0: SP:\n    SP;\n"
    "Italy: 15: 28: EU: 42.82: -12.58: -1.0: I:\n    I;\n"
    "Spain: 14: 37: EU: 40.37: 4.88: -1.0: EA:\n    EA;\n"
    "European Russia: 16: 29: EU: 53.65: -41.37: -4.0: UA:\n    UA;\n"
    "Brazil: 11: 15: SA: -10.00: 53.00: 3.0: PY:\n    PY;\n"
    "South Africa: 38: 57: AF: -29.07: -22.63: -2.0: ZS:\n    ZS;\n"
    "Australia: 30: 59: OC: -23.70: -132.33: -10.0: VK:\n    VK;\n"
    "Argentina: 13: 14: SA: -34.80: 65.92: 3.0: LU:\n    LU;\n"
    "Czech Republic: 15: 28: EU: 50.00: -16.00: -1.0: OK:\n    OK;\n";

enum class LogForm { kKmr, kCabrillo, kAdif };

// Each log of the contest in the form of its turn: C:\KMR\L<n>.KMR with its
// .STN, L<n>.LOG in Cabrillo, L<n>.ADI in ADIF.
void addContestAs(FakeFileSystem& files, const std::vector<CrossLog>& logs,
                  const std::vector<LogForm>& forms) {
  // Stored for the runs that name it with --cty; the KMR, Cabrillo and ADIF logs share this one
  // country file.
  files.files["C:\\KMR\\CTY.DAT"] = kSimulatedCty;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    const CrossLog& log = logs[l];
    // The forms are dealt out in turn: with Cabrillo, KMR, ADIF, logs 0 and 3 are Cabrillo, 1 and
    // 4 KMR, 2 and 5 ADIF. A single form applies to the whole contest. The list must not be empty,
    // as the remainder would divide by zero.
    switch (forms[l % forms.size()]) {
      case LogForm::kKmr:
        // A KMR log needs the .STN beside it for its own call and exchange; the two text formats
        // get no profile here and must supply these themselves.
        files.files["C:\\KMR\\" + log.logId + ".KMR"] = binaryOf(simulatedKmrText(log));
        files.files["C:\\KMR\\" + log.logId + ".STN"] = simulatedProfileText(log);
        break;
      case LogForm::kCabrillo:
        files.files["C:\\KMR\\" + log.logId + ".LOG"] = simulatedCabrilloText(log);
        break;
      case LogForm::kAdif:
        files.files["C:\\KMR\\" + log.logId + ".ADI"] = simulatedAdifText(log);
        break;
    }
  }
}

// The logs of a simulated contest in today's formats (and mixed with KMR
// logs) find exactly their faults, with each QSO's file line; a QSO the
// log gives as an X-QSO: line is an x-qso of its own log (QSO number 0)
// and still confirms the other station's QSO.
TEST(CrossCheckMode, CabrilloAndAdifLogsOfASimulatedContestGetExactlyTheirFaults) {
  const std::vector<std::vector<LogForm>> runs = {
      {LogForm::kCabrillo}, {LogForm::kAdif}, {LogForm::kCabrillo, LogForm::kKmr, LogForm::kAdif}};
  for (const ContestRules* c : {kWpxCw, kSsCw, kParty}) {
    for (std::size_t run_ = 0; run_ < runs.size(); ++run_) {
      SCOPED_TRACE(std::string(c->title) + " run " + std::to_string(run_));
      const bool cabrilloOnly = run_ == 0;
      SimulationPlan plan;
      plan.contest = c;
      const bool once = c == kSsCw;
      plan.entrants = once ? 30 : 8;
      plan.nonEntrants = 8;
      plan.qsosPerLog = once ? 20 : 50;
      plan.closeCallPairs = 1;
      plan.seed = 43;
      SimulatedContest contest(plan);
      contest.slowClock(5, 7);
      for (int l = 2; l < 8; ++l) {
        ASSERT_TRUE(contest.bustCall(l));
        ASSERT_TRUE(contest.bustExchange(l, c == kWpxCw ? 0 : 1));
        ASSERT_TRUE(contest.dropOtherSide(l));
        ASSERT_TRUE(contest.addDupe(l));
      }
      ASSERT_TRUE(contest.bustOntoEntrant(0));
      // Not const, unlike in the KMR test: one QSO and its expected status are changed together
      // further down, after the simulation is done.
      std::vector<CrossLog> logs = contest.logs();
      auto expected = contest.expected();
      // Log 1 (no dupes, no faults) gives a confirmed QSO as an X-QSO: line
      // (in the Cabrillo run only).
      std::size_t extra = SIZE_MAX;
      if (cabrilloOnly) {
        // Takes the first confirmed QSO from index 1 on. SIZE_MAX stays in extra when there is
        // none, and the ASSERT after the loop then keeps it from being used as an index.
        for (std::size_t k = 1; k < expected[1].size(); ++k) {
          if (expected[1][k].status == CrossStatus::kConfirmed) {
            extra = k;
            break;
          }
        }
        ASSERT_NE(extra, SIZE_MAX);
        // The log and the expectation change as a pair. The partner's expected status is left
        // alone, because an X-QSO must still confirm the other side.
        logs[1].qsos[extra].xQso = true;
        expected[1][extra].status = CrossStatus::kXQso;
      }
      FakeFileSystem files;
      addContestAs(files, logs, runs[run_]);
      std::vector<std::string> names = {"--cty=C:\\KMR\\CTY.DAT"};
      for (const CrossLog& log : logs) names.push_back(log.logId);
      const RunResult r = run(files, names);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      for (std::size_t l = 0; l < logs.size(); ++l) {
        ASSERT_TRUE(files.files.count("C:\\KMR\\" + logs[l].logId + ".LCR.JSON")) << r.err;
        const auto report =
            nlohmann::json::parse(files.files.at("C:\\KMR\\" + logs[l].logId + ".LCR.JSON"));
        EXPECT_EQ(report["call"], logs[l].call);
        EXPECT_EQ(report["clock_offset_minutes"], contest.expectedOffsets()[l]);
        ASSERT_EQ(report["qsos"].size(), expected[l].size());
        // The same turn-taking as in addContestAs; the two have to agree or the expected line
        // numbers belong to the wrong format.
        const LogForm form = runs[run_][l % runs[run_].size()];
        int number = 0;
        for (std::size_t k = 0; k < expected[l].size(); ++k) {
          const auto& qso = report["qsos"][k];
          EXPECT_EQ(qso["status"], std::string(crossStatusName(expected[l][k].status)))
              << logs[l].call << " " << qso.dump();
          if (expected[l][k].status == CrossStatus::kBustedCall) {
            EXPECT_EQ(qso["worked"], expected[l][k].worked) << qso.dump();
          }
          const bool isExtra = l == 1 && k == extra && cabrilloOnly;
          // The X-QSO uses up no number. With extra = 3, the QSOs at k = 0, 1, 2 are 1, 2, 3, the
          // one at k = 3 is 0, and the one at k = 4 is 4: ++number is evaluated only for the
          // ordinary ones.
          EXPECT_EQ(qso["qso"], isExtra ? 0 : ++number);
          // Four header lines before the QSO lines, two before the ADIF
          // records (one a line); the KMR's header is record 1.
          const int line = form == LogForm::kCabrillo ? static_cast<int>(k) + 5
                           : form == LogForm::kKmr    ? static_cast<int>(k) + 2
                                                      : static_cast<int>(k) + 3;
          // The line counts the X-QSO like any other, so it keeps following k while the QSO number
          // falls one behind.
          EXPECT_EQ(qso["line"], line);
        }
      }
      if (cabrilloOnly) {
        // The other side of the X-QSO: line is confirmed by it.
        const std::string id = logs[1].logId;
        const auto report = nlohmann::json::parse(files.files.at("C:\\KMR\\" + id + ".LCR.JSON"));
        // Follows the link both ways: this QSO names the other log, and in that log's report some
        // QSO must point back to this log with QSO number 0. That number is enough to identify it,
        // as only one X-QSO was made.
        const auto& x = report["qsos"][extra];
        ASSERT_TRUE(x.contains("other")) << x.dump();
        const std::string otherLog = x["other"]["log"];
        const auto other =
            nlohmann::json::parse(files.files.at("C:\\KMR\\" + otherLog + ".LCR.JSON"));
        bool found = false;
        for (const auto& q : other["qsos"]) {
          if (q.contains("other") && q["other"]["log"] == id && q["other"]["qso"] == 0) {
            EXPECT_EQ(q["status"], "confirmed");
            found = true;
          }
        }
        // The loop checks a status only where it finds a match, so without this flag a report with
        // no link back would pass.
        EXPECT_TRUE(found);
        const std::string lcr = files.files.at("C:\\KMR\\" + id + ".LCR");
        EXPECT_NE(lcr.find("\n      - " + std::string(6 - std::to_string(extra + 5).size(), ' ') +
                           std::to_string(extra + 5) + "  "),
                  std::string::npos)
            << lcr;
      }
    }
  }
}

// What a Cabrillo log sent is read from each QSO line: a QSO party mobile
// that moves county is compared county by county; a Sweepstakes log's
// today's section (not in the 1-77 numbering) and Quebec's QC compare as
// sent; the own call and year come from the log without a LOGID.STN.
TEST(CrossCheckMode, TheSentExchangeOfEachCabrilloLine) {
  FakeFileSystem files;
  // The two counties, ALAM and MARN, are sent on different bands under the same call. Were one
  // county assumed for the whole log, one of the two QSOs could not be confirmed. The other
  // station's times are a minute later, which must not count as a fault.
  files.files["C:\\KMR\\MOBILE.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: CA-QSO-PARTY\nCALLSIGN: W6AAA/M\n"
      "QSO: 7025 CW 2024-10-05 1600 W6AAA/M 1 ALAM K1BBB 1 MA\n"
      "QSO: 14025 CW 2024-10-05 1700 W6AAA/M 2 MARN K1BBB 2 MA\n"
      "END-OF-LOG:\n";
  files.files["C:\\KMR\\K1BBB.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: CA-QSO-PARTY\nCALLSIGN: K1BBB\n"
      "QSO: 7025 CW 2024-10-05 1601 K1BBB 1 MA W6AAA/M 1 ALAM\n"
      "QSO: 14025 CW 2024-10-05 1701 K1BBB 2 MA W6AAA/M 2 MARN\n"
      "END-OF-LOG:\n";
  const RunResult party = run(files, {"MOBILE", "K1BBB"});
  EXPECT_EQ(party.status, 0) << party.err;
  EXPECT_EQ(party.err, "");
  for (const char* name : {"MOBILE", "K1BBB"}) {
    const auto report =
        nlohmann::json::parse(files.files.at("C:\\KMR\\" + std::string(name) + ".LCR.JSON"));
    // Neither a profile nor --year is given, so the year can come only from the dates on the QSO
    // lines.
    EXPECT_EQ(report["year"], 2024);
    EXPECT_EQ(report["totals"]["confirmed"], 2) << report.dump();
  }

  files.files["C:\\KMR\\VE2.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: VE2CCC\n"
      "QSO: 14025 CW 2024-11-02 2200 VE2CCC 1 A 88 QC K3DDD 1 B 70 ONE\n"
      "END-OF-LOG:\n";
  files.files["C:\\KMR\\K3.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: K3DDD\n"
      "QSO: 14025 CW 2024-11-02 2200 K3DDD 1 B 70 ONE VE2CCC 1 A 88 QC\n"
      "END-OF-LOG:\n";
  // The party logs are still in the file system, but a run checks just the logs it is given, so
  // the two contests do not meet.
  const RunResult ss = run(files, {"VE2", "K3"});
  EXPECT_EQ(ss.status, 0) << ss.err;
  for (const char* name : {"VE2", "K3"}) {
    const auto report =
        nlohmann::json::parse(files.files.at("C:\\KMR\\" + std::string(name) + ".LCR.JSON"));
    EXPECT_EQ(report["totals"]["confirmed"], 1) << report.dump();
    // One confirmed Sweepstakes QSO is worth 2 points, times one section: 2.
    EXPECT_EQ(report["score"]["checked"], 2) << report.dump();
  }
}

// --scp names the list of known calls: a call no other log worked is
// unverified when it lists it, else unique; a list that cannot be read is
// said and the check goes on without it.
TEST(CrossCheckMode, TheScpOptionNamesTheKnownCalls) {
  FakeFileSystem files;
  files.files["C:\\KMR\\A.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: W1AAA\n"
      "QSO: 14025 CW 2024-05-25 0100 W1AAA 599 1 W9ZZZ 599 5\n"
      "QSO: 14025 CW 2024-05-25 0101 W1AAA 599 2 W8YYY 599 7\nEND-OF-LOG:\n";
  files.files["C:\\KMR\\CTY.DAT"] = kSimulatedCty;
  files.files["C:\\KMR\\MASTER.SCP"] = "# known\nW9ZZZ\n";
  // Runs the log with the given list, hands the messages back through err and returns the statuses
  // of both QSOs as one string. Each call reads the report that its own run has just rewritten.
  const auto statuses = [&](const std::string& scp, std::string& err) {
    const Invocation invocation = parseCommandLine(
        {"--cross-check", "--jobs=1", "--cty=C:\\KMR\\CTY.DAT", "--scp=" + scp, "A"});
    EXPECT_EQ(invocation.error, "");
    std::ostringstream out;
    std::ostringstream errors;
    // The last argument is empty here, where run() passes a check that knows no call: whatever is
    // known must come from --scp.
    EXPECT_EQ(runCrossCheck(invocation, files, out, errors, nullptr), 0);
    err = errors.str();
    const auto report = nlohmann::json::parse(files.files.at("C:\\KMR\\A.LCR.JSON"));
    return report["qsos"][0]["status"].get<std::string>() + " " +
           report["qsos"][1]["status"].get<std::string>();
  };
  std::string err;
  EXPECT_EQ(statuses("C:\\KMR\\MASTER.SCP", err), "unverified unique");
  EXPECT_EQ(err, "");
  // With no list W9ZZZ drops from unverified to unique, and the exit status, checked in the
  // lambda, stays 0.
  EXPECT_EQ(statuses("C:\\KMR\\NONE.SCP", err), "unique unique");
  EXPECT_EQ(err, "korval: C:\\KMR\\NONE.SCP: file not found\n");
}

// A WPX call copied into a prefix of no country is what the cross-check is
// for: the log is checked with that QSO (a busted call here), not refused.
TEST(CrossCheckMode, AWpxCallOfNoCountryIsJudgedNotRefused) {
  FakeFileSystem files;
  files.files["C:\\KMR\\CTY.DAT"] = kSimulatedCty;
  // Q2BBB matches no prefix in the country file. Band, serials and time (a minute apart) fit the
  // QSO in W2BBB's log, which leaves the call as the one thing copied wrong.
  files.files["C:\\KMR\\A.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: W1AAA\n"
      "QSO: 14025 CW 2024-05-25 0100 W1AAA 599 1 Q2BBB 599 5\nEND-OF-LOG:\n";
  files.files["C:\\KMR\\B.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: W2BBB\n"
      "QSO: 14025 CW 2024-05-25 0101 W2BBB 599 5 W1AAA 599 1\nEND-OF-LOG:\n";
  const RunResult r = run(files, {"--cty=C:\\KMR\\CTY.DAT", "A", "B"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(files.files.count("C:\\KMR\\A.LCR.JSON"));
  const auto a = nlohmann::json::parse(files.files.at("C:\\KMR\\A.LCR.JSON"));
  EXPECT_EQ(a["qsos"][0]["status"], "busted-call") << a.dump();
  EXPECT_EQ(a["qsos"][0]["worked"], "W2BBB");
  EXPECT_EQ(a["qsos"][0]["line"], 4);
}

// A log named LOGID.LCR (or .LCR.JSON) is never replaced by its own
// report: that report fails as batch mode's outputs do, the other is
// written, exit 1.
TEST(CrossCheckMode, NoReportReplacesItsLog) {
  namespace fs = std::filesystem;
  // This test needs real files, so it works in a directory named after the process, which keeps
  // test processes running at once apart. Leftovers under that name are removed first.
  const fs::path dir = fs::temp_directory_path() / ("korval-cross-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string log =
      "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: W1AAA\n"
      "QSO: 14025 CW 2024-05-25 0100 W1AAA 599 1 W2BBB 599 5\nEND-OF-LOG:\n";
  // The temporary stream is closed at the end of the statement, so the whole log is on disk before
  // it is read. Binary mode keeps its bytes as written, for the exact comparison at the end.
  std::ofstream(dir / "W1AAA.LCR", std::ios::binary) << log;
  {
    HostFileSystem files;
    const std::string cty = (dir / "cty.dat").string();
    std::ofstream(cty, std::ios::binary) << kSimulatedCty;
    // The text report of W1AAA.LCR would be W1AAA.LCR, the log itself, and is refused. The JSON
    // report has a name of its own, W1AAA.LCR.JSON, and goes ahead.
    const Invocation invocation = parseCommandLine(
        {"--cross-check", "--jobs=1", "--cty=" + cty, (dir / "W1AAA.LCR").string()});
    ASSERT_EQ(invocation.error, "");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCrossCheck(invocation, files, out, err, [](std::string_view) { return false; }),
              kExitWriteFailed);
    EXPECT_EQ(err.str(), "korval: cannot write " + (dir / "W1AAA.LCR").string() +
                             ": would replace the log it was made from\n");
  }
  std::ifstream in(dir / "W1AAA.LCR", std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log must be unchanged byte for byte: an error message alone would not show that it was not
  // truncated first.
  EXPECT_EQ(kept, log);
  EXPECT_TRUE(fs::exists(dir / "W1AAA.LCR.JSON"));
  fs::remove_all(dir);
}

// --year must fit a Cabrillo log's QSO dates, as in batch mode: 2023 for a
// log of 2024 is refused, not checked by the rules of another year.
TEST(CrossCheckMode, AYearOptionTheCabrilloDatesDoNotFitIsRefused) {
  FakeFileSystem files;
  files.files["C:\\KMR\\A.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: K3DDD\n"
      "QSO: 14025 CW 2024-11-02 2200 K3DDD 1 B 70 ONE VE2CCC 1 A 88 QC\nEND-OF-LOG:\n";
  // The message compares final digits: 2023 ends in 3, the QSO of 2024 in 4. The refusal comes
  // before any report is written, and the same log then passes with --year=2024.
  const RunResult r = run(files, {"--year=2023", "A"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "korval: --year=2023: year 2023 ends in 3 but the log's first QSO is dated in a year "
            "ending in 4\n");
  EXPECT_FALSE(files.files.count("C:\\KMR\\A.LCR"));
  EXPECT_EQ(run(files, {"--year=2024", "A"}).status, 0);
}

// A Cabrillo log of no QSOs dates nothing: it is of the other logs' year,
// and the QSOs with its station are not in its log.
TEST(CrossCheckMode, ACabrilloLogWithoutQsosIsOfTheOthersYear) {
  FakeFileSystem files;
  files.files["C:\\KMR\\EMPTY.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: W7EMP\nEND-OF-LOG:\n";
  files.files["C:\\KMR\\K3.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: K3DDD\n"
      "QSO: 14025 CW 2024-11-02 2200 K3DDD 1 B 70 ONE W7EMP 1 A 88 OR\nEND-OF-LOG:\n";
  // EMPTY is named first, so its year cannot be settled when it is read; it has to wait for the
  // date in K3's log.
  const RunResult r = run(files, {"EMPTY", "K3"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto empty = nlohmann::json::parse(files.files.at("C:\\KMR\\EMPTY.LCR.JSON"));
  EXPECT_EQ(empty["year"], 2024);
  const auto k3 = nlohmann::json::parse(files.files.at("C:\\KMR\\K3.LCR.JSON"));
  // W7EMP did send a log, though an empty one, so the QSO is missing from it. Had no log come from
  // W7EMP, the status would be unique or unverified.
  EXPECT_EQ(k3["qsos"][0]["status"], "not-in-log");
}

// A Cabrillo log that names no own call anywhere is refused by name; the
// others are checked.
TEST(CrossCheckMode, ACabrilloLogWithoutItsOwnCallIsRefused) {
  FakeFileSystem files;
  files.files["C:\\KMR\\A.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\n"
      "END-OF-LOG:\n";
  files.files["C:\\KMR\\B.LOG"] =
      "START-OF-LOG: 3.0\nCONTEST: ARRL-SS-CW\nCALLSIGN: K3DDD\n"
      "QSO: 14025 CW 2024-11-02 2200 K3DDD 1 B 70 ONE VE2CCC 1 A 88 QC\n"
      "END-OF-LOG:\n";
  // Exit status 2 reports the refused log even though the other one was checked and its reports
  // written.
  const RunResult r = run(files, {"A", "B"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "korval: C:\\KMR\\A.LOG: the log names no own call (no CALLSIGN: header, no own call "
            "on its QSO lines); the cross-check needs it\n");
  EXPECT_TRUE(files.files.count("C:\\KMR\\B.LCR"));
  // Cuts the summary at its first comma. VE2CCC's log is not among those checked, so the single
  // QSO cannot be confirmed.
  EXPECT_EQ(r.out.substr(0, r.out.find(',')), "C:\\KMR\\B.LOG: K3DDD: 1 QSO: 0 confirmed");
}

TEST(CrossCheckMode, ReportsReadAsTheSponsorsReportsRead) {
  // A copies W2BBB's serial wrong and is not in C's log; B busts A's call.
  FakeFileSystem files;
  // In the KMR text 05293 is May 29 and the year digit 3. After the call come the serial sent, the
  // serial received, the prefix and the points: the first QSO sent 1, copied 12 and claims 3
  // points for W2.
  files.files["C:\\KMR\\A.KMR"] =
      binaryOf("header|WPXCW\n05293|0100|3|W2BBB|1|12|W2|3\n05293|0110|3|W3CCC|2|1|W3|3\n");
  files.files["C:\\KMR\\A.STN"] = "CALLSIGN: W1AAA\nYEAR: 1993\n";
  // B sent 21 where A copied 12, and logged W1AAB for W1AAA. The two QSOs, a minute apart, must
  // still be matched with each other for both faults to be found.
  files.files["C:\\KMR\\B.KMR"] = binaryOf("header|WPXCW\n05293|0101|3|W1AAB|21|1|W1|3\n");
  files.files["C:\\KMR\\B.STN"] = "CALLSIGN: W2BBB\nYEAR: 1993\n";
  files.files["C:\\KMR\\C.KMR"] = binaryOf("header|WPXCW\n05293|0300|1|K9ZZZ|1|1|K9|3\n");
  files.files["C:\\KMR\\C.STN"] = "CALLSIGN: W3CCC\nYEAR: 1993\n";
  const RunResult r = run(files, {"A", "B", "C"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string lcr = files.files.at("C:\\KMR\\A.LCR");
  EXPECT_NE(lcr.find("Log-checking report of W1AAA (A)\nCQ WPX CW 1993, cross-checked against 2 "
                     "other logs\n"),
            std::string::npos)
      << lcr;
  EXPECT_NE(lcr.find("      1      2  W2BBB       20m  CW   1993-05-29 0100  busted-exchange  "
                     "serial logged 12, sent 21: W2BBB QSO 1 (line 2): 1993-05-29 0101 20m CW "
                     "W1AAB sent 21 rcvd 1\n"),
            std::string::npos)
      << lcr;
  // W3CCC's log is among those checked and holds only K9ZZZ, so this is not-in-log rather than
  // unique or unverified.
  EXPECT_NE(lcr.find("      2      3  W3CCC       20m  CW   1993-05-29 0110  not-in-log       "
                     "not in W3CCC's log\n"),
            std::string::npos)
      << lcr;
  // The wrong serial removes B's QSO; the one not in C's log goes and its 3
  // points are taken again: nothing left.
  EXPECT_NE(lcr.find("  penalty points            3\n  multipliers               0\n"
                     "  checked score             0\n  claimed score            12\n"),
            std::string::npos)
      << lcr;
  // B busted A's call: B's QSO is the busted call, A keeps its side.
  const auto b = nlohmann::json::parse(files.files.at("C:\\KMR\\B.LCR.JSON"));
  EXPECT_EQ(b["qsos"][0]["status"], "busted-call");
  EXPECT_EQ(b["qsos"][0]["worked"], "W1AAA");
  EXPECT_EQ(b["qsos"][0]["other"], nlohmann::json({{"log", "A"}, {"qso", 1}}));
  const auto a = nlohmann::json::parse(files.files.at("C:\\KMR\\A.LCR.JSON"));
  EXPECT_EQ(a["qsos"][0]["fields"],
            nlohmann::json::parse(R"([{"name":"serial","logged":"12","sent":"21"}])"));
  EXPECT_EQ(a["totals"]["not-in-log"], 1);
  // Claimed is 3 + 3 points times the two prefixes W2 and W3: 6 x 2 = 12.
  EXPECT_EQ(a["score"]["claimed"], 12);

  // The same as JSON Lines and as batch mode's report lines.
  const RunResult json = run(files, {"--format=json", "A", "B", "C"});
  const std::vector<std::string> objects = lines(json.out);
  ASSERT_EQ(objects.size(), 3u);
  // One object a line, in the order the logs were named, so index 1 is B. It is compared with the
  // report file of the first run, which ties the two ways of output together.
  EXPECT_EQ(nlohmann::json::parse(objects[1]), b);
  const RunResult report = run(files, {"--report", "A", "B", "C"});
  // Tab-separated: log, contest, mode, number of QSOs, checked score and result. The score is the
  // 0 worked out above, not the claimed 12.
  EXPECT_EQ(lines(report.out)[0], "A\twpx\tCW\t2\t0\tok");
}

TEST(CrossCheckMode, ALogNamedTwiceIsCheckedOnceAndFindsNothingAgainstItself) {
  FakeFileSystem files;
  files.files["C:\\KMR\\93WPXCW.KMR"] = binaryOf(
      "header|WPXCW\n05293|0100|3|W2BBB|1|12|W2|3\n05293|0110|3|W3CCC|2|1|W3|3\n"
      "05293|0111|3|W3CCC|3|2||0\n");
  files.files["C:\\KMR\\93WPXCW.STN"] = "CALLSIGN: W1AAA\nYEAR: 1993\n";
  // Lower case, an added extension and a full path all lead to the same file. Checked more than
  // once, the log would meet another log of the same station, which is refused.
  const RunResult r = run(files, {"93wpxcw", "93WPXCW.KMR", "C:\\KMR\\93WPXCW"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(lines(r.out).size(), 1u) << r.out;
  // The second W3CCC is a dupe with 0 points, so the claim is 3 + 3 points times two prefixes: 12.
  // The stations worked sent no log and run() knows no call, so the other two QSOs are unique;
  // that costs nothing, and the score stays 12.
  EXPECT_EQ(r.out,
            "C:\\KMR\\93WPXCW.KMR: W1AAA: 3 QSOs: 0 confirmed, 1 dupe, 0 not-in-log, 0 "
            "busted-call, 0 busted-exchange, 0 unverified, 2 unique, 0 x-qso; clock +0; score "
            "12, claimed 12\n");
  // The one log makes one commit, which covers both of its reports.
  EXPECT_EQ(files.commits.size(), 1u);
}

// The samples, all three at once by name and again by another spelling:
// each checked once, and a log against itself finds nothing (its calls sent
// no log; only its own dupes are findings).
TEST(CrossCheckMode, TheSamplesAgainstThemselves) {
  FakeFileSystem files;
  const char* kSamples[][2] = {{"93WPXCW", "CALLSIGN: W6AAA\nYEAR: 1993\n"},
                               {"93SSPH", "CALLSIGN: W6BBB\nYEAR: 1993\nEXCHANGE: A 74 SCV\n"},
                               {"93CQP", "CALLSIGN: W6CCC\nYEAR: 1993\nEXCHANGE: SCLA\n"}};
  for (const auto& [log, profile] : kSamples) {
    files.files["C:\\KMR\\" + std::string(log) + ".KMR"] =
        testing::readSourceFile("samples/" + std::string(log) + ".KMR");
    files.files["C:\\KMR\\" + std::string(log) + ".STN"] = profile;
  }
  for (const auto& [log, profile] : kSamples) {
    SCOPED_TRACE(log);
    // The second spelling adds a lower-case extension to the same log, so one summary line shows
    // that the two were recognized as one.
    const RunResult r = run(files, {"--california=yes", log, std::string(log) + ".kmr"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), 1u) << r.out;
    const auto report =
        nlohmann::json::parse(files.files.at("C:\\KMR\\" + std::string(log) + ".LCR.JSON"));
    for (const char* finding : {"confirmed", "not-in-log", "busted-call", "busted-exchange"}) {
      EXPECT_EQ(report["totals"][finding], 0) << finding;
    }
    // Guards the zeros above: a log read as empty would have no findings either.
    EXPECT_GT(report["totals"]["qsos"], 0);
  }
}

TEST(CrossCheckMode, ARefusedLogCountsAsAbsentAndTheOthersAreChecked) {
  FakeFileSystem files;
  files.files["C:\\KMR\\A.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W2BBB|1|1|W2|3\n");
  files.files["C:\\KMR\\A.STN"] = "CALLSIGN: W1AAA\nYEAR: 1993\n";
  files.files["C:\\KMR\\B.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W1AAA|1|1|W1|3\n");
  files.files["C:\\KMR\\C.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W1AAA|1|1|W1|3\n");
  files.files["C:\\KMR\\C.STN"] = "CALLSIGN: W1AAA\n";
  // Of the four, A can be checked. B has no profile, C repeats A's call and D does not exist.
  const RunResult r = run(files, {"--report", "A", "B", "C", "D"});
  EXPECT_EQ(r.status, 2);
  // The messages do not follow the order of the names: C's comes after D's. A second log of the
  // same call is reported after the logs that could not be read.
  EXPECT_EQ(r.err,
            "korval: C:\\KMR\\B.STN: no station profile (no such file); the cross-check takes the "
            "log's own call and exchange from it\n"
            "korval: C:\\KMR\\D.KMR: file not found\n"
            "korval: C:\\KMR\\C.KMR: another log of W1AAA (C:\\KMR\\A.KMR); each station's log "
            "once\n");
  // The report lines keep the order of the arguments and include the refused logs, with dashes for
  // the fields that are not known and the reason in the last one.
  const std::vector<std::string> report = lines(r.out);
  ASSERT_EQ(report.size(), 4u) << r.out;
  // B's log is absent: A's QSO with W2BBB is unverified, not "not in log".
  EXPECT_EQ(report[0], "A\twpx\tCW\t1\t3\tok");
  EXPECT_EQ(report[1].rfind("B\t-\t-\t-\t-\tC:\\KMR\\B.STN: no station profile", 0), 0u);
  EXPECT_EQ(report[3], "D\t-\t-\t-\t-\tC:\\KMR\\D.KMR: file not found");
  const auto a = nlohmann::json::parse(files.files.at("C:\\KMR\\A.LCR.JSON"));
  // run() passes a check that knows no call, which makes this QSO unique; with W2BBB on a list of
  // known calls it would be unverified.
  EXPECT_EQ(a["qsos"][0]["status"], "unique");
  EXPECT_FALSE(files.files.count("C:\\KMR\\B.LCR"));
  EXPECT_FALSE(files.files.count("C:\\KMR\\C.LCR"));
}

TEST(CrossCheckMode, LogsOfDifferentContestsOrYearsAreRefusedWithNothingWritten) {
  struct Case {
    const char* second;
    const char* profile;
    const char* message;
  };
  // Each second log differs from A in one respect: the contest, then the mode, then the year. For
  // the year, the date 05294 ends in 4 where A's ends in 3, and neither profile has a YEAR line,
  // so the digit decides.
  const Case cases[] = {
      {"header|SS CW\n11063|2100|3|W1AAA|1|1|A7401|2\n", "CALLSIGN: W2BBB\nEXCHANGE: A 74 SCV\n",
       "korval: C:\\KMR\\B.KMR: ARRL Sweepstakes CW 1993, where C:\\KMR\\A.KMR is CQ WPX CW 1993; "
       "cross-check the logs of one contest, mode and year\n"},
      {"header|WPXPH\n03273|0100|11|W1AAA|1|1|W1|3\n", "CALLSIGN: W2BBB\n",
       "korval: C:\\KMR\\B.KMR: CQ WPX SSB 1993, where C:\\KMR\\A.KMR is CQ WPX CW 1993; "
       "cross-check the logs of one contest, mode and year\n"},
      {"header|WPXCW\n05294|0100|3|W1AAA|1|1|W1|3\n", "CALLSIGN: W2BBB\n",
       "korval: C:\\KMR\\B.KMR: CQ WPX CW 1994, where C:\\KMR\\A.KMR is CQ WPX CW 1993; "
       "cross-check the logs of one contest, mode and year\n"},
  };
  for (const Case& c : cases) {
    // A new file system for each case, so the empty list of commits speaks for that case alone.
    FakeFileSystem files;
    files.files["C:\\KMR\\A.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W2BBB|1|1|W2|3\n");
    files.files["C:\\KMR\\A.STN"] = "CALLSIGN: W1AAA\n";
    files.files["C:\\KMR\\B.KMR"] = binaryOf(c.second);
    files.files["C:\\KMR\\B.STN"] = c.profile;
    const RunResult r = run(files, {"A", "B"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    // Unlike a single refused log, a mismatch stops the whole run: A gets no report either,
    // although nothing is wrong with it.
    EXPECT_TRUE(files.commits.empty());
  }
}

TEST(CrossCheckMode, AReportThatCannotBeWrittenExitsOne) {
  FakeFileSystem files;
  files.files["C:\\KMR\\A.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W2BBB|1|1|W2|3\n");
  files.files["C:\\KMR\\A.STN"] = "CALLSIGN: W1AAA\n";
  files.files["C:\\KMR\\B.KMR"] = binaryOf("header|WPXCW\n05293|0100|3|W1AAA|1|1|W1|3\n");
  files.files["C:\\KMR\\B.STN"] = "CALLSIGN: W2BBB\n";
  // Only the JSON report is made to fail. The text report of the same log has no fault of its own,
  // so its absence below shows that the two are committed together.
  files.flushFailures["C:\\KMR\\A.LCR.JSON"] =
      FileFailure{FileError::kOther, "no space left on device", "C:\\KMR\\A.LCR.JSON"};
  const RunResult r = run(files, {"A", "B"});
  EXPECT_EQ(r.status, 1);
  // The searched text is also the beginning of the .LCR.JSON name, so either file may be the one
  // named in the message.
  EXPECT_NE(r.err.find("korval: cannot write C:\\KMR\\A.LCR"), std::string::npos) << r.err;
  // All or nothing for A; B's reports are written.
  EXPECT_FALSE(files.files.count("C:\\KMR\\A.LCR"));
  EXPECT_TRUE(files.files.count("C:\\KMR\\B.LCR"));
}

TEST(CrossCheckMode, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // The window has to be a number from 1 to 1440 minutes, a full day at most; zero and a word get
  // the same message. Where an option belongs to another mode, the error quotes the command line
  // that would accept it.
  const Case cases[] = {
      {{"--cross-check"}, "no log named"},
      {{"--cross-check", "--window=0", "A"}, "--window takes minutes from 1 to 1440, not '0'"},
      {{"--cross-check", "--window=ten", "A"}, "--window takes minutes from 1 to 1440, not 'ten'"},
      {{"--cross-check", "--format=json", "--report", "A"},
       "--format=json and --report do not go together"},
      {{"--cross-check", "--outputs=dupes", "A"},
       "--outputs belongs to batch mode (korval --batch --outputs=LIST LOG)"},
      {{"--cross-check", "--station=X.STN", "A"},
       "--station belongs to batch mode (korval --batch --station=FILE LOG)"},
      {{"--batch", "--window=9", "A"},
       "--window belongs to cross-check mode (korval --cross-check --window=MIN LOG...)"},
      {{"--cross-check", "--batch", "A"}, "--batch and --cross-check do not go together"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCommandLine(c.arguments).error, c.error);
  }
  // The accepted counterpart: --window takes its value from the next argument, and --year, --jobs
  // and --format are all allowed in this mode.
  const Invocation ok = parseCommandLine(
      {"--cross-check", "--window", "20", "--year=1993", "--jobs=3", "--format=json", "A", "B"});
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.mode, RunMode::kCrossCheck);
  EXPECT_EQ(ok.windowMinutes, 20);
  EXPECT_EQ(ok.logs, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// The super check partial list named by KORVAL_SCP: comments skipped, any
// case, CR LF line ends; read once, when first asked.
TEST(CrossCheckMode, TheSuperCheckPartialListFromKorvalScp) {
  const std::string name = ::testing::TempDir() + "korval_master.scp";
  {
    // The inner block closes the file before anything reads it, and binary mode keeps the CR LF
    // ends exactly as given. The list mixes a comment, a lower-case call with blanks around it, an
    // empty line and a commented-out call.
    std::ofstream file(name, std::ios::binary);
    file << "# MASTER.SCP\r\nW1AAA\r\n  k2bbb \r\n\r\n#W3CCC\r\n";
  }
  ::setenv("KORVAL_SCP", name.c_str(), 1);
  HostFileSystem host;
  // Built after KORVAL_SCP is set, so that the environment handed over already contains the
  // variable.
  StationData data{host, {}, processEnvironment(), hostFileExists()};
  const KnownCallCheck known = masterScpCheck(data);
  // This first question triggers the reading. The file and the variable are gone before the next
  // ones, so the later answers can come only from what was kept in memory.
  EXPECT_FALSE(known("W3CCC"));  // the file is read here, and never again
  std::remove(name.c_str());
  ::unsetenv("KORVAL_SCP");
  EXPECT_TRUE(known("W1AAA"));
  EXPECT_TRUE(known("K2BBB"));
  // Asked with the "#" as well, to show that the comment line was skipped and not stored as a
  // call.
  EXPECT_FALSE(known("#W3CCC"));
}

}  // namespace
}  // namespace korval
