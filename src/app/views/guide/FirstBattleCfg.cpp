#include "app/views/guide/FirstBattleCfg.h"

#include "app/cfg/StringRes.h"
#include "engine/Log.h"

namespace {

// The player's six stacks of heavy and medium units against a lighter enemy
// force, broken in the third round.
constexpr const char* kReport =
    R"json({"isGuide":true,"type":0,"atkName":"","atkLv":0,"defName":"","defLv":0,"maxRound":10,"result":true,"repair":false,"score":3,
 "atker":[{"baseId":9,"index":1,"num":20,"commander":0,"qua":0},
  {"baseId":10,"index":2,"num":20,"commander":0,"qua":0},
  {"baseId":11,"index":3,"num":15,"commander":0,"qua":0},
  {"baseId":12,"index":4,"num":15,"commander":0,"qua":0},
  {"baseId":5,"index":5,"num":30,"commander":0,"qua":0},
  {"baseId":7,"index":6,"num":25,"commander":0,"qua":0}],
 "defer":[{"baseId":5,"index":1,"num":24,"commander":0,"qua":0},
  {"baseId":6,"index":2,"num":24,"commander":0,"qua":0},
  {"baseId":1,"index":3,"num":40,"commander":0,"qua":0},
  {"baseId":2,"index":4,"num":32,"commander":0,"qua":0},
  {"baseId":3,"index":5,"num":30,"commander":0,"qua":0},
  {"baseId":4,"index":6,"num":30,"commander":0,"qua":0}],
 "rounds":[
  {"round":1,"atkInfos":[
   {"type":1,"index":1,"aims":[{"aimType":2,"index":1,"hurt":414,"remain":15,"restrain":0,"type":0}]},
   {"type":1,"index":2,"aims":[{"aimType":2,"index":2,"hurt":1680,"remain":14,"restrain":0,"type":1}]},
   {"type":1,"index":3,"aims":[{"aimType":2,"index":3,"hurt":938,"remain":26,"restrain":0,"type":0}]},
   {"type":1,"index":4,"aims":[{"aimType":2,"index":4,"hurt":1212,"remain":20,"restrain":0,"type":0}]},
   {"type":1,"index":5,"aims":[{"aimType":2,"index":5,"hurt":580,"remain":20,"restrain":0,"type":1}]},
   {"type":1,"index":6,"aims":[{"aimType":2,"index":6,"hurt":473,"remain":19,"restrain":0,"type":0}]},
   {"type":2,"index":1,"aims":[{"aimType":1,"index":1,"hurt":62,"remain":18,"restrain":0,"type":0}]},
   {"type":2,"index":2,"aims":[{"aimType":1,"index":2,"hurt":93,"remain":17,"restrain":0,"type":0}]},
   {"type":2,"index":3,"aims":[{"aimType":1,"index":5,"hurt":0,"remain":30,"restrain":0,"type":2}]},
   {"type":2,"index":4,"aims":[{"aimType":1,"index":6,"hurt":62,"remain":23,"restrain":0,"type":0}]},
   {"type":2,"index":5,"aims":[{"aimType":1,"index":3,"hurt":31,"remain":14,"restrain":0,"type":0}]},
   {"type":2,"index":6,"aims":[{"aimType":1,"index":4,"hurt":62,"remain":13,"restrain":0,"type":0}]}]},
  {"round":2,"atkInfos":[
   {"type":1,"index":1,"aims":[{"aimType":2,"index":1,"hurt":736,"remain":7,"restrain":0,"type":1}]},
   {"type":1,"index":2,"aims":[{"aimType":2,"index":2,"hurt":588,"remain":7,"restrain":0,"type":0}]},
   {"type":1,"index":3,"aims":[{"aimType":2,"index":3,"hurt":871,"remain":13,"restrain":0,"type":0}]},
   {"type":1,"index":4,"aims":[{"aimType":2,"index":4,"hurt":1010,"remain":10,"restrain":0,"type":0}]},
   {"type":1,"index":5,"aims":[{"aimType":2,"index":5,"hurt":261,"remain":11,"restrain":0,"type":0}]},
   {"type":1,"index":6,"aims":[{"aimType":2,"index":6,"hurt":430,"remain":9,"restrain":0,"type":0}]},
   {"type":2,"index":1,"aims":[{"aimType":1,"index":1,"hurt":31,"remain":17,"restrain":0,"type":0}]},
   {"type":2,"index":2,"aims":[{"aimType":1,"index":5,"hurt":62,"remain":28,"restrain":0,"type":0}]},
   {"type":2,"index":3,"aims":[{"aimType":1,"index":6,"hurt":0,"remain":23,"restrain":0,"type":2}]},
   {"type":2,"index":4,"aims":[{"aimType":1,"index":3,"hurt":31,"remain":13,"restrain":0,"type":0}]},
   {"type":2,"index":5,"aims":[{"aimType":1,"index":2,"hurt":31,"remain":16,"restrain":0,"type":0}]},
   {"type":2,"index":6,"aims":[{"aimType":1,"index":4,"hurt":31,"remain":12,"restrain":0,"type":0}]}]},
  {"round":3,"atkInfos":[
   {"type":1,"index":1,"aims":[{"aimType":2,"index":1,"hurt":644,"remain":0,"restrain":0,"type":1}]},
   {"type":1,"index":2,"aims":[{"aimType":2,"index":2,"hurt":588,"remain":0,"restrain":0,"type":0}]},
   {"type":1,"index":3,"aims":[{"aimType":2,"index":3,"hurt":1742,"remain":0,"restrain":0,"type":1}]},
   {"type":1,"index":4,"aims":[{"aimType":2,"index":4,"hurt":1010,"remain":0,"restrain":0,"type":0}]},
   {"type":1,"index":5,"aims":[{"aimType":2,"index":5,"hurt":319,"remain":0,"restrain":0,"type":0}]},
   {"type":1,"index":6,"aims":[{"aimType":2,"index":6,"hurt":387,"remain":0,"restrain":0,"type":0}]}]}]})json";

}  // namespace

namespace FirstBattleCfg {

const char* raw() { return kReport; }

std::string get() {
    auto report = engine::Json::parse(kReport, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        engine::log("FirstBattleCfg: the first battle's report does not decode");
        return "{}";
    }
    report["atkName"] = StringRes::text("myarmy");
    report["defName"] = StringRes::text("mysteriousgroup");
    return report.dump();
}

}  // namespace FirstBattleCfg
