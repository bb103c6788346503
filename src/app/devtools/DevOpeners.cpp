#include "app/devtools/DevOpeners.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/devtools/ScriptDriver.h"
#include "app/net/Connect.h"
#include "app/unit/AccessoryItem.h"
#include "app/views/academy/AcademyMain.h"
#include "app/views/activity/ActivityEntries.h"
#include "app/views/academy/GeneralDetailView.h"
#include "app/views/academy/GeneralDetailView4Cfg.h"
#include "app/views/accessories/AccessoriesView.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/accessories/AddAttributeView.h"
#include "app/views/accessories/ReformGetView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/activity/MainActivity.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/combat/CombatCenterView.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/activity/AGUpgradeReward.h"
#include "app/views/activity/KingOfFB.h"
#include "app/views/activity/LittleMakeGreat.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/kit/CityView.h"
#include "app/views/friend/FriendMainView.h"
#include "app/views/mail/MailMainView.h"
#include "app/views/report/ReportView.h"
#include "app/views/Ranks/Ranks.h"
#include "app/views/troops/TroopsView.h"
#include "app/views/vip/FirstRecharge.h"
#include "app/views/activity/MonthGeneralStarView.h"
#include "app/views/activity/NewPlayerUpgrade.h"
#include "app/views/activity/SupplyLineChallenge.h"
#include "engine/Types.h"

