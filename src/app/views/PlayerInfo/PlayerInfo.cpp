/*
 * Builds the player information window's frame and profile page, fills them from the shared player
 * record and sends the player's actions to the server. Purchases and command upgrades follow one
 * path: a tap sends a request, the reply is written into the record, and FreshInfo redraws the
 * four sections from it. Callbacks hold the window weakly, so such a reply still updates the
 * record after the window has gone and merely skips the drawing. Pages and sections stay null
 * until built, and the filling code relies on that to pass over what did not load.
 */
#include "app/views/PlayerInfo/PlayerInfo.h"

#include <algorithm>
#include <climits>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gStore.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/PlayerInfo/Ennoble.h"
#include "app/views/PlayerInfo/Military.h"
#include "app/views/PlayerInfo/MilitaryRank.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/PlayerInfo/WarStore.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

// onEnter starts the timer under this key and onExit stops it by the same key.
constexpr const char* kEnergyTimer = "PlayerInfo.energy";
constexpr const char* kAction = "PlayerAction";
// The eighth line of the command description: the player level it needs.
constexpr size_t kLevelNeedLine = 7;

// A reference to the shared record and not a copy, so what a reply handler writes through it is
// what the next redraw reads.
PlayerState& player() { return *PlayerData::getInstanse(); }

// The range is checked before the narrowing to int, so an oversized level cannot wrap round to a
// valid row. Callers must handle null, which stands for a level below 1, above kMaxRank or without
// a row.
const gMilitary_rank::Row* rankRow(long long warLv) {
    return warLv >= 1 && warLv <= gMilitary_rank::kMaxRank ? gMilitary_rank::get(static_cast<int>(warLv)) : nullptr;
}

// With 12 energy and energyTime above zero the text is "12/50" followed by the time in brackets;
// at zero or below the brackets are left out.
std::string energyText(const BasicData& b) {
    std::string text = std::to_string(b.energy) + "/" + std::to_string(PlayerInfo::kMaxEnergy);
    if (b.energyTime > 0) text += "(" + StringTemp::toTime(b.energyTime) + ")";
    return text;
}

void popText(const engine::NodePtr& parent, const std::string& key) {
    DescriptView::open(parent, StringTemp::Descript(StringRes::text(key)));
}

}  // namespace

// ---- the window ------------------------------------------------------------------------

engine::NodePtr PlayerInfo::create(const engine::NodePtr& scene, int tab) {
    auto window = PanelTabLayer::create<PlayerInfo>(
        scene,
        {StringRes::text("player_info"),
         std::vector<std::string>{StringRes::text("main_info"), StringRes::text("skill"), StringRes::text("builder")}});
    window->init(scene);
    // init has already selected the profile tab, so 0 or an unknown number simply leaves the
    // window there.
    if (tab == kSkillsTab || tab == kBuildersTab) window->setTabSelect(tab);
    NoviceGuide::complete("PlayerInfo", "0", window);
    return window;
}

// Needs a window already owned by a shared_ptr, which is why the set-up is in init, called after
// creation, and not in the constructor.
std::weak_ptr<PlayerInfo> PlayerInfo::weakSelf() { return std::static_pointer_cast<PlayerInfo>(shared_from_this()); }

void PlayerInfo::init(const engine::NodePtr& scene) {
    setName("PlayerInfo");
    scene_ = scene;
    auto weak = weakSelf();
    for (int i = 1; i <= 3; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto self = weak.lock()) self->showTab(i);
        });
    }
    // Selected after the handlers are registered, so that this first selection can reach showTab.
    setTabSelect(kProfileTab);
    ViewManager::OpenView(shared_from_this());
}

// The profile and skills pages are refilled whenever their tab is chosen, but the builder list
// only when its page is first built, since its rows then refresh themselves by timer. A page whose
// layout failed stays null, so the builder and profile tabs try again at the next choice. An
// unknown index builds nothing and ends with the existing pages hidden.
void PlayerInfo::showTab(int index) {
    if (index == kProfileTab) {
        if (!pages_[1]) buildProfile();
        FreshInfo();
    } else if (index == kSkillsTab) {
        if (!pages_[2]) buildSkills();
        FreshSkill();
    } else if (index == kBuildersTab) {
        if (!pages_[3]) {
            buildBuilders();
            FreshBuild();
        }
    }
    ViewPage(index);
}

// pages_ is indexed by tab number, so counting starts at 1. Pages not built yet are null and
// passed over.
void PlayerInfo::ViewPage(int page) {
    for (int i = 1; i <= 3; ++i) {
        if (pages_[i]) pages_[i]->setVisible(i == page);
    }
}

