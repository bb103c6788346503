#include "app/views/guide/FirstBattleCfg.h"

#include "app/cfg/StringRes.h"
#include "engine/Log.h"

namespace {

// The scripted first battle: the player's mixed line (4 to 6 units a stack)
// against a stronger force of 5 a stack, lost in a single round of three
// shots. The enemy's first volley breaks three stacks, the player's first
// stack answers without destroying anything, and the second volley sweeps
// all six slots (the first of them already empty), leaving two stacks of
// one unit. The two names are filled from the language tables.
constexpr const char* kReport = R"({
 "isGuide": true, "type": 0,
 "atkName": "%s", "atkLv": 1, "defName": "%s", "defLv": 15,
 "maxRound": 40, "repair": false, "result": false, "score": 1,
 "atker": [
  {"baseId": 1, "index": 1, "num": 6, "commander": 0, "qua": 0},
  {"baseId": 2, "index": 2, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 3, "index": 3, "num": 4, "commander": 0, "qua": 0},
  {"baseId": 4, "index": 4, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 1, "index": 5, "num": 4, "commander": 0, "qua": 0},
  {"baseId": 2, "index": 6, "num": 6, "commander": 0, "qua": 0}],
 "defer": [
  {"baseId": 9, "index": 1, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 10, "index": 2, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 11, "index": 3, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 12, "index": 4, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 13, "index": 5, "num": 5, "commander": 0, "qua": 0},
  {"baseId": 14, "index": 6, "num": 5, "commander": 0, "qua": 0}],
 "rounds": [
  {"round": 1, "atkInfos": [
   {"type": 2, "index": 1, "aims": [
    {"aimType": 1, "index": 1, "hurt": 1800, "remain": 0, "restrain": 0, "type": 1},
    {"aimType": 1, "index": 3, "hurt": 1200, "remain": 0, "restrain": 0, "type": 0},
    {"aimType": 1, "index": 5, "hurt": 1200, "remain": 0, "restrain": 0, "type": 0}]},
   {"type": 1, "index": 2, "aims": [
    {"aimType": 2, "index": 1, "hurt": 160, "remain": 5, "restrain": 0, "type": 0}]},
   {"type": 2, "index": 2, "aims": [
    {"aimType": 1, "index": 1, "hurt": 0, "remain": 0, "restrain": 0, "type": 3},
    {"aimType": 1, "index": 2, "hurt": 1200, "remain": 1, "restrain": 0, "type": 0},
    {"aimType": 1, "index": 3, "hurt": 0, "remain": 0, "restrain": 0, "type": 3},
    {"aimType": 1, "index": 4, "hurt": 1500, "remain": 0, "restrain": 0, "type": 1},
    {"aimType": 1, "index": 5, "hurt": 0, "remain": 0, "restrain": 0, "type": 3},
    {"aimType": 1, "index": 6, "hurt": 1500, "remain": 1, "restrain": 0, "type": 0}]}]}]
})";

}  // namespace

namespace FirstBattleCfg {

const char* raw() { return kReport; }

std::string get() {
    auto report = engine::Json::parse(raw(), nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        engine::log("FirstBattleCfg: the first battle's report does not decode");
        return "{}";
    }
    // The placeholders are filled as fields, so a name can hold any text.
    report["atkName"] = StringRes::text("myarmy");
    report["defName"] = StringRes::text("mysteriousgroup");
    return report.dump();
}

}  // namespace FirstBattleCfg
