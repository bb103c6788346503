#include "app/IncludeList.h"

#include <set>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Prompt_1.h"
#include "app/data/chatJunTuan.h"
#include "app/data/gGuildgift.h"
#include "app/data/gWorldTerrain.h"
#include "app/data/gWorldbuff.h"
#include "app/unit/Player.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/net/SDKPlatform.h"
#include "app/net/statistics.h"
#include "app/net/ReplyCache.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace IncludeList {

namespace {

bool ran = false;
std::set<std::string> done;
std::vector<std::string> order;

// The exit record goes before the program quits through the SDK's exit question.
void loadStatistics() {
    statistics::load();
    SDKPlatform::setBeforeQuit([] { statistics::sendExit(); });
}

std::vector<Step> makeSteps() {
    return {
        // Shared helpers.
        {"Common", &Common::load},
        // Core services.
        {"Connect", &Connect::load},
        {"Singleton", &Singleton::load},
        {"PlayerData", &Player::load},
        // Loaded before the list runs (the update scene needs it); it must
        // stand ahead of every table that copies texts at load.
        {"StringRes",
         [] {
             if (StringRes::currentLanguage() < 0) StringRes::reload();
         }},
        // Data tables. The shared game tables load together.
        {"task", [] { loadGameTables(); }},
        {"Prompt_1", &Prompt_1::load},
        {"guildgift", [] { gGuildgift::load(); }},
        {"chatJunTuan", [] { chatJunTuan::load(); }},
        // Battle constants.
        {"BattleCfg", &BattleCfg::load},
        {"worldTerrain", [] { gWorldTerrain::load(); }},
        // Modules with load-time registrations; the clean-up registry runs them in this order.
        {"TroopsView", &TroopsView::load},
        {"MilitaryExerciseView", &MilitaryExerciseView::load},
        {"AssistantGuide", &AssistantGuide::load},
        {"NoviceGuide", &NoviceGuide::load},
        {"statistics", &loadStatistics},
        {"worldbuff", [] { gWorldbuff::load(); }},
        // The small widget templates of the UI kit.
        {"gLittleUi", &loadLittleUi},
        // Loaded afresh, so that a bridge replaced by a patch is the one in use.
        Step{"SDKPlatform", &SDKPlatform::reload, true},
    };
}

}  // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> list = makeSteps();
    return list;
}

void run() {
    for (const auto& step : steps()) {
        if (!step.always && done.count(step.name)) continue;
        if (step.load && !engine::runGuarded("IncludeList", step.load)) {
            engine::logf("IncludeList: loading {} failed; the list goes on", step.name);
        }
        done.insert(step.name);
        order.push_back(step.name);
    }
    ran = true;
}

bool hasRun() { return ran; }

std::vector<std::string> loadedSteps() { return order; }

void reset() {
    done.clear();
    order.clear();
    ran = false;
}

}  // namespace IncludeList
