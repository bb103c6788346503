/*
 * Turns one battle record into a scrolling report. create() hands the record to the view, and
 * build() then copies template panels into the list and fills them from the record's fields. The
 * order of the add calls in build() is the order on screen, and arena records get a different set
 * of sections from war records. The sections come from addSection(), which gives null when the
 * layout lacks the list or the template, and that section is then left unfilled. The footer is
 * chosen last from the record type, and its buttons reach the tap methods through weak pointers.
 */
#include "app/views/report/WarReportView.h"

#include <array>
#include <charconv>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/unit/WarRecord.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/report/ReportInterface.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using WarRecord::ownerAttacked;

constexpr const char* kBannerWin = "pic/report/banner_win.png";
constexpr const char* kBannerFail = "pic/report/banner_fail.png";

// A null block gives null instead of a lookup, so calls can be nested without a check between
// them, as addSection() does with the template holder.
NodePtr child(const NodePtr& block, const std::string& name) {
    return block ? engine::LayoutLoader::find(block, name, WarReportView::kLayout) : nullptr;
}

void setLine(const NodePtr& block, const std::string& name, const std::string& text) {
    CardUtil::setText(child(block, name), text);
}

std::string text(const Json& r, const char* key) { return JsonRecord::getText(r, key); }
int64_t num(const Json& r, const char* key) { return JsonRecord::getInt(r, key); }

// An empty name gives an empty string, so a player without a guild shows no bare "()"; "Sun" gives
// "(Sun)".
std::string paren(const std::string& name) { return name.empty() ? std::string() : "(" + name + ")"; }

// The id becomes part of the string key: 3 reads "terrain_3".
std::string terrain(int64_t id) { return StringRes::text("terrain_" + std::to_string(id)); }

// The text of a resource key on screen: iron ore and lead go by their own keys.
std::string resourceName(std::string_view key) {
    if (key == "ferrum") return StringRes::text("iron_ore");
    if (key == "lead") return StringRes::text("vanadium");
    return StringRes::text(key);
}

// The order matters: entry i fills the label "text_res_" + (i + 1), so "ferrum" goes to text_res_1
// and "crystal" to text_res_5. Each string is also the key looked up in the record's resource map.
constexpr std::array<const char*, 5> kResources{"ferrum", "oil", "lead", "titanium", "crystal"};

}  // namespace

std::shared_ptr<ReportView> WarReportView::create(const engine::NodePtr& parent, int kind, const Json& mail,
                                                  const Json& record, std::optional<int64_t> fromId, bool isChat) {
    // Types above kReturn are the arena records. The same test picks the title here, the sections
    // in build() and the footer in footerFor(), so the three must change together.
    const bool arena = JsonRecord::getInt(record, "type") > WarRecord::kReturn;
    auto view = PanelTabLayer::create<WarReportView>(
        parent, Data{StringRes::text(arena ? "battle_report" : "war_report"), std::nullopt});
    view->setName("WarReportView");
    // The context has to be set before build(), which reads the record and the chat flag while it
    // makes the sections and the footer.
    view->setContext(kind, mail, record, fromId, isChat);
    view->build();
    return view;
}

// The arena test comes first, so ownerAttacked() is asked only about war records. The result must
// be one of the names buildFooter() loops over, or no footer is shown.
const char* WarReportView::footerFor(int64_t type) {
    if (type > WarRecord::kReturn) return "panel_footer_arena";
    return ownerAttacked(type) ? "panel_footer_atk" : "panel_footer_def";
}

// Copies a template to the end of the list and returns the copy for the caller to fill. Null means
// the list or the template is missing; callers return early on it, so one absent panel does not
// stop the rest of the report. The copy is already in the list when it is returned, so a caller
// that gives up halfway leaves the panel with its layout texts.
NodePtr WarReportView::addSection(const char* templateName) {
    auto list = ui_.find<engine::ListView>("listview_report");
    // Templates are looked up below their holder: copies in the list carry the same names.
    auto row = CardUtil::cloneRow(child(ui_.find("templates"), templateName));
    if (!list || !row) return nullptr;
    row->setVisible(true);
    list->pushBackCustomItem(row);
    return row;
}

