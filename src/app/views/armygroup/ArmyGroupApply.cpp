/*
 * Draws the finder window, an army group's card and the search pop-up, and sends their requests
 * through Connect. The window appends pages of rows to one list; the search flag and the
 * only-joinable switch choose the server method, and restart() clears the list before load()
 * whenever that mode changes. A tapped row opens the card, which shares the row's record and holds
 * its button weakly, so a new application state shows in the list too. The search pop-up hands its
 * text back through a callback. Founding or joining writes the membership through
 * ArmyGroupData::joined before a window is closed. Handlers keep weak pointers and lock them on
 * arrival, so a late reply does not keep a closed window alive.
 */
#include "app/views/armygroup/ArmyGroupApply.h"

#include <utility>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using ArmyGroupData::JoinButton;
using ArmyGroupData::Record;

// Gives default basics while there is no player or its basic data has not come, so callers need no
// null checks. The result is a copy: later changes to the player do not show in it, and create()
// therefore asks again.
BasicData basicNow() {
    return PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData() ? PlayerData::getInstanse()->basic()
                                                                                   : BasicData{};
}

// A missing root, a missing node or a node that is not a Text is skipped, so a layout lacking one
// label still gets the others.
void setText(const engine::NodePtr& root, const std::string& name, const std::string& text) {
    if (!root) return;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name))) t->setString(text);
}

// The configured colour has no alpha, so the text is made fully opaque with 255.
void setColour(const engine::NodePtr& root, const std::string& name, const engine::Color3B& c) {
    if (!root) return;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name)))
        t->setTextColor(engine::Color4B{c.r, c.g, c.b, 255});
}

void showNode(const engine::NodePtr& root, const char* name, bool visible) {
    if (auto n = root ? root->seekNodeByName(name) : nullptr) n->setVisible(visible);
}

// Weak, so remembering the last window does not keep it alive after it has left the scene.
std::weak_ptr<ArmyGroupApply>& opened() {
    static std::weak_ptr<ArmyGroupApply> window;
    return window;
}

// A key without an entry gives an empty path.
std::string icon(const char* key) { return std::string(ResIconCfg::get(key).value_or("")); }

