/*
 * Shows the player how near each source of combat power is to its full share, with advice and a go
 * button per source. The window is built first with its content hidden, then a request goes to the
 * server. The reply passes through dodata, which turns it into rows using the player's buildings
 * and army group at that moment, and then through Fresh, which unhides the content and draws the
 * stored rows. dodata must run before Fresh, since Fresh reads nothing but the stored reply and
 * rows. Go buttons hand their row's code to the task window's jump router.
 */
#include "app/views/task/ForceUpgrade.h"

#include <algorithm>
#include <cstdio>

#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/data/BuildingId.h"
#include "app/data/Tank.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/task/TaskCommon.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;

namespace {

const engine::Color3B kOrange{255, 165, 0};

using TaskCommon::enterable;

// A guildId of 0 means no army group. The instance is checked first, so without player data the
// answer is simply false.
bool inArmyGroup() { return PlayerData::hasInstance() && PlayerData::getInstanse()->basic().guildId != 0; }

std::string num(const Json& reply, const char* key) { return std::to_string(JsonRecord::getInt(reply, key)); }

std::string t(const char* key) { return StringRes::text(key); }

// One pop-up line per line of the text, the first in orange.
RichDescript descriptOf(const std::string& text) {
    RichDescript d;
    for (const auto& piece : StringTemp::Split(text, "\n")) {
        RichLine line;
        RichRun run;
        run.str = piece;
        run.size = 22;
        // The line is pushed at the end of the loop body, so d.lines is empty for the first piece
        // alone and later lines keep the default colour.
        if (d.lines.empty()) run.color = kOrange;
        line.runs.push_back(run);
        d.lines.push_back(line);
    }
    return d;
}

}  // namespace

