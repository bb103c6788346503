/*
 * Fetches the log from the server page by page and turns its rows into clones of a hidden model
 * row. show() mounts the window, build() prepares the layout and load() requests page nowPage_;
 * the reply goes to drawPage(), which appends to the list. When the reply says that more follows,
 * drawPage() also appends a "more" row, whose tap removes that row and goes through more() back to
 * load(). slid_ separates the first page, which brings the window in or closes it on failure, from
 * later ones. The callbacks hold weak pointers, so a reply or tap that outlives the window does
 * nothing.
 */
#include "app/views/armygroup/ArmyGroupLog.h"

#include <string>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

std::shared_ptr<engine::Text> textOf(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name)) : nullptr;
}

void white(const std::shared_ptr<engine::Text>& t) {
    if (t) t->setTextColor(engine::Color4B{CommonColor::White.r, CommonColor::White.g, CommonColor::White.b, 255});
}

}  // namespace

// The text key is built from the type number, so type 6 reads "army_group_log_6". The two kinds of
// missing text differ for drawPage(): nullopt drops the row, while the empty string of an unknown
// type still yields a row.
std::optional<std::string> ArmyGroupLog::eventText(const Json& row) {
    const int64_t type = getInt(row, "type");
    const std::string key = "army_group_log_" + std::to_string(type);
    switch (type) {
        case 1:
            return StringRes::format(key, getText(row, "joinName"));
        case 2:
            return StringRes::format(key, getText(row, "outName"));
        case 3:
            return StringRes::format(key, getText(row, "kickName"));
        case 4:
            return StringRes::format(key, getText(row, "upName"));
        case 5:
            return StringRes::format(key, getText(row, "downName"));
        case 6: {
            const gGuildtech::Row* tech = gGuildtech::get(static_cast<int>(getInt(row, "techId")));
            if (!tech) return std::nullopt;
            return StringRes::format(key, tech->name, getInt(row, "techlv"));
        }
        case 7: {
            // The brackets belong to the argument, not to the text resource: a guild "Wolves" is
            // passed as "(Wolves)", and a player without a guild gives an empty argument instead
            // of an empty pair of brackets.
            const std::string guild = getText(row, "armyGuild");
            return StringRes::format(key, getText(row, "guildPlayerName"), getText(row, "armyName"),
                                     guild.empty() ? std::string() : "(" + guild + ")",
                                     StringTemp::toNumText(JsonRecord::getNumber(row, "robCount")));
        }
        case 8: {
            // One key, built from charId and missionId, serves both the stage table and the reward
            // table. The text needs a name from each, so a miss in either one gives nullopt.
            const std::string stage =
                gGuildFb::key(static_cast<int>(getInt(row, "charId")), static_cast<int>(getInt(row, "missionId")));
            const gGuildFb::Row* fb = gGuildFb::get(stage);
            const gGuildFbReward::Row* box = gGuildFbReward::get(stage);
            if (!fb || !box) return std::nullopt;
            return StringRes::format(key, getText(row, "guildPlayerName"), fb->fbname, getInt(row, "addGuildExp"),
                                     box->boxname);
        }
        default:
            return std::string();
    }
}

std::shared_ptr<ArmyGroupLog> ArmyGroupLog::show(const engine::NodePtr& parent) {
    std::shared_ptr<ArmyGroupLog> window(new ArmyGroupLog());
    window->setName("ArmyGroupLog");
    // layout_ is handed to mount() and build() looks its nodes up there, so mounting has to come
    // first; when it fails, no window is returned and nothing is requested.
    if (!ArmyGroupPopup::mount(window, window->layout_, kLayout, parent)) return nullptr;
    window->build();
    // Below the screen and untouchable until the first page arrives.
    NodeTranslator::transUpBefore(window);
    window->load();
    return window;
}

void ArmyGroupLog::build() {
    if (auto t = textOf(layout_.root, "text_title")) t->setString(StringRes::text("army_group_log"));
    // These two are templates. They stay hidden in the layout, and drawPage() makes each clone
    // visible before adding it to the list.
    for (const char* model : {"panel_row", "panel_more"}) {
        if (auto m = layout_.find(model)) m->setVisible(false);
    }
    // The click callback is stored on a button inside this window, so a strong pointer in it would
    // let the window keep itself alive.
    std::weak_ptr<ArmyGroupLog> weak = std::static_pointer_cast<ArmyGroupLog>(shared_from_this());
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
}

