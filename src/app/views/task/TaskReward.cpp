/*
 * Builds the card that shows what a task, a daily task or a daily chest pays, and attaches it to a
 * parent node. Each entry point finds the table row by an id in the server record, turns the
 * rewards into cells and passes them with a description and a progress line to one shared builder.
 * That builder loads the layout, starts the opening animation, fills the slots and wires the tap
 * that closes the card. If the table row or the layout is missing, the result is null and nothing
 * is attached.
 */
#include "app/views/task/TaskReward.h"

#include <memory>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gDailyReward.h"
#include "app/data/gDailyTask.h"
#include "app/data/gItem.h"
#include "app/data/gTask.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/CardUtil.h"
#include "app/views/task/TaskCommon.h"
#include "app/views/task/TaskInfo.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;

namespace {

using TaskCommon::texts;

// Returns 0 for an id outside the accepted range. The check is made on 64 bits, so 5000000000
// becomes 0 and not a wrapped number that could match another row.
int idOf(const Json& record, const char* key) {
    const int64_t id = JsonRecord::getInt(record, key);
    return id > 0 && id < 1000000000 ? static_cast<int>(id) : 0;
}

// An item without a table row still takes a cell, with an empty icon and name but its amount.
// withGuildcap is false for single tasks and true for chests.
std::vector<TaskReward::Cell> dailyCells(const gDailyTask::Reward& reward, bool withGuildcap) {
    std::vector<TaskReward::Cell> out;
    for (const auto& shown : gDailyTask::shownRewards(reward, withGuildcap)) {
        if (shown.kind == "item") {
            const gItem::Row* item = gItem::get(shown.itemId);
            out.push_back({item ? item->icon : std::string(), item ? StringRes::text(item->name) : std::string(),
                           shown.amount});
        } else {
            out.push_back(TaskReward::numberCell(shown.kind, shown.amount));
        }
    }
    return out;
}

// Shared by the animation callback and the tap handler, which both run after build has returned.
// Each flag goes from false to true once and never back.
struct PanelState {
    bool popped = false;
    bool closing = false;
};

// Returns the root already attached to the parent, so callers may ignore the result. The cells are
// taken by value because the list may be cut short here.
NodePtr build(const NodePtr& parent, const std::string& desc, const std::string& progress,
              std::vector<TaskReward::Cell> cells) {
    if (!parent) return nullptr;
    auto layout = engine::LayoutLoader::load(TaskReward::kLayout);
    auto card = layout.find("Image_1");
    if (!layout.root || !card) {
        engine::logf("TaskReward: no layout {}", TaskReward::kLayout);
        return nullptr;
    }
    layout.root->setName(TaskReward::kName);
    parent->addChild(layout.root, 20);
    auto state = std::make_shared<PanelState>();
    NodeTranslator::transZoomOut(card, [state] { state->popped = true; });
    CardUtil::setText(layout, "Text_1", StringRes::text("task_reward_title"));
    CardUtil::setText(layout, "Text_2", desc);
    CardUtil::setText(layout, "Text_3", progress);
    std::vector<NodePtr> slots = {layout.find("Panel_1"), layout.find("Panel_2")};
    // All slots start hidden and only filled ones are shown again, so a single reward leaves no
    // empty second panel.
    for (auto& s : slots) {
        if (s) s->setVisible(false);
    }
    if (cells.size() > static_cast<size_t>(TaskReward::kCells)) {
        engine::logf("TaskReward: {} rewards; the card shows the first {}", cells.size(), TaskReward::kCells);
        cells.resize(TaskReward::kCells);
    }
    if (cells.size() > 2) {
        // Two more cells one row below the first two; the card grows by a row
        // and everything on it moves up, so the copies stand where the first
        // two stood.
        for (size_t i = 0; i < 2; ++i) {
            if (!slots[i]) continue;
            if (auto copy = CardUtil::cloneRow(slots[i])) {
                // With a slot at height 100 and a row height of 40, the copy is placed at 60. The
                // shift below then lifts the slot to 140 and the copy to 100, where the slot used
                // to be.
                copy->setPosition(slots[i]->getPosition() - engine::Vec2(0, TaskReward::kRowHeight));
                copy->setVisible(false);
                // The copy must be a child of the card before the shift below, or it would stay a
                // row too low. It remains hidden until a cell fills it, so three rewards leave the
                // fourth slot unseen.
                card->addChild(copy);
                slots.push_back(copy);
            }
        }
        const engine::Size size = card->getContentSize();
        card->setContentSize(engine::Size(size.width, size.height + TaskReward::kRowHeight));
        for (const auto& child : card->getChildren()) {
            child->setPosition(child->getPosition() + engine::Vec2(0, TaskReward::kRowHeight));
        }
    }
    // Cells and slots are paired by index, and the loop ends with the shorter of the two. If the
    // layout lacks a panel, its reward is left out; the others don't move up.
    for (size_t i = 0; i < cells.size() && i < slots.size(); ++i) {
        const NodePtr& cell = slots[i];
        if (!cell) continue;
        // Without an icon path the picture from the layout is left as it is.
        if (!cells[i].icon.empty()) CardUtil::changePic(cell->seekNodeByName("icon"), cells[i].icon);
        CardUtil::setText(cell->seekNodeByName("text_name"), cells[i].name);
        CardUtil::setText(cell->seekNodeByName("text_count"), std::to_string(cells[i].count));
        cell->setVisible(true);
    }
    // The handler is stored on the root itself, so strong pointers to the root or the card would
    // keep the whole panel alive after its removal.
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    std::weak_ptr<engine::Node> weakCard = card;
    DialogUtil::addClickEvent2(layout.root, [weakRoot, weakCard, state] {
        // Taps are ignored until the opening animation has ended, and again once closing has
        // begun. A quick double tap therefore starts only one closing animation.
        if (!state->popped || state->closing) return;
        state->closing = true;
        auto c = weakCard.lock();
        auto remove = [weakRoot] {
            if (auto r = weakRoot.lock()) r->removeFromParent();
        };
        // If the card is already gone there is nothing to animate, and the root is removed at
        // once. Otherwise it is removed when the animation ends.
        if (!c) return remove();
        NodeTranslator::transZoomOut(c, remove);
    });
    return layout.root;
}

}  // namespace