engine::NodePtr PlayerInfo::page(int tab) const { return tab >= 1 && tab <= 3 ? pages_[tab] : nullptr; }

// Positions count from 1 while the array counts from 0: position 3 gives sections_[2], the command
// section. The result is also null for a valid position whose layout did not load.
engine::NodePtr PlayerInfo::section(int position) const {
    return position >= 1 && position <= 4 ? sections_[position - 1] : nullptr;
}

void PlayerInfo::onEnter() {
    PanelTabLayer::onEnter();
    // The timer only redraws the energy label. The remaining time is read from the player record
    // at each tick and is not counted down here.
    auto weak = weakSelf();
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->drawEnergy();
        },
        kRefreshSeconds, kEnergyTimer);
}

void PlayerInfo::onExit() {
    unschedule(kEnergyTimer);
    PanelTabLayer::onExit();
}

// ---- the profile page --------------------------------------------------------------------

std::shared_ptr<engine::ListView> PlayerInfo::addListPage(int tab, const char* name) {
    // A failed load leaves pages_[tab] null, which is how callers recognise a missing page. A
    // layout that loads without a "listview" keeps its page and returns a null list.
    auto layout = engine::LayoutLoader::load(kProfileLayout);
    if (!layout) return nullptr;
    layout.root->setName(name);
    pages_[tab] = layout.root;
    addChild(layout.root);
    showNode(layout.root, "text_info", false);
    showNode(layout.root, "btn_ok", false);
    auto list = layout.find<engine::ListView>("listview");
    // The shared tab page leaves room for a button above its list; these pages have none.
    if (list) list->setContentSize({list->getContentSize().width, kListHeight});
    return list;
}

void PlayerInfo::buildProfile() {
    profileList_ = addListPage(kProfileTab, "ProfilePage");
    // Tests the page and not the list, because the sections are still created and wired when the
    // list is missing.
    if (!pages_[kProfileTab]) return;
    const char* files[4] = {kBaseLayout, kMilitaryLayout, kCommandLayout, kPrestigeLayout};
    // Each section is named after its layout, so that scripts and the guide can tell them apart.
    const char* names[4] = {"PlayerBaseInfo", "PlayerJunXian", "PlayerTongShuai", "PlayerShengWang"};
    for (int i = 0; i < 4; ++i) {
        auto sectionLayout = engine::LayoutLoader::load(files[i]);
        auto panel = sectionLayout ? CardUtil::cloneRow(sectionLayout.find("Panel_1")) : nullptr;
        // A section that fails leaves a null slot and the others keep their places: the command
        // section is sections_[2] even when the military one is missing. The wiring and the fill
        // methods depend on these fixed positions.
        if (!panel) continue;
        localise(panel);
        panel->setName(names[i]);
        sections_[i] = panel;
        if (profileList_) profileList_->pushBackCustomItem(panel);
    }
    wireProfile();
}

void PlayerInfo::wireProfile() {
    auto weak = weakSelf();
    // Turns a member function into a tap handler that locks the window before calling it. The
    // buttons belong to the window's tree, so capturing the window strongly would create an
    // ownership cycle.
    auto on = [weak](void (PlayerInfo::*fn)()) {
        return [weak, fn] {
            if (auto self = weak.lock()) (self.get()->*fn)();
        };
    };
    const auto& base = sections_[0];
    onTap(base, "Image_rename", [weak] {
        // The name handed to the callback is ignored and the label is read back from the record,
        // so changeName must have stored the new name before it calls back.
        PlayerDataBuild::changeName([weak](const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            setText(self->sections_[0], "Text_name", player().basic().name);
        });
    });
    onTap(base, "Button_buy", on(&PlayerInfo::buyEnergy));
    onTap(base, "Button_info", [weak] {
        if (auto self = weak.lock()) popText(self, "text_world00033");
    });

    const auto& military = sections_[1];
    onTap(military, "Button_info", [weak] {
        // Added as a child of this window, so the page goes away together with it.
        if (auto self = weak.lock()) self->addChild(Military::create());
    });
    onTap(military, "Button_rank", [weak] {
        if (auto self = weak.lock()) self->addChild(MilitaryRank::create());
    });
    onTap(military, "Button_store", on(&PlayerInfo::openWarShop));

    const auto& command = sections_[2];
    onTap(command, "Button_info", on(&PlayerInfo::showCommandInfo));
    onTap(command, "upCommandLv", on(&PlayerInfo::upCommandLv));

    const auto& prestige = sections_[3];
    onTap(prestige, "Button_info", [weak] {
        if (auto self = weak.lock()) popText(self, "shengwang_info");
    });
    onTap(prestige, "Button_ennoble", on(&PlayerInfo::openEnnoble));
}