// Only a JSON string counts as text; a number, null or missing field reads as empty instead of
// throwing.
std::string textOf(const Json& row, const char* key) {
    const Json& v = JsonRecord::field(row, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// A shown copy of a template of the list panel.
std::shared_ptr<engine::Widget> copyOf(const engine::NodePtr& panel, const char* name) {
    auto model = panel ? panel->seekNodeByName(name) : nullptr;
    // The template itself stays in the panel for the next row. A clone that is not a Widget is
    // treated like a missing template.
    auto row = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
    if (!row) {
        engine::logf("ArmyGroupApply: no template {}; left out", name);
        return nullptr;
    }
    row->setVisible(true);
    return row;
}

// Ranks 1 to 3 have their own look. Everything else, 0 and negatives included, takes panel_other,
// the template into which drawRows writes the rank as a number.
const char* templateOf(int64_t rank) {
    switch (rank) {
        case 1: return "panel_first";
        case 2: return "panel_second";
        case 3: return "panel_third";
        default: return "panel_other";
    }
}

}  // namespace

// Sets textures and title for both states, so the same call serves the first draw and every later
// change of "operate", where 2 means pending. A null button is accepted because the card's weak
// pointer to it may have expired.
void drawCheckButton(const std::shared_ptr<engine::Button>& button, const Record& row) {
    if (!button || !row) return;
    const bool pending = JsonRecord::getInt(*row, "operate") == 2;
    button->loadTextures(icon(pending ? "btn_negative" : "btn_positive"),
                         icon(pending ? "btn_negativePress" : "btn_positivePress"), "");
    button->setTitleText(StringRes::text(pending ? "applying" : "check"));
}

// ---- ArmyGroupApply ----

std::shared_ptr<ArmyGroupApply> ArmyGroupApply::current() {
    auto w = opened().lock();
    // A window can outlive its removal while someone still holds it, so a live pointer is not
    // enough: it must also have a parent.
    return w && w->getParent() ? w : nullptr;
}

std::shared_ptr<ArmyGroupApply> ArmyGroupApply::show(const engine::NodePtr& parent, int tab) {
    if (!parent) {
        engine::log("ArmyGroupApply: no parent to open on");
        return nullptr;
    }
    const auto* building = gBuilding::get(BuildingId::ArmyGroup);
    // The captions stand in the order of the tab numbers: the list is kListTab (1), the form is
    // kCreateTab (2). Without a building entry the title is empty.
    auto window = PanelTabLayer::create<ArmyGroupApply>(
        parent, Data{building ? StringRes::text(building->name) : std::string(),
                     std::vector<std::string>{StringRes::text("army_group_list"), StringRes::text("create")}});
    window->setName("ArmyGroupApply");
    opened() = window;
    parent->addChild(window);
    // Below the screen and untouchable until the first page arrives.
    NodeTranslator::transUpBefore(window);
    // Any tab number other than kCreateTab opens the list; 7, for instance, becomes 1. build()
    // runs here and not in the constructor because it calls shared_from_this(), which needs an
    // owning shared_ptr.
    window->build(tab == kCreateTab ? kCreateTab : kListTab);
    ViewManager::OpenView(window);
    // The first page is asked for even when the creation form is selected, because only its reply
    // or failure calls slideIn(); without it the window would stay below the screen.
    window->load();
    return window;
}

void ArmyGroupApply::build(int tab) {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) engine::logf("ArmyGroupApply: no layout {}; the tabs stay empty", kLayout);
    else addChild(layout_.root);
    // The buttons belong to this window, so a strong pointer in their handlers would form a cycle
    // and the window would never be freed.
    std::weak_ptr<ArmyGroupApply> weak = std::static_pointer_cast<ArmyGroupApply>(shared_from_this());
    // Both texts start hidden: drawRows shows the first for an empty page, searchArmyGroupData the
    // second for a search.
    showNode(layout_.root, "text_no_info", false);
    showNode(layout_.root, "text_searching", false);
    if (auto box = layout_.find<engine::CheckBox>("cb_can_join")) {
        // The kept state is set before the listener is attached, so restoring it cannot reach
        // setCanJoin and start a request of its own.
        box->setSelected(SELECT_CAN_JOIN);
        box->addEventListener([weak](engine::CheckBox* b, engine::CheckBox::EventType) {
            MyAudio::playButtonEffect();
            if (auto w = weak.lock()) w->setCanJoin(b->isSelected());
        });
    }
    if (auto b = layout_.find("btn_search")) {
        DialogUtil::addClickEvent(b, [weak] {
            auto w = weak.lock();
            if (!w) return;
            // The pop-up stores this callback, so it gets a weak pointer again; capturing w would
            // let the pop-up keep the window alive.
            std::weak_ptr<ArmyGroupApply> again = w;
            ArmyGroupSearch::show(w, [again](const std::string& name) {
                if (auto a = again.lock()) a->searchArmyGroupData(name);
            });
        });
    }
    // The creation form.
    for (int type = 1; type <= 2; ++type) {
        for (const char* prefix : {"cb_join_", "cb_cost_"}) {
            if (auto box = layout_.find<engine::CheckBox>(prefix + std::to_string(type))) {
                // Index 3 is the first letter after "cb_": 'j' in "cb_join_", 'c' in "cb_cost_". A
                // new prefix must keep this letter distinct.
                const bool join = prefix[3] == 'j';
                box->addEventListener([weak, type, join](engine::CheckBox*, engine::CheckBox::EventType) {
                    MyAudio::playButtonEffect();
                    auto w = weak.lock();
                    if (!w) return;
                    if (join) w->chooseJoinType(type);
                    else w->chooseCostType(type);
                });
            }
        }
    }
    // The defaults go through the choosers so that the stored types and the ticked boxes agree
    // from the start.
    chooseJoinType(1);
    chooseCostType(1);
    const BasicData b = basicNow();
    // The order is fixed by the layout: text_res_1 to text_res_4 stand for crystal, ferrum, oil
    // and lead.
    const int64_t amounts[] = {b.crystal, b.ferrum, b.oil, b.lead};
    // One short resource is enough to clear the flag, which create() later passes to
    // createRefusal. A stock exactly equal to RES_REQUIRE is sufficient and stays white.
    enoughRes_ = true;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "text_res_" + std::to_string(i + 1);
        setText(layout_.root, name, StringTemp::toNumText(static_cast<double>(ArmyGroupData::RES_REQUIRE), 0));
        const bool shortOf = amounts[i] < ArmyGroupData::RES_REQUIRE;
        if (shortOf) enoughRes_ = false;
        setColour(layout_.root, name, shortOf ? CommonColor::Red : CommonColor::White);
    }
    // The price depends on the VIP level. Gold equal to the price is enough, so only a smaller
    // amount turns red.
    const int64_t price = ArmyGroupData::coinPrice(b.vipLv);
    setText(layout_.root, "text_gold", std::to_string(price));
    setColour(layout_.root, "text_gold", b.gold < price ? CommonColor::Red : CommonColor::White);
    if (auto c = layout_.find("btn_create")) {
        DialogUtil::addClickEvent(c, [weak] {
            if (auto w = weak.lock()) w->create();
        });
    }
    // Both tab handlers are registered before setTabSelect picks the first tab, so the selection
    // finds them in place.
    registerTabEvent(kListTab, [weak] {
        if (auto w = weak.lock()) w->showListTab();
    });
    registerTabEvent(kCreateTab, [weak] {
        if (auto w = weak.lock()) w->showCreateTab();
    });
    setTabSelect(tab);
}

