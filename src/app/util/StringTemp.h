#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "engine/Types.h"

struct RichDescript;  // app/util/RichDescript.h

// Readers of the compact formats that tables and server records keep in one
// text field (id-count lists, decimal maps, triples, reward codes, points,
// key chains, lines), and the short texts of times and large numbers.
//
// The readers never fail: they take every part of the text that has the
// expected shape and skip the rest. An "alphanumeric run" is one or more ASCII
// letters or digits; nothing else (sign, underscore, dot, non-ASCII byte)
// belongs to one. Map keys are always texts, also when made of digits.
namespace StringTemp {

using Json = engine::Json;

// A field as a number when it reads as a decimal numeral (optional sign,
// fraction, exponent); absent otherwise. Whole numerals give integers.
std::optional<Json> toNumber(std::string_view field);

// Pieces between the occurrences of the separator (matched literally);
// empty pieces are kept, so there is always at least one. An empty
// separator gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view sep);
// Every stretch ended by a comma; what follows the last comma is dropped.
std::vector<std::string> toArray(std::string_view text);
// Every "digits:digits" as {k1, k2}; when the text has no such pair, the
// list of every digit run as a number instead.
Json toTable(std::string_view text, const std::string& k1 = "id", const std::string& k2 = "count");
// "key:value" entries (value: run, dots, run, each part possibly empty) as a
// map key -> number; a value that is no number removes the key.
Json toTableDecimal(std::string_view text);
// The same entries as a list of {id (text), count (number, absent when none)}.
Json toArrayRes(std::string_view text);
// Cut at the last comma into two decimal maps; without a comma one map, or
// an empty list when it is empty.
Json toTabByStr1(std::string_view text);
// Every "run:run:run" as {k1, k2, k3}, numbers where they read as numbers.
Json toTabByStr2(std::string_view text, const std::string& k1, const std::string& k2, const std::string& k3);
// Every "run:run:range" (range: run, tildes, run, each possibly empty) as
// {k1, k2, k3}; a field after the range is skipped.
Json toPartByStr(std::string_view text, const std::string& k1, const std::string& k2, const std::string& k3);
// Comma-separated "key:value" pieces as a map; values are numbers (a sign
// allowed) or texts; a piece without a colon removes its key.
Json strtoTable(std::string_view text);
// The last "run:run_run" as {kType (text), kId, kCount}; {} when none.
Json toReward(std::string_view text, const std::string& kType = "type", const std::string& kId = "id",
              const std::string& kCount = "count");
// "x,y" as a point; (0, 0) for any other number of pieces.
engine::Vec2 toPosition(std::string_view text);
// Split at "@"; every piece that is a text key is replaced by its text; the
// pieces joined with nothing between them.
std::string specialReplace(std::string_view text);
// Lines each ended by a line feed (CR LF counts as LF); a last line without
// one is dropped.
std::vector<std::string> toTempEnter(std::string_view text);
// A plain description as rich text: one line per line of the text (CR LF
// counts as LF; a text without a line feed is cut at the two characters
// backslash and n instead), each a single run of the colour and size. An
// empty line becomes one space so that it keeps its height.
RichDescript Descript(std::string_view text, float size = 24, engine::Color3B color = CommonColor::White);

// "1m30s" below an hour, "1h1m1s" below a day, "1d1h" from a day on.
std::string toTime(double seconds);
// Always days, hours, minutes and seconds: "0d0h0m59s".
std::string toTime2(double seconds);
// "2026-05-03 12:34:56" -> "05/03 12:34" wherever the shape appears; the
// rest of the text stays.
std::string toMailTime(std::string_view text);
// Milliseconds since the epoch as "%m/%d %H:%M" in local time; empty when
// the value is no representable date.
std::string serverTimetoDate(double millis);
// "N days" (above 1440 minutes, days rounded up) or "N hours" (at least 1).
std::string lastLoginTime(double minutes);
// Below 1000 the value rounded down, as a number; then "1.5K", "1.2M",
// "1.0G" with `decimals` places (1 by default); from 10^12 an empty text.
Json toNum(double value, std::optional<int> decimals = std::nullopt);
// The same as text: "999", "8.6K".
std::string toNumText(double value, std::optional<int> decimals = std::nullopt);
// The text of "job_" followed by the army-group post code.
std::string getJob(long long post);

}  // namespace StringTemp
