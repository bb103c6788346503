/*
 * Shows an army group's activity window in two main tabs. show copies the record it is given, and
 * build loads the layout, wires the buttons and fills the first tab from that copy without a
 * request. The first visit to the second tab sends two requests, whose replies drawWelfare and
 * drawRanking turn into separate lists by cloning hidden model panels. accept passes its reply to
 * drawWelfare as well, so amounts and buttons are redrawn by the same path. Callbacks hold the
 * window weakly, and a reply that comes after it has gone does nothing.
 */
#include "app/views/armygroup/ArmyGroupActivity.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/PageView.h"
#include "engine/Text.h"
#include "engine/Timeline.h"

namespace {

using engine::Json;

// Null when the root is null, the name is not found or the node is of another type. The helpers
// below do nothing on null, so a missing node or a failed clone costs only that item.
template <typename T = engine::Node>
std::shared_ptr<T> child(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<T>(root->seekNodeByName(name)) : nullptr;
}

void setText(const engine::NodePtr& root, const char* name, const std::string& text) {
    if (auto t = child<engine::Text>(root, name)) t->setString(text);
}

void setColour(const engine::NodePtr& root, const char* name, const engine::Color3B& c) {
    if (auto t = child<engine::Text>(root, name)) t->setTextColor({c.r, c.g, c.b, 255});
}

void showNode(const engine::NodePtr& root, const char* name, bool visible) {
    if (auto n = child(root, name)) n->setVisible(visible);
}

// Splits at each newline and keeps empty pieces: a text with one newline gives two entries, an
// empty text gives one empty entry. The result is never empty, so fillInfo may read its front
// without a test.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The cells of a resource row, titanium first and lead last.
constexpr const char* kCells[5] = {"text_titan", "text_crystal", "text_fe", "text_oil", "text_lead"};
// Reply fields in the order of kCells, which drawWelfare pairs by index: entry 2, getFe, goes into
// text_fe. Reordering one of the three arrays means reordering the others.
constexpr std::array<const char*, 5> kGot = {"getTitan", "getCrystal", "getFe", "getOil", "getLead"};
constexpr std::array<const char*, 5> kClaimable = {"welfareTitan", "welfareCrystal", "welfareFe", "welfareOil",
                                                   "welfareLead"};

}  // namespace

std::shared_ptr<ArmyGroupActivity> ArmyGroupActivity::show(const engine::NodePtr& parent,
                                                           const ArmyGroupData::Record& data) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<ArmyGroupActivity>(
        parent, Data{StringRes::text("army_group_act"),
                     std::vector<std::string>{StringRes::text("info"), StringRes::text("army_group_welfare")}});
    window->setName("ArmyGroupActivity");
    // Set before build, because fillInfo reads it. A null record, or one that is not an object,
    // becomes an empty object, and the copy keeps later changes to the caller's record out of this
    // window.
    window->data_ = data && data->is_object() ? *data : Json::object();
    parent->addChild(window);
    window->build();
    NodeTranslator::transUp(window);
    return window;
}

void ArmyGroupActivity::build() {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("ArmyGroupActivity: no layout {}", kLayout);
        return;
    }
    addChild(layout_.root);
    // The handlers are stored in the window or in nodes below it, so a shared pointer in them
    // could keep the window alive through itself.
    std::weak_ptr<ArmyGroupActivity> weak = std::static_pointer_cast<ArmyGroupActivity>(shared_from_this());
    registerTabEvent(1, [weak] {
        if (auto w = weak.lock()) w->showMainTab(1);
    });
    registerTabEvent(2, [weak] {
        if (auto w = weak.lock()) w->showMainTab(2);
    });
    setTabSelect(1);
    fillInfo();
    const auto& root = layout_.root;
    // These panels are models: fillInfo, drawWelfare and drawRanking clone them and make each
    // clone visible. Hiding the originals keeps the unfilled models off the screen.
    for (const char* name : {"panel_today_get", "panel_no_collection", "panel_donation", "panel_no_reward", "panel_res",
                             "panel_player", "panel_page"})
        showNode(root, name, false);
    if (auto b = child<engine::Button>(root, "tab_record")) b->setTitleText(StringRes::text("record"));
    if (auto b = child<engine::Button>(root, "tab_ranking")) b->setTitleText(StringRes::text("ranking"));
    if (auto b = child<engine::Button>(root, "btn_accept")) b->setTitleText(StringRes::text("accept"));
    if (auto b = child<engine::Button>(root, "btn_collect")) b->setTitleText(StringRes::text("gather"));
    // Neither button shows until drawWelfare knows whether there is anything to claim; it then
    // shows exactly one of them.
    showNode(root, "btn_accept", false);
    showNode(root, "btn_collect", false);
    for (int i = 1; i <= 2; ++i) {
        if (auto b = child(root, i == 1 ? "tab_record" : "tab_ranking")) {
            DialogUtil::addClickEvent(b, [weak, i] {
                if (auto w = weak.lock()) w->showSubTab(i);
            });
        }
    }
    if (auto b = child(root, "btn_accept")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->accept();
        });
    }
    if (auto b = child(root, "btn_collect")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->gather();
        });
    }
    showSubTab(1);
    if (layout_.timeline) layout_.timeline->playTimeline(0, 80, true);
}