// Without a search this only swaps the panels, and the rows and page already loaded stay. After a
// search the flag must be cleared before load(), which reads it to choose the method.
void ArmyGroupApply::showListTab() {
    showNode(layout_.root, "panel_list", true);
    showNode(layout_.root, "panel_create", false);
    if (!search_) return;
    search_ = false;
    searchName_.clear();
    showNode(layout_.root, "cb_can_join", true);
    restart();
    load();
}

void ArmyGroupApply::showCreateTab() {
    showNode(layout_.root, "panel_list", false);
    showNode(layout_.root, "panel_create", true);
}

// Empties the list and returns to page 1, since drawRows only appends. It leaves the search flag
// alone, so the caller sets the mode itself before calling load().
void ArmyGroupApply::restart() {
    page_ = 1;
    if (auto list = layout_.find<engine::ListView>("list_group")) list->removeAllItems();
    showNode(layout_.root, "text_no_info", false);
    showNode(layout_.root, "text_searching", false);
}

void ArmyGroupApply::setCanJoin(bool on) {
    SELECT_CAN_JOIN = on;
    restart();
    load();
}

void ArmyGroupApply::searchArmyGroupData(const std::string& name) {
    if (name.empty()) return;
    // restart() must come first: it hides text_searching, which is shown again below with the
    // searched name.
    restart();
    search_ = true;
    searchName_ = name;
    if (auto t = layout_.find<engine::Text>("text_searching")) {
        t->setString(StringRes::format("search_result", name));
        t->setVisible(true);
    }
    // The switch has no effect on a search, so it is hidden until showListTab ends the search.
    showNode(layout_.root, "cb_can_join", false);
    load();
}

// The rows already drawn stay; the reply for the raised page number is appended below them.
void ArmyGroupApply::more() {
    ++page_;
    load();
}

