/*
 * Shows the player's buffs in a window, one row for each buff the table knows. show() requests the
 * list, stores it sorted in PlayerData and builds the window from there; a timer then redraws the
 * times. Rows refer to the shared list by index and keep a copy of their entry for when the index
 * no longer fits. Whoever replaces the list while a window is open must call repoint() and then
 * redrawTimes(), as afterUse() does.
 */
#include "app/views/buff/BuffInfo.h"

#include <algorithm>
#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/gBuff.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/ViewManager.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

constexpr const char* kTimerKey = "BuffInfo.times";

// The territory-war buff shows this time while it is in force.
constexpr double kInForce = -1;

// The entries of an openBuff reply: the list itself, or a list under "list".
const Json& entriesOf(const Json& reply) {
    static const Json none = Json::array();
    if (reply.is_array()) return reply;
    const auto& list = JsonRecord::field(reply, "list");
    if (list.is_array()) return list;
    engine::log("BuffInfo: the buff list is no list; no buffs shown");
    return none;
}

std::vector<BuffInfoVO> readSorted(const Json& reply) {
    auto list = JsonRecord::readList<BuffInfoVO>(entriesOf(reply));
    BuffInfo::sortBuffs(list);
    return list;
}

// A reference to the player's own list, so assigning to it replaces the entries for every reader,
// open windows included.
std::vector<BuffInfoVO>& buffs() { return PlayerData::getInstanse()->buffInfos; }

engine::NodePtr child(const WidgetPtr& node, const char* name) { return node ? node->seekNodeByName(name) : nullptr; }

}  // namespace

void BuffInfo::sortBuffs(std::vector<BuffInfoVO>& list) {
    // Longest time first, equal times by the lower templateId, full ties in the order of the
    // reply. The in-force mark of -1 sorts below 0: times 0, 300 and -1 become 300, 0, -1.
    std::stable_sort(list.begin(), list.end(), [](const BuffInfoVO& a, const BuffInfoVO& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.templateId < b.templateId;
    });
}

void BuffInfo::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("BuffInfo: show without a parent");
        return;
    }
    // Held weakly, as the parent may be gone by the time the reply comes.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(
        "BuffAction", "openBuff", Json::object(),
        [weakParent](const Json& reply) {
            // Stored before anything else: build() reads this list, and the player's data is
            // brought up to date even when the parent is gone.
            buffs() = readSorted(reply);
            auto parent = weakParent.lock();
            if (!parent) return;
            auto window = create();
            if (!window) return;
            parent->addChild(window);
            ViewManager::OpenView(window);
            NodeTranslator::transUp(window);
        },
        true);
}

std::shared_ptr<BuffInfo> BuffInfo::create() {
    std::shared_ptr<BuffInfo> window(new BuffInfo());
    return window->build() ? window : nullptr;
}

bool BuffInfo::build() {
    if (!buildFrame(kLayout, "buff_info")) return false;
    auto list = list_.lock();
    // Without a list or a row template the window still counts as built; it just has no rows and
    // no timer.
    if (!list || !rowTemplate_) return true;
    const auto& entries = buffs();
    for (size_t i = 0; i < entries.size(); ++i) {
        const BuffInfoVO& entry = entries[i];
        const gBuff::Row* buff = gBuff::find(entry.templateId);
        if (!buff) {
            engine::logf("BuffInfo: buff {} is not in the buff table; no row", entry.templateId);
            continue;
        }
        auto node = CardUtil::cloneRow(rowTemplate_);
        if (!node) break;
        Row row;
        row.buffId = buff->id;
        row.node = node;
        // The index into the shared list, not the row's number. If the second of three buffs is
        // unknown, the two rows hold 0 and 2.
        row.entry = i;
        row.kept = entry;
        CardUtil::changePic(child(node, "icon_item"), buff->icon);
        if (auto box = engine::nodeCast<engine::CheckBox>(child(node, "check_detail"))) box->setSelected(false);
        // The territory-war buff has no details to open, so its check box is hidden and it goes
        // into the list directly; the others are added through expand_.
        if (buff->id == gBuff::kTerritoryWar) {
            if (auto box = child(node, "check_detail")) box->setVisible(false);
            list->pushBackCustomItem(node);
        } else {
            CardUtil::setText(child(node, "text_info"), StringRes::text(buff->desc));
            expand_->pushExpandItem(node);
        }
        rows_.push_back(std::move(row));
        drawPlain(rows_.back());
    }
    // Drawn once by hand, so the times are right before the timer's first tick.
    redrawTimes();
    std::weak_ptr<BuffInfo> weak = std::static_pointer_cast<BuffInfo>(shared_from_this());
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->redrawTimes();
        },
        kRedrawSeconds, kTimerKey);
    return true;
}

// The index is trusted only if it is set, within the list and still names the same buff, because
// the list can be replaced between two draws. Otherwise the row's own copy answers. The result is
// a reference, good only until the list or that copy changes.
const BuffInfoVO& BuffInfo::entryOf(const Row& row) const {
    const auto& list = buffs();
    if (row.entry && *row.entry < list.size() && list[*row.entry].templateId == row.buffId) return list[*row.entry];
    return row.kept;
}