void ArmyGroupActivity::fillInfo() {
    const auto& root = layout_.root;
    const int64_t level = JsonRecord::getInt(data_, "activeLv");
    const int64_t active = JsonRecord::getInt(data_, "active");
    setText(root, "text_level", StringRes::format("army_group_lv", level));
    // 3000 points of 12000 fill the bar to 25 percent. 15000 would give 125, which is held at 100,
    // while the text below still reads 15000/12000.
    if (auto bar = child<engine::LoadingBar>(root, "bar_active"))
        bar->setPercent(
            std::clamp(static_cast<float>(active) / static_cast<float>(kActiveTotal) * 100.0f, 0.0f, 100.0f));
    setText(root, "text_active", std::to_string(active) + "/" + std::to_string(kActiveTotal));
    const std::pair<const char*, const char*> sources[] = {{"active_source_donate", "donateActive"},
                                                           {"active_source_fb", "fbActive"},
                                                           {"active_source_buy", "guildBuyActive"},
                                                           {"active_source_defend", "defendActive"}};
    for (int i = 0; i < 4; ++i) {
        const std::string node = "text_source_" + std::to_string(i + 1);
        setText(root, node.c_str(),
                StringRes::format(sources[i].first, std::to_string(JsonRecord::getInt(data_, sources[i].second))));
    }
    auto pager = this->pager();
    auto model = layout_.find("panel_page");
    if (pager && model) {
        pager->removeAllPages();
        for (int i = 1; i <= kLevels; ++i) {
            auto page = std::dynamic_pointer_cast<engine::Layout>(model->clone());
            if (!page) continue;
            page->setVisible(true);
            page->setPosition({0, 0});
            const auto text = lines(StringRes::text("guildactive_des_" + std::to_string(i)));
            // The number of lines picks either the single text and box or the pair; lines after
            // the second are not shown.
            const bool single = text.size() < 2;
            // Levels count from 1: at level 3 the third page, index 2, has its boxes ticked and
            // its texts yellow.
            const bool current = i == level;
            showNode(page, "text_single", single);
            showNode(page, "cb_single", single);
            for (const char* n : {"text_1", "text_2", "cb_1", "cb_2"}) showNode(page, n, !single);
            if (single) {
                setText(page, "text_single", text.front());
            } else {
                setText(page, "text_1", text[0]);
                setText(page, "text_2", text[1]);
            }
            for (const char* n : {"cb_single", "cb_1", "cb_2"}) {
                if (auto box = child<engine::CheckBox>(page, n)) box->setSelected(current);
            }
            for (const char* n : {"text_single", "text_1", "text_2"})
                setColour(page, n, current ? CommonColor::Yellow : CommonColor::White);
            pager->addPage(page);
        }
        std::weak_ptr<ArmyGroupActivity> weak = std::static_pointer_cast<ArmyGroupActivity>(shared_from_this());
        pager->addEventListener([weak](engine::PageView* p, engine::PageView::EventType) {
            if (auto w = weak.lock()) w->caption(p->getCurrentPageIndex());
        });
        // A level outside 1 to 5 opens on the first page, with none marked.
        const long start = level >= 1 && level <= kLevels ? static_cast<long>(level - 1) : 0;
        pager->setCurrentPageIndex(start);
        caption(start);
        if (auto b = child(root, "ani_left")) {
            DialogUtil::addClickEvent(b, [weak] {
                if (auto w = weak.lock()) w->turn(-1);
            });
        }
        if (auto b = child(root, "ani_right")) {
            DialogUtil::addClickEvent(b, [weak] {
                if (auto w = weak.lock()) w->turn(1);
            });
        }
    }
    if (auto b = child(root, "btn_rule")) {
        std::weak_ptr<engine::Node> self = shared_from_this();
        DialogUtil::addClickEvent(b, [self] {
            if (auto s = self.lock()) DescriptView::open(s, DescriptCfg::find("ActiveDes"));
        });
    }
}

