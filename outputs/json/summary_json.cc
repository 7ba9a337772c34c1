/*
 * Turns a finished FigureReport into one indented JSON text. writeSummaryJson fills the object
 * from top to bottom, leaving band rows, totals and times to the small helpers, and buildJsonFile
 * wraps the text as the single ".JSON" output. ordered_json keeps keys in the order of their first
 * assignment, so moving a statement here moves its key in the file. A figure the report does not
 * have is either left out or written as null, depending on the key.
 */
#include "outputs/json/summary_json.h"

#include <nlohmann/json.hpp>

namespace korval {
namespace {

using Json = nlohmann::ordered_json;

// An empty time gives an explicit null, so "from", "to" and "start" are present in each entry even
// when no time is known.
Json timeOrNull(const std::optional<UtcTime>& time) { return time ? Json(time->iso()) : Json(); }

// The two optional figures lose their key when the row has none, so a reader has to test for the
// key and not for null.
Json bandRow(const BandRow& row) {
  Json json;
  json["band"] = bandMetres(row.column.band);
  json["mode"] = row.column.isPhone ? "PHONE" : "CW";
  json["qso_records"] = row.qsoRecords;
  json["qsos"] = row.qsos;
  json["dupes"] = row.dupes;
  json["qso_points"] = row.qsoPoints;
  if (row.multipliers) json["multipliers"] = *row.multipliers;
  if (row.pointsPerQso) json["points_per_qso"] = *row.pointsPerQso;
  return json;
}

Json totals(const ReportTotals& t) {
  Json json;
  json["qso_records"] = t.qsoRecords;
  json["qsos"] = t.qsos;
  json["dupes"] = t.dupes;
  json["qso_points"] = t.qsoPoints;
  json["multipliers"] = t.multipliers;
  json["claimed_score"] = t.claimedScore;
  if (t.pointsPerQso) json["points_per_qso"] = *t.pointsPerQso;
  if (t.allBands) json["all_bands"] = *t.allBands;
  if (t.cwQsos) json["cw_qsos"] = *t.cwQsos;
  if (t.phoneQsos) json["phone_qsos"] = *t.phoneQsos;
  if (t.cwPoints) json["cw_points"] = *t.cwPoints;
  if (t.phonePoints) json["phone_points"] = *t.phonePoints;
  return json;
}

}  // namespace

std::string writeSummaryJson(const FigureReport& report) {
  Json json;
  json["korval_summary"] = 1;
  json["log"] = report.logId;
  json["contest"] = report.rules->id;
  json["contest_name"] = report.contestName;
  json["mode"] = report.mode;
  // The key exists only for contests whose rules have a location; otherwise inCalifornia is not
  // looked at.
  if (report.rules->hasLocation) {
    json["location"] = report.inCalifornia ? "in_california" : "outside_california";
  }
  // An unknown year keeps its key with the value null, unlike the optional figures in the totals.
  json["year"] = report.year ? Json(*report.year) : Json();
  if (report.hasStation) {
    // Started as an object so that a station without categories gives {}; a default Json would be
    // written as null.
    Json categories = Json::object();
    for (const auto& [tag, value] : report.categories) categories[tag] = value;
    json["station"] = {{"call", report.call}, {"categories", categories}};
  }
  // Assigned before the loop so that a report without rows still gives [] and not a missing key;
  // the other lists below do the same.
  json["bands"] = Json::array();
  for (const BandRow& row : report.bands) json["bands"].push_back(bandRow(row));
  json["totals"] = totals(report.totals);
  json["operating_time"] = {{"minutes", report.operatingMinutes}, {"text", report.operatingText}};
  json["multipliers"] = {{"list", report.multiplierList}, {"worked", report.workedMultipliers}};
  json["off_times"] = Json::array();
  for (const OffTime& off : report.offTimes) {
    // The library reads a braced list as an object only when each element is a pair starting with
    // a string; one element of another shape would turn the entry into an array.
    json["off_times"].push_back({{"after_qso", off.afterQso},
                                 {"minutes", off.minutes},
                                 {"from", timeOrNull(off.from)},
                                 {"to", timeOrNull(off.to)}});
  }
  json["hour_bands"] = Json::array();
  for (const BandColumn& column : report.hourColumns) {
    json["hour_bands"].push_back(
        {{"band", bandMetres(column.band)}, {"mode", column.isPhone ? "PHONE" : "CW"}});
  }
  json["hours"] = Json::array();
  for (const ReportHour& hour : report.hours) {
    Json row;
    row["hour"] = hour.hour;
    row["start"] = timeOrNull(hour.start);
    row["qsos"] = hour.qsos;
    row["dupes"] = hour.dupes;
    row["total"] = hour.total;
    row["cumulative"] = hour.cumulative;
    if (hour.points) row["points"] = *hour.points;
    if (hour.pointsPerQso) row["points_per_qso"] = *hour.pointsPerQso;
    if (hour.newPrefixes) row["new_prefixes"] = *hour.newPrefixes;
    json["hours"].push_back(std::move(row));
  }
  // Text that is not UTF-8 (a host file name can be anything) becomes
  // U+FFFD instead of making the file unreadable.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

OutputFiles buildJsonFile(const FigureReport& report) {
  return {{".JSON", writeSummaryJson(report)}};
}

}  // namespace korval