void WarReportView::build() {
    // Without the layout there is nothing to fill: the view stays without sections, yet create()
    // still returns it.
    if (!loadContent(kLayout)) return;
    // Whatever the layout placed in the list is cleared first, so the list holds only the sections
    // added below.
    if (auto list = ui_.find<engine::ListView>("listview_report")) list->removeAllItems();
    const int64_t type = num(record_, "type");
    if (type > WarRecord::kReturn) {
        addArena();
        addGenerals();
        addParts();
    } else {
        addBattle();
        addBooty();
        addResources();
        addParts();
        addGenerals();
    }
    addLosses();
    buildFooter();
}

// Fills the battle panel from the owner's point of view. The record keeps the owner's side in the
// plain fields and the other side in the "tar" fields, so most lines choose between the two by
// whether the owner attacked.
void WarReportView::addBattle() {
    auto s = addSection("panel_battle");
    if (!s) return;
    const Json& r = record_;
    const int64_t type = num(r, "type");
    const bool attacked = ownerAttacked(type);
    const std::string suffix = paren(text(r, "tarGuildName"));
    std::string target;
    // For the two city types the target is a player's name with the guild behind it. An attacked
    // city that names a garrison shows the garrison's name instead. Other types show the place's
    // own name and level, without a guild.
    if (type == WarRecord::kAttackCity || type == WarRecord::kDefendCity) {
        const std::string garrison = text(r, "garrionName");
        target = (type == WarRecord::kAttackCity && !garrison.empty() ? garrison : text(r, "tarPlayerName")) + suffix;
    } else {
        target = text(r, "tarName") + StringRes::format("LV2", num(r, "tarLv"));
    }
    // Each record type has its own sentence, for example "attack_target3" for type 3. The one for
    // kDefendPlace takes two values, the other player and then the place, so it needs its own call
    // below.
    const std::string key = "attack_target" + std::to_string(type);
    setLine(s, "text_battle_1",
            type == WarRecord::kDefendPlace ? StringRes::format(key, text(r, "tarPlayerName"), target)
                                            : StringRes::format(key, target));
    // The address is that of the side that was attacked: the target's when the owner attacked,
    // otherwise the owner's own. With player "Ann", guild "Sun" and position 10,20 it reads
    // "Ann(Sun)(10,20)".
    const std::string placeName =
        attacked ? text(r, "tarPlayerName") + suffix : text(r, "playerName") + paren(text(r, "guildName"));
    const int64_t px = attacked ? num(r, "tarX") : num(r, "x"), py = attacked ? num(r, "tarY") : num(r, "y");
    setLine(s, "text_battle_2",
            StringRes::format("battle_address", placeName + "(" + std::to_string(px) + "," + std::to_string(py) + ")"));
    const std::string us = StringRes::text("us"), them = StringRes::text("target");
    // The departure terrain belongs to the attacker and the defence terrain to the defender. When
    // the owner attacked, "us" goes with the record's terrain here and "target" with tarTerrain in
    // the next line; otherwise both swap.
    setLine(s, "text_battle_3",
            StringRes::format("depart_terrain", attacked ? us : them,
                              terrain(attacked ? num(r, "terrain") : num(r, "tarTerrain"))));
    setLine(s, "text_battle_4",
            StringRes::format("defense_terrain", attacked ? them : us,
                              terrain(attacked ? num(r, "tarTerrain") : num(r, "terrain"))));
    setLine(s, "text_battle_5", StringRes::format("battle_time", WarRecord::shortTime(text(r, "recordTime"))));
    // Only a result of exactly 1 counts as a win. Any other number shows the fail text, red colour
    // and fail banner.
    const bool won = num(r, "result") == 1;
    setLine(s, "text_battle_6", StringRes::format("battle_result", StringRes::text(won ? "win" : "fail")));
    CardUtil::setTextColor(child(s, "text_battle_6"), won ? CommonColor::Green : CommonColor::Red);
    CardUtil::changePic(child(s, "img_result"), won ? kBannerWin : kBannerFail);
    setLine(s, "text_battle_7", StringRes::format("honour", num(r, "honour")));
    setLine(s, "text_battle_8", StringRes::format("exploit", num(r, "warCon")));
}