std::shared_ptr<engine::PageView> ArmyGroupActivity::pager() const {
    return layout_.find<engine::PageView>("pageview_lv");
}

// The pager's index counts from 0 and levels from 1, so index 2 is captioned as level 3.
void ArmyGroupActivity::caption(long page) {
    setText(layout_.root, "text_caption", StringRes::format("lv_welfare", static_cast<int64_t>(page + 1)));
}

void ArmyGroupActivity::turn(int delta) {
    auto p = pager();
    if (!p) return;
    // With five pages the index runs from 0 to 4: a step on from 4 gives 5, a step back from 0
    // gives -1, and both are refused before the pager or the caption changes.
    const long next = p->getCurrentPageIndex() + delta;
    if (next < 0 || next >= static_cast<long>(p->getPageCount())) return;
    p->scrollToPage(next);
    caption(next);
}

void ArmyGroupActivity::showMainTab(int index) {
    showNode(layout_.root, "panel_info", index == 1);
    showNode(layout_.root, "panel_reward", index == 2);
    if (index != 2 || welfareAsked_) return;
    // Set when the requests go out, not when they are answered, so leaving the tab and returning
    // while waiting does not send them twice. The replies may come in either order, as they fill
    // different lists.
    welfareAsked_ = true;
    std::weak_ptr<ArmyGroupActivity> weak = std::static_pointer_cast<ArmyGroupActivity>(shared_from_this());
    Connect::sendMsg(ArmyGroupData::kAction, "showGuildWelfare", Json::object(), [weak](const Json& reply) {
        if (auto w = weak.lock()) w->drawWelfare(reply);
    });
    Connect::sendMsg(ArmyGroupData::kAction, "showGuildActiveRank", Json::object(), [weak](const Json& reply) {
        if (auto w = weak.lock()) w->drawRanking(reply);
    });
}

// The button of the tab on show is disabled and the other enabled. An index other than 1 or 2
// would hide both panels.
void ArmyGroupActivity::showSubTab(int index) {
    const auto& root = layout_.root;
    showNode(root, "panel_record", index == 1);
    showNode(root, "panel_ranking", index == 2);
    Common::setButtonEnabled(child<engine::Widget>(root, "tab_record"), index != 1);
    Common::setButtonEnabled(child<engine::Widget>(root, "tab_ranking"), index != 2);
}