void BuffInfo::drawPlain(const Row& row) {
    if (row.buffId != gBuff::kTerritoryWar) return;
    auto node = row.node.lock();
    const gBuff::Row* buff = gBuff::get(row.buffId);
    if (!node || !buff) return;
    const BuffInfoVO& entry = entryOf(row);
    // An exact comparison works here because -1 is a mark with an exact double value, not a
    // computed time.
    const bool inForce = entry.time == kInForce;
    // The bonus is a fraction: shown in percent, without float noise.
    const double percent =
        inForce ? std::round(JsonRecord::getNumber(entry.extra, "effect") * 100.0 * 1000.0) / 1000.0 : 0.0;
    CardUtil::setText(child(node, "text_info"), StringRes::format(buff->desc, percent));
    if (auto box = child(node, "icon_time")) box->setVisible(true);
    CardUtil::setText(child(node, "text_time"), StringRes::text(inForce ? "earawar_32" : "earawar_31"));
}

void BuffInfo::redrawTimes() {
    for (const Row& row : rows_) {
        // Its time is a mark and not a duration, so drawPlain() writes its texts instead.
        if (row.buffId == gBuff::kTerritoryWar) continue;
        auto node = row.node.lock();
        if (!node) continue;
        // Only reads the entry's time and counts nothing down itself. At 0 or below the time box
        // is hidden.
        const double time = entryOf(row).time;
        auto box = child(node, "icon_time");
        if (box) box->setVisible(time > 0);
        if (time > 0) CardUtil::setText(child(node, "text_time"), StringTemp::toTime2(time));
    }
}

// Finds each row's buff again in a replaced list, where new times may have changed the order. Rows
// are neither added nor removed, so a buff that is new in the list gets no row in this window.
void BuffInfo::repoint() {
    const auto& list = buffs();
    for (Row& row : rows_) {
        auto it =
            std::find_if(list.begin(), list.end(), [&row](const BuffInfoVO& e) { return e.templateId == row.buffId; });
        if (it == list.end()) {
            // With no index, entryOf() falls back to the kept copy, and the row goes on showing
            // its last known entry.
            row.entry.reset();
            continue;
        }
        row.entry = static_cast<size_t>(it - list.begin());
        row.kept = *it;
        drawPlain(row);
    }
}

const BuffInfo::Row* BuffInfo::rowOfNode(const engine::Widget* node) const {
    for (const Row& row : rows_) {
        if (row.node.lock().get() == node) return &row;
    }
    return nullptr;
}

std::shared_ptr<engine::Widget> BuffInfo::rowOf(int buffId) const {
    for (const Row& row : rows_) {
        if (row.buffId == buffId) return row.node.lock();
    }
    return nullptr;
}

std::vector<int> BuffInfo::rowBuffs() const {
    std::vector<int> out;
    auto list = list_.lock();
    if (!list) return out;
    // Walks the list widget and not rows_, so the ids come in the order on screen; items that
    // belong to no row are left out.
    for (const auto& item : list->getItems()) {
        for (const Row& row : rows_) {
            if (row.node.lock() == item) out.push_back(row.buffId);
        }
    }
    return out;
}

const std::vector<int>* BuffInfo::itemsOf(const engine::Widget* node) const {
    const Row* row = rowOfNode(node);
    const gBuff::Row* buff = row ? gBuff::get(row->buffId) : nullptr;
    return buff ? &buff->items : nullptr;
}

BuffItemPanel::OwnedFn BuffInfo::ownedFor(const engine::Widget* node) const {
    const Row* row = rowOfNode(node);
    // The counts of the moment the panel opens, from the buff's own entry.
    Json owned = row ? JsonRecord::field(entryOf(*row).extra, "buffItemsVOs") : Json();
    // The function owns its copy of the counts, so it still works after the shared list is
    // replaced. The first entry with the item's templateId decides; with none, or no array at all,
    // a default Owned is returned.
    return [owned = std::move(owned)](int itemId) {
        BuffItemPanel::Owned held;
        if (!owned.is_array()) return held;
        for (const auto& e : owned) {
            if (JsonRecord::getInt(e, "templateId") != itemId) continue;
            held.count = JsonRecord::getInt(e, "count");
            held.entryId = JsonRecord::getInt(e, "id");
            break;
        }
        return held;
    };
}

void BuffInfo::afterUse(const std::string& itemName) {
    std::weak_ptr<BuffInfo> weak = std::static_pointer_cast<BuffInfo>(shared_from_this());
    Connect::sendMsg(
        "BuffAction", "openBuff", Json::object(),
        [weak, itemName](const Json& reply) {
            auto self = weak.lock();
            // A buff the new list lacks keeps its entry as it stands now.
            if (self) {
                // Must run before the assignment below: the indices still fit the old list here,
                // and afterwards they could point at other buffs.
                for (Row& row : self->rows_) row.kept = self->entryOf(row);
            }
            // Done with or without the window, since the list belongs to the player; the redraw
            // and the prompt need the window.
            buffs() = readSorted(reply);
            if (!self) return;
            self->repoint();
            self->redrawTimes();
            FlyWordPrompt::prompt(StringRes::format("use_success", itemName));
        },
        true);
}

void BuffInfo::onExit() {
    unschedule(kTimerKey);
    // There may be no world scene, in which case the refresh is skipped.
    if (auto city = WorldScene::current()) {
        city->freshQuick();
        city->getGametips();
    }
    engine::Layer::onExit();
}