void WarReportView::addArena() {
    auto s = addSection("panel_arena");
    if (!s) return;
    const Json& r = record_;
    const int64_t type = num(r, "type");
    setLine(s, "text_arena_1", StringRes::format("attack_target" + std::to_string(type), text(r, "tarPlayerName")));
    const bool won = num(r, "result") == 1;
    setLine(s, "text_arena_2", StringRes::format("combat_result", StringRes::text(won ? "win" : "fail")));
    CardUtil::changePic(child(s, "img_result"), won ? kBannerWin : kBannerFail);
    setLine(s, "text_arena_3", StringRes::format("battle_time", WarRecord::shortTime(text(r, "recordTime"))));
    // Only the sign of the change is shown, not its size: 5 gives "up" in green, 0 gives
    // "no_change" in white and -2 gives "down" in red.
    const int64_t change = num(r, "rankChange");
    setLine(s, "text_arena_4",
            StringRes::format("myrank_change", StringRes::text(change > 0    ? "up"
                                                               : change == 0 ? "no_change"
                                                                             : "down")));
    CardUtil::setTextColor(child(s, "text_arena_4"), change > 0    ? CommonColor::Green
                                                     : change == 0 ? CommonColor::White
                                                                   : CommonColor::Red);
}

// Lays the booty out in two columns and makes the section as tall as its rows need. An empty booty
// keeps the section but says so in the title and hides the grid.
void WarReportView::addBooty() {
    auto s = addSection("panel_booty");
    if (!s) return;
    const auto pairs = WarRecord::readPairs(text(record_, "booty"));
    if (pairs.empty()) {
        setLine(s, "text_booty_title", StringRes::format("spoils", StringRes::text("have_not")));
        if (auto grid = child(s, "panel_booty_grid")) grid->setVisible(false);
        return;
    }
    auto grid = child(s, "panel_booty_grid");
    auto cell = child(ui_.find("templates"), "panel_booty_cell");
    if (!grid || !cell) return;
    // Rounds up so an odd last item gets its own row. Three items give 2 rows, a grid 240 high and
    // a section of 300, where the extra 60 holds the title centred at 270.
    const size_t rows = (pairs.size() + 1) / 2;
    const float height = kBootyRowHeight * static_cast<float>(rows);
    const float sectionHeight = 60 + height;
    s->setContentSize({s->getContentSize().width, sectionHeight});
    grid->setContentSize({kBootyWidth, height});
    grid->setPosition({grid->getPositionX(), 0});
    if (auto title = child(s, "text_booty_title")) title->setPositionY(sectionHeight - 30);
    for (size_t i = 0; i < pairs.size(); ++i) {
        auto c = CardUtil::cloneRow(cell);
        if (!c) continue;
        c->setVisible(true);
        c->setName("booty_" + std::to_string(i + 1));
        const auto& p = pairs[i];
        std::string icon, name;
        int64_t itemId = 0;
        // The key is an item id only when the whole of it parses as a number. A key such as "oil",
        // or one with anything after the digits, is treated as a resource name instead.
        const auto [end, ec] = std::from_chars(p.key.data(), p.key.data() + p.key.size(), itemId);
        if (ec == std::errc() && end == p.key.data() + p.key.size()) {
            if (const auto* row = gItem::get(static_cast<int>(itemId))) {
                icon = row->icon;
                name = StringRes::text(row->name);
            } else {
                // An unknown item keeps its cell, with no name and the template's icon, so its
                // count still shows and the other cells keep their places.
                engine::logf("WarReportView: booty item {} is not in the tables", itemId);
            }
        } else {
            icon = ResIconCfg::path(p.key);
            name = resourceName(p.key);
        }
        if (!icon.empty()) CardUtil::changePic(child(c, "icon_booty"), icon);
        CardUtil::setText(child(c, "text_booty_name"), name);
        CardUtil::setText(child(c, "text_booty_count"), WarRecord::countText(p.count));
        // Positions count up from the bottom, so the first row gets the highest y. In a grid of
        // height 240, item 0 lands at (0,120), item 1 at (280,120) and item 2 at (0,0).
        const float col = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        c->setPosition({col * kBootyWidth / 2, height - (row + 1) * kBootyRowHeight});
        grid->addChild(c);
    }
}

void WarReportView::addResources() {
    auto s = addSection("panel_resource");
    if (!s) return;
    const auto res = WarRecord::readMap(text(record_, "resource"));
    const int64_t type = num(record_, "type");
    // Amounts are shown as gained only when the owner attacked and won; in all other cases a
    // non-zero amount gets a minus and red. The record holds the amount without this meaning, so
    // the sign is added here.
    const bool gain = ownerAttacked(type) && num(record_, "result") == 1;
    for (size_t i = 0; i < kResources.size(); ++i) {
        const auto it = res.find(kResources[i]);
        // A resource missing from the map counts as 0 and still gets its line, white and without a
        // sign.
        const double amount = it == res.end() ? 0 : it->second;
        const std::string sign = amount == 0 ? "" : gain ? "+" : "-";
        auto line = child(s, "text_res_" + std::to_string(i + 1));
        CardUtil::setText(line, resourceName(kResources[i]) + " " + sign + WarRecord::countText(amount));
        CardUtil::setTextColor(line, amount == 0 ? CommonColor::White : gain ? CommonColor::Green : CommonColor::Red);
    }
}