// A share of 0.1234 gives "12.34%"; 1.25 gives "100.00%" when capped and "125.00%" when not. There
// is no lower bound, so a negative share keeps its minus sign. snprintf cuts text longer than the
// buffer instead of writing past it.
std::string ForceUpgrade::percentText(double share, bool capped) {
    double p = share * 100;
    if (capped) p = std::min(p, 100.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", p);
    return buf;
}

// Reads the gates (science centre, parts factory, army group) once, then pushes the rows in the
// order they appear on screen. A closed gate turns the row's button off but does not drop the row.
std::vector<ForceUpgrade::Row> ForceUpgrade::rowsOf(const Json& reply) {
    auto share = [&](const char* key) { return JsonRecord::getNumber(reply, key); };
    const bool science = enterable(BuildingId::ScienceCentre);
    const bool parts = enterable(BuildingId::PartsFactory);
    const bool group = inArmyGroup();
    // The default of -1 stands for "no war unit": it selects the Fightingforce_34 advice and turns
    // off the last two rows' buttons.
    const int64_t unit = JsonRecord::getInt(reply, "bestWarUnit", -1);
    // The range check comes before the cast, so a large 64-bit id cannot be cut down to some other
    // unit's id. An id outside the range or without a table row leaves the icon and the name
    // empty.
    const Tank::Row* unitRow = unit >= 0 && unit < 1000000000 ? Tank::get(static_cast<int>(unit)) : nullptr;
    const std::string unitName = unitRow ? Tank::nameText(*unitRow, TaskCommon::texts()) : std::string();
    // The closed text wins over the share. For the science row, a closed building gives
    // Fightingforce_14, an open one at 0.6 gives Fightingforce_12, and at 1 or more
    // Fightingforce_13.
    auto byShare = [&](bool open, const char* closed, double s, const char* full, const char* more) {
        return !open ? t(closed) : s >= 1 ? t(full) : t(more);
    };
    std::vector<Row> rows;
    rows.push_back({"res/pic/common/item/icon_item68.png", t("Fightingforce_4"), t("Fightingforce_5"),
                    share("commandPct"), t("Fightingforce_6") + ":" + num(reply, "commandBook"), 3, true});
    rows.push_back({"res/pic/common/item/icon_item78.png", t("Fightingforce_7"), t("Fightingforce_8"),
                    share("skillPct"), t("Fightingforce_9") + ":" + num(reply, "medal"), 21, true});
    rows.push_back({"res/pic/upgrade/icon/icon_research_center.png", t("Fightingforce_10"), t("Fightingforce_11"),
                    share("techPct"),
                    byShare(science, "Fightingforce_14", share("techPct"), "Fightingforce_13", "Fightingforce_12"),
                    20, science});
    // In a group the advice ends in progress against kDonationTarget, so a donation of 5 reads
    // "5/30". Without a group the text is Fightingforce_17 and the button is off.
    rows.push_back({"res/pic/upgrade/icon/icon_armygroup.png", t("Fightingforce_15"), t("Fightingforce_16"),
                    share("gtechPct"),
                    group ? t("Fightingforce_18") + ":" + num(reply, "donation") + "/" + std::to_string(kDonationTarget)
                          : t("Fightingforce_17"),
                    12, group});
    rows.push_back({"res/pic/accessory/warehouse/material/icon_accessoryFragment_toolbox.png", t("Fightingforce_19"),
                    t("Fightingforce_20"), share("strengthenPct"),
                    byShare(parts, "Fightingforce_21", share("strengthenPct"), "Fightingforce_23", "Fightingforce_22"),
                    7, parts});
    rows.push_back({"res/pic/accessory/warehouse/material/icon_accessoryFragment_drill.png", t("Fightingforce_24"),
                    t("Fightingforce_25"), share("reformPct"),
                    byShare(parts, "Fightingforce_26", share("reformPct"), "Fightingforce_28", "Fightingforce_27"), 7,
                    parts});
    // Unlike the two parts rows above, this one shows its betterParts count even while the factory
    // is closed; the gate affects just the button.
    rows.push_back({"res/pic/accessory/warehouse/material/icon_accessoryFragment_universal.png", t("Fightingforce_29"),
                    t("Fightingforce_30"), share("partsPct"), t("Fightingforce_31") + ":" + num(reply, "betterParts"),
                    7, parts});
    rows.push_back({unit >= 0 && unitRow ? unitRow->icon : std::string(), t("Fightingforce_32"), t("Fightingforce_33"),
                    share("warUnitPct"), unit < 0 ? t("Fightingforce_34") : t("Fightingforce_35") + ":" + unitName, 5,
                    unit >= 0});
    // Uses get instead of text because the string is a template to be filled with gapNum. If the
    // key has no text, the advice stays empty and nothing is formatted.
    const auto gap = StringRes::get("Fightingforce_38");
    rows.push_back({"res/pic/upgrade/icon/icon_tank_factory.png", t("Fightingforce_36"), t("Fightingforce_37"),
                    share("maxNumPct"),
                    gap ? TextTemplate::format(*gap, {JsonRecord::getInt(reply, "gapNum")}) : std::string(), 5,
                    unit >= 0});
    return rows;
}

// The object is held by a shared_ptr before build runs, because build takes a weak reference to
// it. build also comes before the request, since Fresh gives up when the content layout is not
// loaded.
NodePtr ForceUpgrade::create() {
    std::shared_ptr<ForceUpgrade> view(new ForceUpgrade());
    view->build();
    std::weak_ptr<ForceUpgrade> weak = view;
    // The reply may come after the player has closed the window. The callback therefore holds a
    // weak pointer and does nothing once the window is gone.
    Connect::sendMsg("PlayerAction", "getCombatInfo", Json(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->dodata(reply);
        self->Fresh();
    });
    ViewManager::OpenView(view);
    return view;
}

void ForceUpgrade::build() {
    setName(kName);
    frame_ = engine::LayoutLoader::load(kFrameLayout);
    if (frame_.root) addChild(frame_.root);
    CardUtil::setText(frame_, "text_title", StringRes::text("Fightingforce_1"));
    std::weak_ptr<engine::Node> weak = ptr();
    if (auto close = frame_.find("btn_close")) {
        // The button lives inside the window, so capturing a shared pointer here would make the
        // window keep itself alive.
        DialogUtil::onTouchEnded(close, [weak] {
            if (auto self = weak.lock()) self->removeFromParent();
        });
    }
    content_ = engine::LayoutLoader::load(kLayout);
    // The frame with its title and close button is already in place, so a window without content
    // can still be closed. Fresh tests the same root and returns early.
    if (!content_.root) {
        engine::logf("ForceUpgrade: no layout {}", kLayout);
        return;
    }
    addChild(content_.root);
    // Empty until the reply: only the title and the close button.
    for (const char* name : {"img_head", "text_power", "text_total_title", "img_total_back", "loadingbar_total",
                             "text_total_pct", "listview_rows"}) {
        // Fresh shows the same seven names again. Keep both lists equal, or a node hidden here
        // stays hidden after the reply.
        CardUtil::setVisible(content_, name, false);
    }
}

// The gates are evaluated here and stored in the rows. Calling Fresh again later redraws them
// without looking at the player state anew.
void ForceUpgrade::dodata(const Json& reply) {
    reply_ = reply;
    rows_ = rowsOf(reply);
}

void ForceUpgrade::Fresh() {
    if (!content_.root) return;
    for (const char* name : {"img_head", "text_power", "text_total_title", "img_total_back", "loadingbar_total",
                             "text_total_pct", "listview_rows"}) {
        CardUtil::setVisible(content_, name, true);
    }
    // The power is written twice, as the exact number and, in brackets, in the form toNumText
    // gives.
    const int64_t combat = JsonRecord::getInt(reply_, "combat");
    CardUtil::setText(content_, "text_power",
                      StringRes::text("Fightingforce_2") + ":" + std::to_string(combat) + "(" +
                          StringTemp::toNumText(static_cast<double>(combat)) + ")");
    CardUtil::setText(content_, "text_total_title", StringRes::text("Fightingforce_3"));
    const double total = JsonRecord::getNumber(reply_, "maxPct");
    if (auto bar = content_.find<engine::LoadingBar>("loadingbar_total")) {
        // The bar is held to 0..100 while the text below is not capped: a maxPct of 1.2 fills the
        // bar and reads "120.00%".
        bar->setPercent(static_cast<float>(std::clamp(total * 100, 0.0, 100.0)));
    }
    CardUtil::setText(content_, "text_total_pct", percentText(total, false));
    auto list = content_.find<engine::ListView>("listview_rows");
    auto tmpl = content_.find("panel_row");
    if (!list || !tmpl) return;
    // Clearing first lets Fresh run again for a new reply without doubling the rows.
    list->removeAllItems();
    std::weak_ptr<engine::Node> weak = ptr();
    for (const Row& r : rows_) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) continue;
        row->setVisible(true);
        auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName("img_icon"));
        if (icon) {
            icon->setVisible(!r.icon.empty());
            if (!r.icon.empty()) {
                icon->loadTexture(r.icon);
                // Copied because the click comes later, when dodata may have replaced rows_ and r
                // would refer to a destroyed row.
                const std::string description = r.description;
                DialogUtil::addClickEvent(icon, [weak, description] {
                    if (auto self = weak.lock()) DescriptView::open(self, descriptOf(description));
                });
            }
        }
        CardUtil::setText(row->seekNodeByName("text_title"), r.title);
        // The upper cap applies to bar and text alike, the floor of 0 to the bar alone. A share of
        // 1.3 shows a full bar and "100.00%".
        const double p = std::min(r.share * 100, 100.0);
        if (auto bar = engine::nodeCast<engine::LoadingBar>(row->seekNodeByName("loadingbar_pct"))) {
            bar->setPercent(static_cast<float>(std::max(p, 0.0)));
        }
        CardUtil::setText(row->seekNodeByName("text_pct"), percentText(r.share, true));
        CardUtil::setText(row->seekNodeByName("text_advice"), r.advice);
        if (auto go = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_go"))) {
            go->setTitleText(StringRes::text("task_btn_go"));
            Common::setButtonEnabled(go, r.on);
            const int code = r.code;
            // The code becomes a jump text without an argument, for example 7 becomes "7". The
            // empty jumptip means a refused jump shows no toast. The guide does not close itself
            // here, whatever the router answers.
            DialogUtil::onTouchEnded(go, [code] { TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{std::to_string(code), ""}); });
        }
        list->pushBackCustomItem(row);
    }
}
