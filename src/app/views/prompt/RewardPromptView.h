#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/util/StringUtil.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/kit/RewardDisplay.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace parts {
struct Row;
}

// The reward, record and detail dialogs of the modal-dialog set. All but the
// quality multi-select open like the other dialogs: they close the current
// dialog and stand at layer order 900 unless given another. The search box
// and the material card are then the current dialog; the reward lists, the
// draw history and the reward grid are not, so later dialogs open above them,
// and they remove themselves when the player is done.
class RewardPromptView {
public:
    using Fn = PromptView::Fn;
    static constexpr int kDialogZOrder = PromptView::kDialogZOrder;

    static constexpr const char* kReformLayout = "csd/public/ReformLayer.csb";
    static constexpr const char* kSearchLayout = "csd/friend/layer_friend_search.csb";
    static constexpr const char* kPartInfoLayout = "csd/accessory/accessory/layer_accessory_part_info.csb";
    static constexpr const char* kRewardLayout = "csd/common/layer_popout_item_desc_confirm.csb";
    static constexpr const char* kRecordLayout = "csd/common/layer_popout_item_coin.csb";
    static constexpr const char* kGridLayout =
        "csd/mainmap_left/activity_announcement/activity_common/layer_monthly_super.csb";

    // The quality multi-select: one row a name (rows "Panel_quality_1", ...),
    // each toggled by a tap; the OK function gets the indexes selected
    // (counted from 1) and returns true to close. It does not touch the
    // current dialog.
    using ReformFn = std::function<bool(const std::set<int>& selected)>;
    static void reform(const std::vector<std::string>& names, ReformFn okFn);

    // The name search box; the function gets the text as typed.
    static void research(std::function<void(const std::string& text)> searchFn, int zOrder = kDialogZOrder);

    // The card of a part material and where it is found (source 1: the supply line; else events).
    static void partInfo(const parts::Row& part, int source, int zOrder = kDialogZOrder);

    // Reward lists. Rows are the server's records: for reward {rewardId (a
    // part), rewardCount, supplies}, for the forum {templateId (an item),
    // count, credit}; rows naming nothing known are left out (logged). Mode 2:
    // a tall list without the OK button that closes on a tap; otherwise (1 or
    // absent) the list and the OK button. The closing function runs once the
    // dialog has gone.
    static void reward(std::string_view title, std::optional<int> mode, const engine::Json& rows, Fn closeFn = {},
                       int zOrder = kDialogZOrder);
    static void reward4MilitaryForum(std::string_view title, std::optional<int> mode, const engine::Json& rows,
                                     Fn closeFn = {}, int zOrder = kDialogZOrder);

    // The draw history of a new-year event (kind 1 blessing, 2 treasure): the
    // rows {c, g} in draw order.
    static void rewardRecord(int kind, const engine::Json& rows, int zOrder = kDialogZOrder);

    // The reward grid, two cells a row, of the gifts (rewardVO {baseId, type,
    // num}) that have a display record; general cards on their own template.
    static void showRewards(std::string_view title, const engine::Json& gifts, Fn closeFn = {},
                            int zOrder = kDialogZOrder);
    // Fills one cell (the "icon" node of a cell template) from its record.
    static void setRewardInfo(const engine::NodePtr& cell, const StringUtil::RewardDisplayInfo& info);
};