void WarReportView::addParts() {
    auto s = addSection("panel_parts");
    if (!s) return;
    // Each pair is a quality and a count. The owner's qualities 1 to 4 fill labels 1 to 4 and the
    // other side's fill 5 to 8, so tarParts quality 2 goes to text_part_6. A key that is not a
    // whole number in that range is skipped, which leaves its label as the layout has it.
    auto fill = [&](const char* key, int offset) {
        for (const auto& p : WarRecord::readPairs(text(record_, key))) {
            int64_t quality = 0;
            const auto [end, ec] = std::from_chars(p.key.data(), p.key.data() + p.key.size(), quality);
            if (ec != std::errc() || end != p.key.data() + p.key.size() || quality < 1 || quality > 4) continue;
            setLine(s, "text_part_" + std::to_string(quality + offset), WarRecord::countText(p.count));
        }
    };
    fill("parts", 0);
    fill("tarParts", 4);
    if (auto help = child(s, "btn_part_help")) {
        // The listener sits on a node inside this view, so a strong pointer here would make the
        // view keep itself alive. The same holds for the footer buttons.
        std::weak_ptr<ReportView> weak = std::static_pointer_cast<ReportView>(shared_from_this());
        DialogUtil::addClickEvent(help, [weak] {
            if (auto v = std::static_pointer_cast<WarReportView>(weak.lock())) v->tapPartHelp();
        });
    }
}

void WarReportView::addGenerals() {
    auto s = addSection("panel_general");
    if (!s) return;
    setLine(s, "text_intensity", JsonRecord::asText(JsonRecord::field(record_, "intensity")));
    setLine(s, "text_tar_intensity", JsonRecord::asText(JsonRecord::field(record_, "tarIntensity")));
    // In each triple a is the slot, b the general and c the quality. The owner's slots 1 to 6 use
    // the nodes 1 to 6 and the other side's use 7 to 12, so slot 2 of tarCommander is
    // icon_general_8.
    auto fill = [&](const char* key, int offset) {
        for (const auto& t : WarRecord::readTriples(text(record_, key))) {
            if (t.a < 1 || t.a > 6) continue;
            const std::string n = std::to_string(t.a + offset);
            auto icon = child(s, "icon_general_" + n);
            auto frame = child(s, "frame_general_" + n);
            // No general in the slot: the icon is hidden and the frame is left as the layout has
            // it.
            if (t.b <= 0) {
                if (icon) icon->setVisible(false);
                continue;
            }
            const auto* row = gGeneral::get(static_cast<int>(t.b));
            if (!row) {
                engine::logf("WarReportView: general {} is not in the tables", t.b);
                continue;
            }
            if (icon) {
                icon->setVisible(true);
                CardUtil::changePic(icon, row->icon);
            }
            const auto quality = gGeneralQualityIcon.get(t.c);
            if (frame && quality) {
                frame->setVisible(true);
                CardUtil::changePic(frame, std::string(*quality));
            }
        }
    };
    fill("commander", 0);
    fill("tarCommander", 6);
}