void registerDevOpeners() {
    // "ActivityEvent id": the activity centre on the city, entering the event of that id.
    ScriptDriver::addOpener("ActivityEvent", [](const std::string& text) {
        auto city = gWorldScene.lock();
        auto hub = std::dynamic_pointer_cast<MainActivity>(MainActivity::create());
        if (!city || !hub) throw std::runtime_error("ActivityEvent opens on the city, which is not running");
        city->addChild(hub);
        hub->enterActivity(std::atoll(text.c_str()), "");
    });
    ScriptDriver::addOpener("TroopsView", [](const std::string& text) {
        size_t used = 0;
        int type = 0;
        try {
            type = std::stoi(text, &used);
        } catch (const std::exception&) {
            throw std::runtime_error(fmt::format("TroopsView needs an open type, not \"{}\"", text));
        }
        const std::string rest = text.substr(used);
        engine::Json data;
        if (rest.find_first_not_of(' ') != std::string::npos) {
            data = engine::Json::parse(rest, nullptr, false);
            if (data.is_discarded()) throw std::runtime_error(fmt::format("TroopsView: \"{}\" is not JSON", rest));
        }
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("TroopsView opens on the city, which is not running");
        TroopsView::open(city, type, data);
    });
    // "MilitaryExerciseView [tab]": the arena window on the city.
    ScriptDriver::addOpener("MilitaryExerciseView", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("MilitaryExerciseView opens on the city, which is not running");
        int tab = 1;
        if (std::sscanf(text.c_str(), "%d", &tab) != 1) tab = 1;
        MilitaryExerciseView::open(city, engine::Json(), tab);
    });
    // The army-group main window on the city, as the army-group building opens it for a member.
    ScriptDriver::addOpener("ArmyGroupMain", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ArmyGroupMain opens on the city, which is not running");
        ArmyGroupMain::show(city);
    });
    // The army-group store and technologies on the city, through the membership gate.
    ScriptDriver::addOpener("ArmyGroupStore", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ArmyGroupStore opens on the city, which is not running");
        Buildings::gotoArmyGroupStore(city);
    });
    ScriptDriver::addOpener("ArmyGroupTechnology", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ArmyGroupTechnology opens on the city, which is not running");
        Buildings::gotoArmyGroupTechnology(city);
    });
    // The army-group finder on the city on its list tab (1) or create tab (2),
    // as the army-group building opens it for a player without one.
    ScriptDriver::addOpener("ArmyGroupApply", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ArmyGroupApply opens on the city, which is not running");
        int tab = ArmyGroupApply::kListTab;
        if (std::sscanf(text.c_str(), "%d", &tab) != 1) tab = ArmyGroupApply::kListTab;
        ArmyGroupApply::show(city, tab);
    });
    // The army-group dungeon's chapter list on the city, as the dungeon jump opens it.
    ScriptDriver::addOpener("ArmyGroupFB", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ArmyGroupFB opens on the city, which is not running");
        ArmyGroupFB::show(city);
    });
    // The war college's entry window on the city, as entering building 9 opens it.
    ScriptDriver::addOpener("AcademyMain", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("AcademyMain opens on the city, which is not running");
        AcademyMain::show(city);
    });
    // "GeneralDetailView <templateId>": an owned general's card on the city
    // (the generals cache is filled by the general list); "GeneralDetailView4Cfg
    // <id>": a general's card from the table.
    ScriptDriver::addOpener("GeneralDetailView", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("GeneralDetailView opens on the city, which is not running");
        long long id = 1;
        if (std::sscanf(text.c_str(), "%lld", &id) != 1) id = 1;
        GeneralDetailView::open(city, id);
    });
    ScriptDriver::addOpener("GeneralDetailView4Cfg", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("GeneralDetailView4Cfg opens on the city, which is not running");
        long long id = 1;
        if (std::sscanf(text.c_str(), "%lld", &id) != 1) id = 1;
        GeneralDetailView4Cfg::open(city, id);
    });
    // The combat centre on the city, as entering building 13 opens it.
    ScriptDriver::addOpener("CombatCenterView", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("CombatCenterView opens on the city, which is not running");
        CombatCenterView::open(city);
    });
    ScriptDriver::addOpener("SupplyLineView", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("SupplyLineView opens on the city, which is not running");
        SupplyLineView::open(city);
    });
    // "AccessoryView [tab]": the parts panel on the city (tab 1 the class pages, 2 the warehouse).
    ScriptDriver::addOpener("AccessoryView", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("AccessoryView opens on the city, which is not running");
        AccessoryView::open(city, std::atoi(text.c_str()) == 2 ? 2 : 1);
    });
    ScriptDriver::addOpener("AccessoriesView", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("AccessoriesView opens on the city, which is not running");
        AccessoriesView::open(city);
    });
    // "AddAttributeView [entry id] [tab]": asks for the parts state, then opens
    // the upgrade window of that owned part (the first part without an id).
    ScriptDriver::addOpener("AddAttributeView", [](const std::string& text) {
        long long id = 0;
        int tab = 1;
        if (std::sscanf(text.c_str(), "%lld %d", &id, &tab) < 0) id = 0;
        if (!gWorldScene.lock()) throw std::runtime_error("AddAttributeView opens on the city, which is not running");
        Connect::sendMsg("PartsAction", "openPartsState", engine::Json(), [id, tab](const engine::Json& state) {
            auto& store = AccessoryItem::instance();
            store.initAll(state);
            PartPtr part = id > 0 ? store.getById(id) : nullptr;
            for (const auto& [k, e] : store.items()) {
                if (!part && e->data && parts::isWholePart(*e->data)) part = e;
            }
            if (auto city = gWorldScene.lock(); city && part) AddAttributeView::open(city, part, {}, tab);
        });
    });
    // "ReformGetView [entry id]": the decompose preview of that owned entry on the city.
    ScriptDriver::addOpener("ReformGetView", [](const std::string& text) {
        const long long id = std::atoll(text.c_str());
        if (!gWorldScene.lock()) throw std::runtime_error("ReformGetView opens on the city, which is not running");
        Connect::sendMsg("PartsAction", "openPartsState", engine::Json(), [id](const engine::Json& state) {
            AccessoryItem::instance().initAll(state);
            auto city = gWorldScene.lock();
            if (PartPtr e = AccessoryItem::instance().getById(id); city && e) ReformGetView::open(city, {e}, false, {});
        });
    });
    // The first-recharge window and the VIP privilege boxes on the city, as the activity centre opens them.
    ScriptDriver::addOpener("FirstRecharge", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (auto w = city ? FirstRecharge::create() : nullptr) city->addChild(w);
    });
    ScriptDriver::addOpener("PrivilegeActivity", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (auto w = city ? PrivilegeActivity::create() : nullptr) city->addChild(w);
    });
    // "MailMainView [tab]" and "FriendMainView": the mailbox and the friends window on the city.
    ScriptDriver::addOpener("MailMainView", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("MailMainView opens on the city, which is not running");
        MailMainView::open(city, engine::Json(), std::max(1, std::atoi(text.c_str())));
    });
    ScriptDriver::addOpener("FriendMainView", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("FriendMainView opens on the city, which is not running");
        FriendMainView::open(city);
    });
    // The level-up rewards, the supply-line page and "MonthGeneralStarView [id]" on the city.
    ScriptDriver::addOpener("NewPlayerUpgrade", [](const std::string&) {
        if (auto city = gWorldScene.lock()) NewPlayerUpgrade::show(city);
    });
    ScriptDriver::addOpener("SupplyLineChallenge", [](const std::string&) {
        if (auto city = gWorldScene.lock()) SupplyLineChallenge::show(city, "2026-12-28 00:00～2027-01-04 23:59");
    });
    ScriptDriver::addOpener("MonthGeneralStarView", [](const std::string& text) {
        int id = 52;
        if (std::sscanf(text.c_str(), "%d", &id) != 1) id = 52;
        if (auto city = gWorldScene.lock()) MonthGeneralStarView::open(city, id, "2026-12-01 00:00～2026-12-31 23:59");
    });
    // "ReportView id": the report of that row of the report tab, on the city; "Ranks": the leaderboards.
    ScriptDriver::addOpener("ReportView", [](const std::string& text) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("ReportView opens on the city, which is not running");
        ReportView::open(city, ReportView::kMailbox, engine::Json{{"id", std::atoll(text.c_str())}});
    });
    ScriptDriver::addOpener("Ranks", [](const std::string&) {
        auto city = gWorldScene.lock();
        if (!city) throw std::runtime_error("Ranks opens on the city, which is not running");
        if (auto w = Ranks::create(city)) city->addChild(w);
    });
    // The army-group races and the gathering race ("LittleMakeGreat <id>", 20 or 89) on the city.
    ScriptDriver::addOpener("AGUpgradeReward", [](const std::string&) {
        if (auto city = gWorldScene.lock()) AGUpgradeReward::show(city);
    });
    ScriptDriver::addOpener("KingOfFB", [](const std::string&) {
        if (auto city = gWorldScene.lock()) KingOfFB::show(city);
    });
    ScriptDriver::addOpener("LittleMakeGreat", [](const std::string& text) {
        int id = 20;
        if (std::sscanf(text.c_str(), "%d", &id) != 1) id = 20;
        if (auto city = gWorldScene.lock()) LittleMakeGreat::show(city, id);
    });
}