// Rebuilds the record list from the top, so the order of the calls below is the order of the rows:
// the heading for today, the amounts collected or a line saying there are none, the heading for
// the claim, then the claimable amounts or a line saying there are none.
void ArmyGroupActivity::drawWelfare(const Json& record) {
    // A reply without a body leaves the list as it was.
    if (!record.is_object() || record.empty()) return;
    const auto& root = layout_.root;
    auto list = layout_.find<engine::ListView>("listview_record");
    if (!list) return;
    list->removeAllItems();
    // Clones a model, shows it and adds it to the list before returning it, so a call adds a row
    // even where its result is only handed to setText. Null when the model is missing or is not a
    // widget.
    auto copy = [&](const char* name) -> std::shared_ptr<engine::Widget> {
        auto model = layout_.find(name);
        auto w = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
        if (!w) return nullptr;
        w->setVisible(true);
        list->pushBackCustomItem(w);
        return w;
    };
    auto resources = [&](const std::array<const char*, 5>& fields) {
        auto row = copy("panel_res");
        for (int i = 0; i < 5; ++i)
            setText(row, kCells[i], StringTemp::toNumText(static_cast<double>(JsonRecord::getInt(record, fields[i]))));
    };
    auto allZero = [&](const std::array<const char*, 5>& fields) {
        return std::all_of(fields.begin(), fields.end(),
                           [&](const char* f) { return JsonRecord::getInt(record, f) == 0; });
    };
    setText(copy("panel_today_get"), "text", StringRes::text("today_get"));
    if (allZero(kGot)) {
        setText(copy("panel_no_collection"), "text", StringRes::text("no_collection"));
    } else {
        resources(kGot);
    }
    setText(copy("panel_donation"), "text", StringRes::text("welfare_claimable"));
    // One amount is enough for a claim: with welfareOil at 50 and the other four at 0 the accept
    // button and a row of five cells appear. With all five at 0 the collect button and the
    // no-reward line appear instead.
    const bool nothing = allZero(kClaimable);
    showNode(root, "btn_collect", nothing);
    showNode(root, "btn_accept", !nothing);
    if (nothing) {
        setText(copy("panel_no_reward"), "text", StringRes::text("no_reward"));
    } else {
        resources(kClaimable);
    }
}

void ArmyGroupActivity::drawRanking(const Json& reply) {
    auto list = layout_.find<engine::ListView>("listview_ranking");
    auto model = layout_.find("panel_player");
    if (!list || !model) return;
    list->removeAllItems();
    // Passes over anything but a filled object, so a reply without the player's own entry starts
    // the list with the other members.
    auto add = [&](const Json& vo, bool own) {
        if (!vo.is_object() || vo.empty()) return;
        auto row = std::dynamic_pointer_cast<engine::Widget>(model->clone());
        if (!row) return;
        row->setVisible(true);
        showNode(row, "img_own", own);
        const Json& name = JsonRecord::field(vo, "playerName");
        setText(row, "text_rank", std::to_string(JsonRecord::getInt(vo, "rank")));
        // A name that is missing or not a string gives an empty cell; converting it without the
        // test would fail.
        setText(row, "text_name", name.is_string() ? name.get<std::string>() : "");
        setText(row, "text_lv", std::to_string(JsonRecord::getInt(vo, "lv")));
        setText(row, "text_active", std::to_string(JsonRecord::getInt(vo, "dayActive")));
        const int64_t job = JsonRecord::getInt(vo, "job");
        const char* icon = job == ArmyGroupData::kLeader   ? "icon_leader"
                           : job == ArmyGroupData::kDeputy ? "icon_deputy"
                                                           : "icon_soldier";
        if (auto img = child<engine::ImageView>(row, "img_job")) img->loadTexture(ResIconCfg::path(icon));
        // Only the value 2 greys the row's texts; any other value leaves them white.
        const engine::Color3B colour =
            JsonRecord::getInt(vo, "online") == 2 ? CommonColor::Lightgrey : CommonColor::White;
        for (const char* n : {"text_rank", "text_name", "text_lv", "text_active"}) setColour(row, n, colour);
        list->pushBackCustomItem(row);
    };
    // The player's own row goes first, marked by img_own. The others follow in the order of the
    // reply, as nothing here sorts them by rank.
    add(JsonRecord::field(reply, "guildPlayerVO"), true);
    const Json& others = JsonRecord::field(reply, "guildPlayerVOs");
    if (others.is_array()) {
        for (const Json& vo : others) add(vo, false);
    }
}

// Sends no amounts; the reply is read as a full welfare record. If it leaves all five claimable
// amounts at 0, the accept button gives way to the collect button, while an empty reply changes
// nothing.
void ArmyGroupActivity::accept() {
    std::weak_ptr<ArmyGroupActivity> weak = std::static_pointer_cast<ArmyGroupActivity>(shared_from_this());
    Connect::sendMsg(ArmyGroupData::kAction, "getWelfareRes", Json::object(), [weak](const Json& reply) {
        if (auto w = weak.lock()) w->drawWelfare(reply);
    });
}

void ArmyGroupActivity::gather() {
    if (auto main = ArmyGroupMain::current()) {
        main->close();
    } else {
        close();
    }
    // No member is used after the close above, which may have released this window.
    CityView::toField();
}