void WarReportView::addLosses() {
    addSection("panel_loss_title");
    const Json& r = record_;
    const int64_t type = num(r, "type");
    // The sides here are decided by a rule of their own, not by ownerAttacked() as in the other
    // sections. Names and unit lists must both follow it, or losses would stand under the wrong
    // player.
    const bool attacked = WarRecord::ownerAttackedInLosses(type);
    const std::string atkName = attacked ? text(r, "playerName") : text(r, "tarPlayerName");
    const char* atkUnits = attacked ? "costTroops" : "tarCostTroops";
    // A garrison name, when present, stands for the defender whichever side the owner was on.
    std::string defName = text(r, "garrionName");
    if (defName.empty()) defName = attacked ? text(r, "tarPlayerName") : text(r, "playerName");
    const char* defUnits = attacked ? "tarCostTroops" : "costTroops";
    // Adds one section holding a row for each unit: sent, lost and, by subtraction, left. It runs
    // after its header has been added, since the list shows sections in the order they are added.
    auto list = [&](const char* key) {
        auto s = addSection("panel_loss_list");
        if (!s) return;
        auto tmpl = child(ui_.find("templates"), "panel_loss_row");
        if (!tmpl) return;
        const auto units = WarRecord::readTriples(text(r, key));
        const float rowH = tmpl->getContentSize().height;
        // Leaves 5 above and below the rows. With rows of 40 and two units the height is 90, and
        // the rows sit at y 45 and 5. No units leave an empty strip of 10.
        const float height = rowH * static_cast<float>(units.size()) + 10;
        s->setContentSize({s->getContentSize().width, height});
        float y = height - 5;
        int n = 0;
        for (const auto& u : units) {
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) continue;
            row->setVisible(true);
            row->setName("loss_row_" + std::to_string(++n));
            const auto* unit = Tank::get(static_cast<int>(u.a));
            // A unit missing from the table keeps its row with an empty name, so its numbers still
            // show.
            CardUtil::setText(child(row, "text_unit_name"), unit ? StringRes::text(unit->name) : std::string());
            CardUtil::setText(child(row, "text_unit_fought"), std::to_string(u.b));
            CardUtil::setText(child(row, "text_unit_lost"), std::to_string(u.c));
            CardUtil::setText(child(row, "text_unit_left"), std::to_string(u.b - u.c));
            y -= rowH;
            row->setPosition({0, y});
            s->addChild(row);
        }
    };
    if (auto h = addSection("panel_loss_atk")) setLine(h, "text_loss_atk", StringRes::format("atker", atkName));
    list(atkUnits);
    if (auto h = addSection("panel_loss_def")) setLine(h, "text_loss_def", StringRes::format("defenser", defName));
    list(defUnits);
}

void WarReportView::buildFooter() {
    const int64_t type = num(record_, "type");
    // Held as a std::string so that the comparisons below are by content and not by pointer.
    const std::string shown = footerFor(type);
    for (const char* name : {"panel_footer_atk", "panel_footer_def", "panel_footer_arena"}) {
        auto footer = ui_.find(name);
        if (!footer) continue;
        footer->setVisible(shown == name);
        if (shown != name) continue;
        // Wires one button of the shown footer. A button that this footer does not have is passed
        // over, which lets one list of calls serve all three footers.
        auto button = [&](const char* b, bool enabled, void (WarReportView::*fn)()) {
            auto node = std::dynamic_pointer_cast<engine::Button>(child(footer, b));
            if (!node) return;
            SpecialView::setEnabled(node, enabled);
            std::weak_ptr<ReportView> weak = std::static_pointer_cast<ReportView>(shared_from_this());
            DialogUtil::addClickEvent(node, [weak, fn] {
                if (auto v = std::static_pointer_cast<WarReportView>(weak.lock())) ((*v).*fn)();
            });
        };
        // A report opened from chat cannot be deleted, shared or answered with an attack. Replay
        // depends on the record alone, and mail on its type.
        button("btn_delete", !isChat_, &WarReportView::tapDelete);
        button("btn_replay", num(record_, "haveReplay") == 1, &WarReportView::tapReplay);
        button("btn_share", !isChat_, &WarReportView::tapShare);
        button("btn_mail", type > WarRecord::kDefendPlace, &WarReportView::tapMail);
        button("btn_back", !isChat_, &WarReportView::tapBack);
    }
}

void WarReportView::tapReplay() { ReportInterface::play(record_, fromId_, isChat_); }

void WarReportView::tapShare() {
    // The button is already disabled for chat reports; the check also covers direct calls, since
    // the method is public. tapBack() does the same.
    if (isChat_) return;
    ReportInterface::share(record_, mail_);
}

void WarReportView::tapMail() {
    // The parent and the name are read before close(), because the mail window opens on the parent
    // once this view is gone from it. The click handler's locked pointer keeps the view alive
    // until the method returns.
    auto opener = parent();
    const std::string to = text(record_, "tarPlayerName");
    close();
    if (opener) MailWriteView::open(opener, Json{{"resver", to}});
}

void WarReportView::tapBack() {
    if (isChat_) return;
    attackTarget();
}

void WarReportView::tapPartHelp() { DescriptView::open(shared_from_this(), DescriptCfg::find("ReportPartCompare")); }