// A search takes precedence over the switch: with both on, the method is searchGuild with
// guildName and the switch is ignored. With both off it is noOpenGuildList. The page number is
// sent in every mode.
void ArmyGroupApply::load() {
    showNode(layout_.root, "text_no_info", false);
    Json data{{"nowPage", page_}};
    const char* method = "noOpenGuildList";
    if (search_) {
        method = "searchGuild";
        data["guildName"] = searchName_;
    } else if (SELECT_CAN_JOIN) {
        method = "chooseCanJoinGuild";
    }
    std::weak_ptr<ArmyGroupApply> weak = std::static_pointer_cast<ArmyGroupApply>(shared_from_this());
    // The mode at sending time, compared with the mode when the reply comes. If a plain page is
    // asked and a search starts before it arrives, false meets true and the page is dropped.
    const bool search = search_;
    Connect::sendMsg(
        ArmyGroupData::kAction, method, data,
        [weak, search](const Json& reply) {
            auto w = weak.lock();
            if (!w) return;
            // Comes before the mode check, because even a reply that draws nothing has to bring
            // the window in.
            w->slideIn();
            // A reply of a mode left since draws nothing.
            if (search != w->search_) return;
            w->drawRows(reply);
        },
        true,
        [weak](int) {
            // Refused or timed out: the window still comes in, so its touch block goes.
            if (auto w = weak.lock()) w->slideIn();
        });
}

// Each page's reply and failure calls this, but only the first one may move the window; slid_
// stops the rest.
void ArmyGroupApply::slideIn() {
    if (slid_) return;
    slid_ = true;
    NodeTranslator::transUpBegin(shared_from_this());
}

// Appends one page to the list. Data that is not an array counts as an empty page and shows the
// notice, whose wording depends on whether a search is on. The more-row is added last, so it
// always ends the page it belongs to.
void ArmyGroupApply::drawRows(const Json& reply) {
    auto list = layout_.find<engine::ListView>("list_group");
    auto panel = layout_.find("panel_list");
    const Json& rows = JsonRecord::field(reply, "data");
    if (!rows.is_array() || rows.empty()) {
        if (auto t = layout_.find<engine::Text>("text_no_info")) {
            t->setString(StringRes::text(search_ ? "no_match_result" : "no_army_group"));
            t->setVisible(true);
        }
    }
    if (!list) return;
    std::weak_ptr<ArmyGroupApply> weak = std::static_pointer_cast<ArmyGroupApply>(shared_from_this());
    if (rows.is_array()) {
        for (const Json& r : rows) {
            if (!r.is_object()) continue;
            // The reply is only lent to this callback, so the row gets its own shared copy. The
            // card writes "operate" into that same copy, and opening the row again shows the
            // changed state.
            auto record = std::make_shared<Json>(r);
            const int64_t rank = JsonRecord::getInt(r, "rank");
            auto row = copyOf(panel, templateOf(rank));
            if (!row) continue;
            // Only panel_other gets its rank written: rank 4 shows "4", while rank 2 is told by
            // its template alone.
            if (rank > 3 || rank < 1) setText(row, "text_rank", std::to_string(rank));
            setText(row, "text_name", textOf(r, "guildName"));
            setText(row, "text_count", std::to_string(JsonRecord::getInt(r, "count")));
            setText(row, "text_combat", StringTemp::toNumText(JsonRecord::getNumber(r, "combat")));
            auto button = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_check"));
            drawCheckButton(button, record);
            if (button) {
                // The button owns this handler, so a strong pointer to the button would keep it
                // alive through itself.
                std::weak_ptr<engine::Button> weakButton = button;
                DialogUtil::addClickEvent(button, [weak, record, weakButton] {
                    // The window is passed twice: as the parent the card is put on and as the
                    // opener to close when the player joins at once.
                    if (auto w = weak.lock()) ArmyGroupCheckInfo::show(w, record, weakButton.lock(), w);
                });
            }
            list->pushBackCustomItem(row);
        }
    }
    // Only a boolean true counts; with hasNext missing or of another type the list ends here.
    if (JsonRecord::field(reply, "hasNext") == Json(true)) {
        auto moreRow = copyOf(panel, "panel_more");
        if (!moreRow) return;
        std::weak_ptr<engine::Widget> weakRow = moreRow;
        if (auto b = moreRow->seekNodeByName("btn_more")) {
            DialogUtil::addClickEvent(b, [weak, weakRow] {
                auto w = weak.lock();
                auto r = weakRow.lock();
                if (!w) return;
                // The old more-row goes before the next page is appended, so the new rows follow
                // the last one directly. The locked r keeps the row, and the button inside it,
                // alive until this handler returns.
                if (auto l = w->layout_.find<engine::ListView>("list_group"); l && r) l->removeItem(l->getIndex(r));
                w->more();
            });
        }
        list->pushBackCustomItem(moreRow);
    }
}