TaskReward::Cell TaskReward::numberCell(const std::string& key, long long amount) {
    // Only the icon file uses the longer name; the label is still looked up with the original key
    // "titan".
    const std::string iconKey = key == "titan" ? "titanium" : key;
    return {ResIconCfg::path(iconKey), StringRes::text(gTask::rewardLabelKey(key)), amount};
}

NodePtr TaskReward::show(const NodePtr& parent, const Json& taskVo) {
    const gTask::Row* row = gTask::get(idOf(taskVo, "taskId"));
    if (!row) {
        engine::logf("TaskReward: task {} is not in the task table", JsonRecord::getInt(taskVo, "taskId"));
        return nullptr;
    }
    const int64_t state = JsonRecord::getInt(taskVo, "state");
    std::vector<Cell> cells;
    // Tanks take their icon and name from the unit table, and an unknown unit leaves both empty.
    // Every other kind goes through numberCell.
    for (const auto& shown : gTask::shownRewards(row->reward)) {
        if (shown.kind == "tank") {
            const Tank::Row* unit = Tank::get(shown.unitId);
            cells.push_back({unit ? unit->icon : std::string(), unit ? Tank::nameText(*unit, texts()) : std::string(),
                             shown.amount});
        } else {
            cells.push_back(numberCell(shown.kind, shown.amount));
        }
    }
    return build(parent, gTask::description(*row, texts()),
                 gTask::progress(*row, static_cast<int>(state), TaskInfo::currentProduce(taskVo), texts()),
                 std::move(cells));
}

NodePtr TaskReward::showDaily(const NodePtr& parent, const Json& vo) {
    const gDailyTask::Row* row = gDailyTask::get(idOf(vo, "id"));
    if (!row) {
        engine::logf("TaskReward: daily task {} is not in the daily task table", JsonRecord::getInt(vo, "id"));
        return nullptr;
    }
    // Any state but 0 shows the finished text. An unfinished task shows its count, for example
    // 3/5, after the "task_jindu" text.
    const std::string progress = JsonRecord::getInt(vo, "state") != 0
                                     ? StringRes::text("task_over")
                                     : StringRes::text("task_jindu") + std::to_string(JsonRecord::getInt(vo, "count")) +
                                           "/" + std::to_string(JsonRecord::getInt(vo, "allCount"));
    return build(parent, StringRes::text(row->desc), progress, dailyCells(row->reward, false));
}

NodePtr TaskReward::showBigDaily(const NodePtr& parent, const Json& record) {
    const gDailyReward::Row* row = gDailyReward::get(idOf(record, "rewardId"));
    if (!row) {
        engine::logf("TaskReward: daily chest {} is not in the chest table", JsonRecord::getInt(record, "rewardId"));
        return nullptr;
    }
    // A chest record keeps its progress in rewardCount, where a daily task uses count.
    const std::string progress = JsonRecord::getInt(record, "state") != 0
                                     ? StringRes::text("task_finish")
                                     : StringRes::text("task_jindu") +
                                           std::to_string(JsonRecord::getInt(record, "rewardCount")) + "/" +
                                           std::to_string(JsonRecord::getInt(record, "allCount"));
    return build(parent, StringRes::text(row->desc), progress, dailyCells(row->reward, true));
}