void PlayerInfo::FreshInfo() {
    // Lets reply handlers call this at any time, even before the record is loaded or the profile
    // page exists.
    if (!player().hasBasicData() || !pages_[1]) return;
    // One copy is passed to all four fills, so the sections agree with each other.
    const BasicData b = player().basic();
    fillBase(b);
    fillMilitary(b);
    fillCommand(b);
    fillPrestige(b);
}

void PlayerInfo::fillBase(const BasicData& b) {
    const auto& s = sections_[0];
    if (!s) return;
    // An icon without an entry leaves the picture as it is.
    if (auto head = gRoleHeadIcon.get(b.icon)) CardUtil::changePic(child(s, "Image_head"), std::string(*head));
    setText(s, "Text_name", b.name);
    setText(s, "Text_power", std::to_string(b.comat));
    // The total of three counts that other sections show separately: 100 base, 20 from the
    // military rank and 30 from command give 150.
    setText(s, "Text_troops", std::to_string(b.armyCount + b.warArmyCount + b.commandArmyCount));
    setText(s, "Text_level", lvText(b.lv));
    setText(
        s, "Text_exp",
        StringTemp::toNumText(static_cast<double>(b.exp)) + "/" + StringTemp::toNumText(static_cast<double>(b.expMax)));
    setPercent(s, "LoadingBar_exp", percentOf(static_cast<double>(b.exp), static_cast<double>(b.expMax)));
    setText(s, "Text_energy", energyText(b));
    setPercent(s, "LoadingBar_energy", percentOf(static_cast<double>(b.energy), kMaxEnergy));
}

// Rewrites the text alone; the energy bar changes when FreshInfo runs.
void PlayerInfo::drawEnergy() {
    if (!player().hasBasicData()) return;
    setText(sections_[0], "Text_energy", energyText(player().basic()));
}

void PlayerInfo::buyEnergy() {
    if (!player().hasBasicData()) return;
    // The copy supplies the price for the prompt. The request itself carries no price.
    const BasicData b = player().basic();
    auto weak = weakSelf();
    PromptView::type2(StringRes::text("notice"),
                      StringRes::format("gold_buy_energy", b.buyEnergyCost, kEnergyPerPurchase), StringRes::text("ok"),
                      StringRes::text("cancel"), [weak] {
                          Connect::sendMsg(kAction, "buyEnergy", Json(), [weak](const Json& reply) {
                              for (const char* key : {"energy", "gold", "energyTime", "buyEnergyCost"}) {
                                  const Json& v = JsonRecord::field(reply, key);
                                  // A value that is not a number is skipped, so the record keeps
                                  // what it had instead of being overwritten by an incomplete
                                  // reply.
                                  if (v.is_number()) player().setBasicField(key, v);
                              }
                              if (auto self = weak.lock()) self->FreshInfo();
                          });
                      });
}

void PlayerInfo::fillMilitary(const BasicData& b) {
    const auto& s = sections_[1];
    if (!s) return;
    if (const auto* rank = rankRow(b.warLv)) {
        CardUtil::changePic(child(s, "Image_rank"), rank->icon);
        setText(s, "Text_rank", StringRes::text(rank->military));
    } else {
        // The rank picture and name keep what they last showed, while merit and troops below are
        // still filled in.
        engine::logf("PlayerInfo: military rank {} has no row", b.warLv);
    }
    setText(s, "Text_merit", StringTemp::toNumText(static_cast<double>(b.allWarCon)));
    setText(s, "Text_troops", std::to_string(b.warArmyCount));
}

void PlayerInfo::openWarShop() {
    auto weak = weakSelf();
    Connect::sendMsg(kAction, "openWarShop", Json::object(), [weak](const Json& reply) {
        if (auto self = weak.lock()) WarStore::show(self, reply);
    });
}

void PlayerInfo::fillCommand(const BasicData& b) {
    const auto& s = sections_[2];
    if (!s) return;
    setText(s, "Text_level", lvText(b.commandLv));
    setText(s, "Text_base", std::to_string(b.armyCount));
    setText(s, "Text_add", "+" + std::to_string(b.commandArmyCount));
    // The next command level may not exceed the player level. At player level 10, command level 9
    // enables the button because 10 <= 10, and command level 10 disables it because 11 <= 10
    // fails.
    enableButton(s, "upCommandLv", b.commandLv + 1 <= b.lv);
}