// Makes the two boxes act as a radio pair: both are set from the type, so tapping the ticked one
// leaves it ticked. Other numbers are ignored because the method is public.
void ArmyGroupApply::chooseJoinType(int type) {
    if (type != 1 && type != 2) return;
    joinType_ = type;
    for (int i = 1; i <= 2; ++i) {
        if (auto box = layout_.find<engine::CheckBox>("cb_join_" + std::to_string(i))) box->setSelected(i == type);
    }
}

// Same pairing for the way of paying. The type also goes into createRefusal, which is given both
// the resource flag and the gold.
void ArmyGroupApply::chooseCostType(int type) {
    if (type != 1 && type != 2) return;
    costType_ = type;
    for (int i = 1; i <= 2; ++i) {
        if (auto box = layout_.find<engine::CheckBox>("cb_cost_" + std::to_string(i))) box->setSelected(i == type);
    }
}

// Checks locally first and sends only when createRefusal returns an empty string; otherwise the
// result is the key of the text to show. The stripped name is the one both checked and sent.
void ArmyGroupApply::create() {
    auto nameField = layout_.find<engine::TextField>("tf_name");
    auto declField = layout_.find<engine::TextField>("tf_decl");
    const std::string name = ArmyGroupData::stripSpaces(nameField ? nameField->getString() : std::string());
    const BasicData b = basicNow();
    const std::string refusal = ArmyGroupData::createRefusal(name, costType_, enoughRes_, b.gold, b.vipLv);
    // The coin refusal alone gets a second button, whose confirmation leads to the recharge window
    // on the city scene.
    if (refusal == "not_enough_coin") {
        PromptView::type2(StringRes::text("notice"), StringRes::text(refusal), StringRes::text("ok"),
                          StringRes::text("cancel"), [] {
                              if (auto city = gWorldScene.lock()) Recharge::show(city);
                          });
        return;
    }
    if (!refusal.empty()) {
        PromptView::type1(StringRes::text("notice"), StringRes::text(refusal), StringRes::text("ok"));
        return;
    }
    // Plain JSON strings: whatever was typed goes out and comes back as text.
    const Json data{{"guildName", name},
                    {"decl", declField ? declField->getString() : std::string()},
                    {"joinType", joinType_},
                    {"costType", costType_}};
    std::weak_ptr<ArmyGroupApply> weak = std::static_pointer_cast<ArmyGroupApply>(shared_from_this());
    Connect::sendMsg(ArmyGroupData::kAction, "createGuild", data, [weak](const Json& reply) {
        const int64_t id = JsonRecord::getInt(reply, "guildId");
        // Without a positive id there is no army group to record, so the window stays open with
        // the form as typed.
        if (id <= 0) {
            engine::log("ArmyGroupApply: createGuild reply without an army group id; nothing written");
            return;
        }
        // A new army group starts at level 1. The write comes before the weak pointer is locked,
        // so the membership is kept even if the window has closed meanwhile.
        ArmyGroupData::joined(id, textOf(reply, "guildName"), 1);
        FlyWordPrompt::prompt(StringRes::text("create_army_group_success"));
        if (auto w = weak.lock()) w->close();
    });
}

// ---- ArmyGroupCheckInfo ----