void ArmyGroupLog::load() {
    std::weak_ptr<ArmyGroupLog> weak = std::static_pointer_cast<ArmyGroupLog>(shared_from_this());
    Connect::sendMsg(
        "GuildAction", "openGuildInfo", Json{{"nowPage", nowPage_}, {"type", kArmyGroupLog}},
        [weak](const Json& reply) {
            auto w = weak.lock();
            // The parent check covers a window that was removed while something still holds a
            // pointer to it. The page is drawn before the slide begins, so the window comes in
            // already filled.
            if (!w || !w->getParent()) return;
            w->drawPage(reply);
            if (!w->slid_) {
                w->slid_ = true;
                NodeTranslator::transUpBegin(w);
            }
        },
        true,
        [weak](int code) {
            auto w = weak.lock();
            // Once the first page has been shown, a failed request for a later page leaves the
            // window and its rows in place.
            if (!w || w->slid_) return;
            // The window never came in: it goes, and its touch block with it.
            engine::logf("ArmyGroupLog: the first page failed ({}); the window closes", code);
            w->removeFromParent();
        });
}

void ArmyGroupLog::drawPage(const Json& reply) {
    auto list = layout_.find<engine::ListView>("list_log");
    auto model = layout_.find("panel_row");
    if (!list || !model) return;
    const Json& rows = JsonRecord::field(reply, "data");
    // A reply without a row array adds no log rows, but hasNext below is still honoured.
    if (rows.is_array()) {
        for (const Json& r : rows) {
            if (!r.is_object()) continue;
            const auto text = eventText(r);
            if (!text) {
                engine::logf("ArmyGroupLog: a row of type {} names no table row; skipped", getInt(r, "type"));
                continue;
            }
            auto row = std::dynamic_pointer_cast<engine::Widget>(model->clone());
            if (!row) continue;
            row->setVisible(true);
            const int64_t type = getInt(r, "type");
            auto time = textOf(row, "text_time");
            auto event = textOf(row, "text_event");
            if (time) time->setString(StringTemp::serverTimetoDate(JsonRecord::getNumber(r, "recordTime")));
            // For a type outside 1 to 8 the label keeps the text of the model row, since
            // eventText() has none to offer.
            if (type >= 1 && type <= 8 && event) event->setString(*text);
            // Types 7 and 8 are left out here, so plunder and dungeon rows keep the colours set in
            // the layout.
            if (type >= 1 && type <= 6) {
                white(time);
                white(event);
            }
            list->pushBackCustomItem(row);
        }
    }
    // A missing flag counts as false and makes this the last page.
    if (!JsonRecord::getBool(reply, "hasNext", false)) return;
    auto moreModel = layout_.find("panel_more");
    auto moreRow = moreModel ? std::dynamic_pointer_cast<engine::Widget>(moreModel->clone()) : nullptr;
    if (!moreRow) return;
    moreRow->setVisible(true);
    if (auto t = textOf(moreRow, "text_more")) t->setString(StringRes::text("agfb_log_more"));
    std::weak_ptr<ArmyGroupLog> weak = std::static_pointer_cast<ArmyGroupLog>(shared_from_this());
    // The row is going to store this callback itself; a strong pointer to the row would form a
    // cycle and keep it alive after its removal.
    std::weak_ptr<engine::Widget> weakRow = moreRow;
    DialogUtil::addClickEvent(moreRow, [weak, weakRow] {
        auto w = weak.lock();
        auto row = weakRow.lock();
        if (!w || !row) return;
        if (auto list = w->layout_.find<engine::ListView>("list_log")) {
            // removeItem() takes an index, so the row is looked up at the moment of the tap: after
            // a first page of 20 drawn rows it is found at index 20. The loop must stop after the
            // removal, because items refers to the list that has just changed.
            const auto& items = list->getItems();
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i] == row) {
                    list->removeItem(static_cast<long>(i));
                    break;
                }
            }
        }
        w->more();
    });
    list->pushBackCustomItem(moreRow);
}

void ArmyGroupLog::more() {
    // The counter starts at 1 for the request made by show(), so the first tap asks for page 2. It
    // has to be raised before load(), which reads it.
    ++nowPage_;
    load();
}

void ArmyGroupLog::close() {
    // A second tap during the slide-out would otherwise start another one, as the window stays
    // attached until the callback below removes it.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> node = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [node] {
        if (auto n = node.lock()) n->removeFromParent();
    });
}