// Reads the record without checking that it is loaded; showCommandInfo makes that check before
// calling.
RichDescript PlayerInfo::commandInfoText() const {
    const BasicData b = player().basic();
    const long long next = b.commandLv + 1;
    const double bonus = player().PlayerAddition ? player().PlayerAddition->commandPro : 0;
    const std::string chance = Commander::chanceText(Commander::levelUpChance(b.commandLv, bonus));
    // The next level is passed twice, once as the level to reach and once as the player level it
    // needs, since the two are the same number.
    RichDescript text = StringTemp::Descript(
        StringRes::format("tongshuai_info", next, Commander::troopsOfLevel(next), chance, next, b.commandBook));
    // The text comes from the string resources, so its length is checked before the eighth line is
    // touched. With player level 9 and command level 9 the next level is 10, and the line turns
    // red.
    if (b.lv < next && text.lines.size() > kLevelNeedLine) {
        for (auto& run : text.lines[kLevelNeedLine].runs) run.color = CommonColor::Red;
    }
    return text;
}

void PlayerInfo::showCommandInfo() {
    if (!player().hasBasicData()) return;
    DescriptView::open(shared_from_this(), commandInfoText());
}

void PlayerInfo::upCommandLv() {
    if (!player().hasBasicData()) return;
    const BasicData b = player().basic();
    auto weak = weakSelf();
    // Holds the book id by value, so it can be copied into the prompt's callback and run after
    // this method has returned. Type 1 is sent when a book is in hand, type 2 when the player
    // agrees to buy one and use it.
    auto send = [weak, id = b.commandBookId](int type) {
        Connect::sendMsg(kAction, "upCommandLv", Json{{"id", id}, {"type", type}}, [weak](const Json& reply) {
            if (!player().hasBasicData()) return;
            // Read before the writes below, because the troops gained are worked out between the
            // old level and the new one.
            const long long old = player().basic().commandLv;
            const long long now = JsonRecord::getInt(reply, "commandLv");
            if (JsonRecord::getInt(reply, "state") == 1) {
                FlyWordPrompt::prompt(StringRes::format("upgrade_1", Commander::troopsGained(old, now)));
            } else {
                FlyWordPrompt::prompt(StringRes::text("upgrade_2"));
            }
            // A failed step is stored as a done one: the server sent the state it keeps.
            player().setBasicField("commandLv", now);
            player().setBasicField("commandArmyCount", JsonRecord::getInt(reply, "commandArmyCount"));
            player().setBasicField("gold", JsonRecord::getInt(reply, "gold"));
            player().setBasicField("commandBook", JsonRecord::getInt(reply, "commandBook"));
            // The reply spells this key "combat" while the record's field is "comat"; the two must
            // stay different here.
            player().setBasicField("comat", JsonRecord::getInt(reply, "combat"));
            if (auto self = weak.lock()) self->FreshInfo();
        });
    };
    if (b.commandBook > 0) {
        send(1);
        return;
    }
    // Fills the prompt's text only and is 0 when the store has no such row. It is not sent with
    // the request.
    const long long price = gStore::price(kCommandBookStoreRow).value_or(0);
    PromptView::type2(StringRes::text("notice"), StringRes::format("gold_buyanduse_Tongshuai", price),
                      StringRes::text("ok"), StringRes::text("cancel"), [send] { send(2); });
}

void PlayerInfo::fillPrestige(const BasicData& b) {
    const auto& s = sections_[3];
    if (!s) return;
    setText(s, "Text_level", lvText(b.prestigeLv));
    setText(s, "Text_pre", std::to_string(b.prestige) + "/" + std::to_string(b.preMax));
    setPercent(s, "LoadingBar_pre", percentOf(static_cast<double>(b.prestige), static_cast<double>(b.preMax)));
    // The daily amount depends on the military rank and not on the prestige level, and is 0 when
    // the rank has no row.
    const auto* rank = rankRow(b.warLv);
    setText(s, "Text_daily", StringRes::format("get_shengwang_everyday", rank ? rank->Prestige : 0));
}

void PlayerInfo::openEnnoble() {
    auto window = Ennoble::create();
    if (!window) return;
    auto weak = weakSelf();
    // Redraws the sections when the child window leaves the scene, so changes it made to the
    // record become visible. It can also fire while this window is being closed, which the weak
    // pointer allows for.
    window->addNodeEventListener([weak](engine::NodeEvent ev) {
        if (ev != engine::NodeEvent::Exit) return;
        if (auto self = weak.lock()) self->FreshInfo();
    });
    addChild(window);
}

std::optional<Commander::MinSkill> PlayerInfo::getMinSkill() const {
    if (!player().hasBasicData()) return std::nullopt;
    return Commander::getMinSkill(player().basic());
}