std::shared_ptr<ArmyGroupCheckInfo> ArmyGroupCheckInfo::show(const engine::NodePtr& parent, const Record& row,
                                                             const std::shared_ptr<engine::Button>& rowButton,
                                                             const std::shared_ptr<PanelTabLayer>& opener) {
    // The order matters: mount fills layout_, and build() reads both layout_ and row_. If mounting
    // fails the card is dropped and the caller gets null.
    if (!row) return nullptr;
    std::shared_ptr<ArmyGroupCheckInfo> card(new ArmyGroupCheckInfo());
    card->setName("ArmyGroupCheckInfo");
    if (!ArmyGroupPopup::mount(card, card->layout_, kLayout, parent)) return nullptr;
    card->row_ = row;
    card->rowButton_ = rowButton;
    card->opener_ = opener;
    card->build();
    if (auto panel = card->layout_.find("panel_card")) NodeTranslator::transZoomOut(panel);
    return card;
}

void ArmyGroupCheckInfo::build() {
    Json& r = *row_;
    const engine::NodePtr root = layout_.root;
    setText(root, "text_name", textOf(r, "guildName"));
    setText(root, "text_leader", textOf(r, "leaderName"));
    setText(root, "text_rank", std::to_string(JsonRecord::getInt(r, "rank")));
    setText(root, "text_lv", std::to_string(JsonRecord::getInt(r, "lv")));
    setText(root, "text_count",
            std::to_string(JsonRecord::getInt(r, "count")) + "/" + std::to_string(JsonRecord::getInt(r, "countMax")));
    setText(root, "text_join_type", StringRes::text(JsonRecord::getInt(r, "joinType") == 1 ? "no_confirm" : "need_comfirm"));
    setText(root, "text_decl", textOf(r, "decl"));
    // The default is written into the shared record, so the split below and joinButtonFor both
    // read a complete pair.
    if (textOf(r, "joincond").empty()) r["joincond"] = "0,0";
    const auto [level, combat] = ArmyGroupData::splitCond(textOf(r, "joincond"));
    std::string cond;
    // A part equal to "0" means no bound and adds no text, and a part readBound cannot read is
    // left out as well. With "0,0" cond stays empty and have_not is shown.
    if (level != "0") {
        if (auto lv = ArmyGroupData::readBound(level, ArmyGroupData::kMaxJoinCombat))
            cond += StringRes::format("army_group_lv", *lv);
    }
    if (combat != "0") {
        if (auto power = ArmyGroupData::readBound(combat, ArmyGroupData::kMaxJoinCombat)) {
            if (!cond.empty()) cond += "  ";
            cond += StringRes::format("attack_limit", StringTemp::toNumText(static_cast<double>(*power)));
        }
    }
    setText(root, "text_cond", cond.empty() ? StringRes::text("have_not") : cond);

    const BasicData b = basicNow();
    // Kept in join_ because tapJoin acts on it later, so the action matches the look given to the
    // button here.
    join_ = ArmyGroupData::joinButtonFor(r, b.lv, b.comat);
    auto button = layout_.find<engine::Button>("btn_join");
    std::weak_ptr<ArmyGroupCheckInfo> weak = std::static_pointer_cast<ArmyGroupCheckInfo>(shared_from_this());
    if (button) {
        button->setVisible(join_ != JoinButton::Hidden);
        // Unmet conditions and a full army group keep the button in view but gray and disabled;
        // only Hidden removes it.
        if (join_ == JoinButton::ConditionUnmet || join_ == JoinButton::Full) {
            button->setEnabled(false);
            showShader::buttonToGray(button);
        }
        if (join_ == JoinButton::ConditionUnmet) setColour(root, "text_cond", CommonColor::Red);
        if (join_ == JoinButton::Withdraw) {
            button->loadTextures(icon("btn_negative"), icon("btn_negativePress"), "");
            button->setTitleText(StringRes::text("cancel_apply"));
        } else if (join_ == JoinButton::Apply) {
            button->setTitleText(StringRes::text("apply"));
        }
        DialogUtil::addClickEvent(button, [weak] {
            if (auto c = weak.lock()) c->tapJoin();
        });
    }
    if (auto close = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(close, [weak] {
            if (auto c = weak.lock()) c->popOut();
        });
    }
}

void ArmyGroupCheckInfo::popOut() {
    // The close button and a server reply can both ask for closing; only the first may start it.
    if (closing_) return;
    closing_ = true;
    ArmyGroupPopup::popOut(shared_from_this(), layout_.find("panel_card"));
}

