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
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "app/net/Connect.h"
#include "app/net/SDKPlatform.h"
#include "app/net/statistics.h"
#include "app/net/ReplyCache.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Guard.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

std::map<std::string, PublicViewFactory, std::less<>> PublicViews;
engine::NodePtr gLittleUi;

namespace IncludeList {

namespace {

bool ran = false;
std::set<std::string> done;
std::vector<std::string> order;

void loadLittleUi() {
    auto layout = engine::LayoutLoader::load(kLittleUiLayout);
    if (!layout.root) {
        engine::logf("IncludeList: {} did not load; no small widget templates", kLittleUiLayout);
        return;
    }
    gLittleUi = layout.root;
}

// A step whose module has nothing to run at load, or is not part of the
// client yet: it keeps the module's place in the order.
Step later(const char* name) { return Step{name, {}, false}; }

// The exit record goes before the program quits through the SDK's exit question.
void loadStatistics() {
    statistics::load();
    SDKPlatform::setBeforeQuit([] { statistics::sendExit(); });
}

std::vector<Step> makeSteps() {
    return {
        // The list's own globals.
        later("PublicViews"),
        later("ResType"),
        later("ICON_FALT"),
        later("ICON_CHECK"),
        later("LayoutLoader"),
        // Shared helpers.
        later("StringUtil"),
        {"Common", &Common::load},
        later("RegisterCleanUp"),
        later("TopbarUtils"),
        later("CommonColorCfg"),
        // Shared views.
        later("SpecialView"),
        later("PromptView"),
        later("PanelTabLayer"),
        later("TroopsSetView"),
        later("TroopsRepairView"),
        later("TroopsTaskView"),
        later("ScienceStudyView"),
        later("BuildView"),
        // Core services and the first tables.
        later("CommonIconCfg"),
        {"Connect", &Connect::load},
        {"Singleton", &Singleton::load},
        later("PlayerData"),
        later("StringTemp"),
        later("NodeTranslator"),
        later("DialogUtil"),
        later("Building"),
        // Loaded before the list runs (the update scene needs it); it must
        // stand ahead of every table that copies texts at load.
        {"StringRes",
         [] {
             if (StringRes::currentLanguage() < 0) StringRes::reload();
         }},
        later("Build"),
        later("TaskReward"),
        // Data tables. The shared game tables load together, in the place of
        // the first of them.
        {"task", [] { loadGameTables(); }},
        later("Tank"),
        later("recharge"),
        later("itemcreat"),
        later("buff"),
        later("data_resourse"),
        later("resources"),
        later("quickbuy"),
        later("VIP"),
        later("VIPPackage"),
        later("guildstore"),
        later("guildtech"),
        later("guildFb"),
        later("guildFbReward"),
        {"Prompt_1", &Prompt_1::load},
        later("building_Consumption"),
        later("help"),
        later("warstore"),
        later("MilitaryAcademy"),
        later("Recruit"),
        later("guide"),
        later("General"),
        later("generalbreachcost"),
        later("Generalskill"),
        later("Generalskillup"),
        later("kingofguid"),
        later("activityGuildLvReward"),
        later("tankskill"),
        later("activityNO1guildreward"),
        later("activityroulettereward"),
        later("MaterialCoordinate"),
        {"guildgift", [] { gGuildgift::load(); }},
        {"chatJunTuan", [] { chatJunTuan::load(); }},
        // Presentation and shared services.
        later("ResIconCfg"),
        later("showShader"),
        later("Buildings"),
        later("Animation"),
        later("FlyWordPrompt"),
        later("AcademyCommon"),
        // Units and the campaign; the energy cap right after the campaign buffs.
        later("Unit"),
        later("Mission"),
        later("PveBufInfo"),
        later("pve_buf"),
        later("gMaxEnergy"),
        // Battle constants, shared data, combat power.
        {"BattleCfg", &BattleCfg::load},
        later("CommonDataCfg"),
        later("Formula"),
        later("CharInfo"),
        // The rest.
        later("pve_reward"),
        later("item"),
        later("ItemInfo"),
        later("MoreRes"),
        later("store"),
        later("ManyUseItem"),
        later("ExpandListView"),
        later("ResNeedPopInfo"),
        later("Military_rank"),
        later("Prestige"),
        later("Ennoble"),
        later("playerskill"),
        later("MusicAndEffect"),
        later("MyAudio"),
        later("block"),
        later("UIeffect"),
        later("ScienceStudyCfg"),
        later("VipInfo"),
        later("Ranks"),
        later("Field"),
        {"worldTerrain", [] { gWorldTerrain::load(); }},
        later("ManyDialogInfo"),
        later("SpyInfo"),
        later("ChatServer"),
        later("ChatMainView"),
        later("ChatAddress"),
        later("SelectFriendView"),
        later("ReportInterface"),
        {"TroopsView", &TroopsView::load},
        {"MilitaryExerciseView", &MilitaryExerciseView::load},
        {"AssistantGuide", &AssistantGuide::load},
        {"NoviceGuide", &NoviceGuide::load},
        later("MainMapPopoutUtils"),
        later("dailytask"),
        later("parts"),
        later("NoticeDlg"),
        later("activity"),
        later("zldbp"),
        {"statistics", &loadStatistics},
        later("preLoad"),
        later("Recharge"),
        later("FriendTroopsInfoView"),
        later("DescriptView"),
        later("FirstRecharge"),
        later("ItemDetail"),
        later("ForceUpgrade"),
        later("IPConfig"),
        later("ActUtils"),
        later("activitygatherReward"),
        later("activitygathertargetreward"),
        later("dailyReward"),
        later("WorldNpc"),
        later("TerritoriesWar"),
        later("territory"),
        later("strongpoint"),
        later("guildwarbuffshop"),
        {"worldbuff", [] { gWorldbuff::load(); }},
        later("happytime"),
        // Closing steps.
        {"gLittleUi", &loadLittleUi},
        later("ZORDER_InterceptView"),
        // Loaded afresh, so that a bridge replaced by a patch is the one in use.
        Step{"SDKPlatform", &SDKPlatform::reload, true},
        later("ViewManager"),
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