void ArmyGroupCheckInfo::tapJoin() {
    // Only these two states have a request. The check is repeated here because tapJoin is public
    // and can be called without the button.
    if (join_ != JoinButton::Withdraw && join_ != JoinButton::Apply) return;
    const int64_t id = JsonRecord::getInt(*row_, "guildId");
    // Copied now, so the reply can still use the name after the card is gone.
    const std::string name = textOf(*row_, "guildName");
    std::weak_ptr<ArmyGroupCheckInfo> weak = std::static_pointer_cast<ArmyGroupCheckInfo>(shared_from_this());
    if (join_ == JoinButton::Withdraw) {
        Connect::sendMsg(ArmyGroupData::kAction, "cancelApplyGuild", Json{{"guildId", id}}, [weak, name](const Json&) {
            auto c = weak.lock();
            if (!c) return;
            (*c->row_)["operate"] = 1;
            // The record is changed before the redraw, since drawCheckButton reads "operate" from
            // it: 1 brings back the check look.
            drawCheckButton(c->rowButton_.lock(), c->row_);
            FlyWordPrompt::prompt(StringRes::format("cancel_apply_info", name));
            c->popOut();
        });
        return;
    }
    // The army group's own level, not 1.
    const int64_t lv = JsonRecord::getInt(*row_, "lv");
    Connect::sendMsg(ArmyGroupData::kAction, "applyGuild", Json{{"guildId", id}}, [weak, name, lv](const Json& reply) {
        // State 1 means joined at once, and 2 means the application waits for approval, which
        // marks the row as pending. Any other state changes nothing and leaves the card open.
        const int64_t state = JsonRecord::getInt(reply, "state");
        if (state == 1) {
            const int64_t joined = JsonRecord::getInt(reply, "guildId");
            if (joined <= 0) {
                engine::log("ArmyGroupCheckInfo: applyGuild joined without an army group id; nothing written");
                return;
            }
            // The membership is written even when the card has closed meanwhile.
            ArmyGroupData::joined(joined, name, lv);
        }
        auto c = weak.lock();
        if (!c) return;
        if (state == 1) {
            if (auto opener = c->opener_.lock()) opener->close();
            FlyWordPrompt::prompt(StringRes::text("join_success"));
        } else if (state == 2) {
            (*c->row_)["operate"] = 2;
            drawCheckButton(c->rowButton_.lock(), c->row_);
            c->popOut();
            FlyWordPrompt::prompt(StringRes::format("wait_approval", name));
        }
    });
}

// ---- ArmyGroupSearch ----

std::shared_ptr<ArmyGroupSearch> ArmyGroupSearch::show(const engine::NodePtr& parent, SearchFn search) {
    std::shared_ptr<ArmyGroupSearch> pop(new ArmyGroupSearch());
    pop->setName("ArmyGroupSearch");
    if (!ArmyGroupPopup::mount(pop, pop->layout_, kLayout, parent)) return nullptr;
    // Stored only after mounting has succeeded; the pop-up then owns the callback.
    pop->search_ = std::move(search);
    auto panel = pop->layout_.find("panel_search");
    if (panel) NodeTranslator::transZoomOut(panel);
    std::weak_ptr<ArmyGroupSearch> weak = pop;
    if (auto b = pop->layout_.find("btn_search")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto p = weak.lock()) p->search();
        });
    }
    if (auto b = pop->layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            // Closing this way does not call the callback, so the opener's list stays as it is.
            if (auto p = weak.lock()) ArmyGroupPopup::popOut(p, p->layout_.find("panel_search"));
        });
    }
    return pop;
}

// Hands over the text before closing. An empty text is passed on as well; the finder window
// ignores it, and the pop-up closes either way.
void ArmyGroupSearch::search() {
    auto field = layout_.find<engine::TextField>("tf_search");
    const std::string text = field ? field->getString() : std::string();
    if (search_) search_(text);
    ArmyGroupPopup::popOut(shared_from_this(), layout_.find("panel_search"));
}
