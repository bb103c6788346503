// The world map's dialogs of ManyDialogInfo: the terrain card, the search
// results, the world task, another player's card and the favourite dialog.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/WorldCellKinds.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gWorldTerrain.h"
#include "app/data/gWorldbuff.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Fourteen significant digits hide the rounding noise of binary fractions: 0.07 * 100 is
// 7.000000000000001 as a double and prints as "7". From 1e14 upwards the g format switches to an
// exponent.
std::string plain(double value) { return fmt::format("{:.14g}", value); }
std::string cellText(long long x, long long y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// The pop-out on the panel, then the dialog goes.
void closeOnTap(const NodePtr& button, const std::shared_ptr<CardUtil::Pop>& pop) {
    // The listener holds the Pop by shared pointer, which keeps it alive after the function that
    // built the dialog has returned.
    if (button) DialogUtil::addClickEvent(button, [pop] { pop->close({}, true); });
}

// A type without a row gives an empty name, so its search row shows just the level.
std::string kindName(long long resType) {
    auto key = resName::get(resType);
    return key ? StringRes::text(*key) : std::string();
}

// ---- search -------------------------------------------------------------------------

struct Search {
    // Weak, because a listener on this very root owns the record; a strong pointer back would form
    // a cycle and neither would be freed.
    std::weak_ptr<engine::Node> root;
    std::weak_ptr<engine::ListView> list;
    // Strong, unlike the two above: the template is taken out of the layout, so this pointer has
    // to keep it alive for later cloning.
    NodePtr row;  // the template
    Json request;
    // True only between the end of the opening zoom and the first tap on the backdrop, so taps
    // during either zoom do nothing.
    bool opened = false;
};

void fillSearch(const std::shared_ptr<Search>& search, const Json& reply);

// Closes the results first, then moves the map and shows the cell from the getData callback. The
// centre takes x + 1 and y + 1 while showbyshowres takes the plain pair: a hit at (12,40) centres
// on (13,41) and shows (12,40).
void goThere(const std::shared_ptr<Search>& search, int x, int y) {
    if (auto root = search->root.lock()) root->removeFromParent();
    auto field = gField.lock();
    if (!field) return;
    field->setCurCenterCell(x + 1, y + 1);
    // The callback holds the field weakly, so it does nothing if the map view is gone when the
    // data arrives.
    std::weak_ptr<Field> weak = field;
    field->getData(true, false, [weak, x, y] {
        if (auto f = weak.lock()) f->showbyshowres(x, y);
    });
}

// Fills one cloned row from one hit. A nonzero playerId makes it a player row; otherwise it is a
// resource row named after its resType. Both panels are set each time, so just one shows whatever
// the template had visible.
void fillSearchRow(const std::shared_ptr<Search>& search, const NodePtr& row, const Json& hit) {
    // Mixing an lvalue with a temporary makes the conditional yield a temporary, which the
    // reference keeps alive to the end of the function.
    const Json& player = PlayerData::hasInstance() ? PlayerData::getInstanse()->basicData : Json::object();
    const auto x = JsonRecord::getInt(hit, "x");
    const auto y = JsonRecord::getInt(hit, "y");
    const double dx = double(x - JsonRecord::getInt(player, "x"));
    const double dy = double(y - JsonRecord::getInt(player, "y"));
    // Straight-line distance in cells, rounded up: from (10,10), a hit at (13,14) reads 5 Km and
    // one at (11,11), about 1.41 away, reads 2 Km.
    const auto distance = static_cast<long long>(std::ceil(std::sqrt(dx * dx + dy * dy)));
    auto find = [&row](const char* name) {
        return engine::LayoutLoader::find(row, name, ManyDialogInfo::kSearchLayout);
    };
    CardUtil::setText(find("text_name_Copy"), StringRes::format("text_world0001", std::to_string(distance) + "Km"));
    CardUtil::setText(find("text_info"), cellText(x, y));
    const bool isPlayer = JsonRecord::getInt(hit, "playerId") != 0;
    if (auto p = find("panel_player")) p->setVisible(isPlayer);
    if (auto p = find("panel_resource")) p->setVisible(!isPlayer);
    const std::string level = "(Lv." + std::to_string(JsonRecord::getInt(hit, "lv")) + ")";
    if (isPlayer) {
        if (auto icon = gRoleHeadIcon.get(JsonRecord::getInt(hit, "icon"))) {
            CardUtil::changePic(find("icon_player"), std::string(*icon));
        }
        CardUtil::setText(find("text_attack"), StringTemp::toNumText(JsonRecord::getNumber(hit, "combat")));
        CardUtil::setText(find("text_name"), JsonRecord::getText(hit, "pName") + level);
    } else {
        const auto resType = JsonRecord::getInt(hit, "resType");
        if (auto icon = resIcon::get(resType)) CardUtil::changePic(find("icon_item"), std::string(*icon));
        CardUtil::setText(find("text_name"), kindName(resType) + level);
    }
    if (auto go = find("btn_search")) {
        std::weak_ptr<Search> weak = search;
        // The coordinates are copied because the hit belongs to the reply, which can be gone by
        // the time of the tap.
        DialogUtil::addClickEvent(go, [weak, x, y] {
            if (auto s = weak.lock()) goThere(s, static_cast<int>(x), static_cast<int>(y));
        });
    }
}

// Replaces the whole list with the reply's hits, group by group in the fixed order below, so the
// rows of an earlier search never mix with the new ones. A group that is not an array is skipped,
// and a reply without groups leaves the list empty.
void fillSearch(const std::shared_ptr<Search>& search, const Json& reply) {
    auto list = search->list.lock();
    if (!list) return;
    list->removeAllItems();
    for (const char* kind : {"pSearchWorldInfoVOs", "rSearchWorldInfoVOs", "fSearchWorldInfoVOs"}) {
        const Json& hits = JsonRecord::field(reply, kind);
        if (!hits.is_array()) continue;
        for (const auto& hit : hits) {
            auto row = CardUtil::cloneRow(search->row);
            if (!row) return;
            fillSearchRow(search, row, hit);
            list->pushBackCustomItem(row);
        }
    }
}

// ---- favourite tick boxes -----------------------------------------------------------

int ticked(const NodePtr& box) {
    // A missing node, or one that is not a check box, counts as unticked.
    auto check = engine::nodeCast<engine::CheckBox>(box);
    return check && check->isSelected() ? 1 : 0;
}

}  // namespace

// Turns a fraction into a signed percentage: 0.07 gives "+7%", -0.05 gives "-5%" with the minus
// from the number itself, and 0 gives "0%" without a sign.
std::string ManyDialogInfo::attributeValueText(double value) {
    const std::string number = plain(value * 100) + "%";
    return value > 0 ? "+" + number : number;
}

// Takes a fraction, not a percentage: 0.256 gives "25.6%" and 0.01 gives "1%", while anything
// smaller, zero included, reads "<1%".
std::string ManyDialogInfo::shareText(double pro) { return pro < 0.01 ? "<1%" : plain(pro * 100) + "%"; }

// A max of zero or less gives 0 instead of a division by zero. The result is not capped: 3 of 12
// gives 25, but 15 of 10 gives 150.
double ManyDialogInfo::progressPercent(double num, double max) { return max > 0 ? num / max * 100 : 0; }

// Builds the card and returns it unattached; the caller adds it to the scene. Id 0 gives no card
// at all, while an unknown id is logged and gives a card with the coordinates but no name or bonus
// rows.
NodePtr ManyDialogInfo::createTerrain(long long terrainId, long long x, long long y) {
    if (terrainId == 0) return nullptr;
    auto layout = engine::LayoutLoader::load(kTerrainLayout);
    if (!layout.root) return nullptr;
    CardUtil::layerCenter(layout.root);
    const auto* terrain = gWorldTerrain::get(terrainId);
    if (!terrain) engine::logf("ManyDialogInfo: no terrain {}", terrainId);
    CardUtil::setText(layout, "text_geography", terrain ? terrain->name : "");
    CardUtil::setText(layout, "text_coordinate", cellText(x, y));
    int rowNumber = 0;
    // The rows follow the table's order of the bonuses, not the map's key order.
    std::vector<std::string> keys;
    if (terrain) {
        // Only the keys are taken from this text of "key:value" entries split by commas; the
        // values come from Attribute further down. "b:1,a:2" yields b, then a.
        std::string_view rest = terrain->attributeText;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            // For the last entry comma is npos, and substr then takes all that is left. An entry
            // without a colon becomes a key whole by the same rule.
            const auto entry = rest.substr(0, comma);
            keys.emplace_back(entry.substr(0, entry.find(':')));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    // Without a terrain the key list is empty, so the terrain pointer is never dereferenced as
    // null in here.
    for (const auto& key : keys) {
        // Counts from one with two digits: the first bonus goes to text_01 and text_01_desc.
        const std::string name = fmt::format("text_{:02}", ++rowNumber);
        auto label = layout.find(name);
        auto desc = layout.find(name + "_desc");
        const double v = JsonRecord::getNumber(terrain->Attribute, key);
        // A bonus of exactly zero falls on the red side.
        const auto colour = v > 0 ? CommonColor::Green : CommonColor::Red;
        CardUtil::setText(label, StringRes::text(key) + ":");
        CardUtil::setText(desc, attributeValueText(v));
        CardUtil::setTextColor(label, colour);
        CardUtil::setTextColor(desc, colour);
    }
    auto pop = std::make_shared<CardUtil::Pop>(layout.root, layout.find("panel_geography_bg"));
    closeOnTap(layout.find("panel_mask"), pop);
    return layout.root;
}

// Opens the search results on the parent and wires up their record. The first reply fills the list
// here; later ones come through btn_change and go through the same fillSearch.
void ManyDialogInfo::showRes(const NodePtr& parent, const Json& reply, const Json& request) {
    if (!parent) return;
    auto layout = engine::LayoutLoader::load(kSearchLayout);
    if (!layout.root) return;
    auto search = std::make_shared<Search>();
    search->root = layout.root;
    search->request = Json{{"x", JsonRecord::field(request, "x")}, {"y", JsonRecord::field(request, "y")}};
    auto list = layout.find<engine::ListView>("listview_desc");
    search->list = list;
    search->row = layout.find("panel_mission_player");
    // Detached so that the bare template is not shown among the results; the record still owns it.
    if (search->row) search->row->removeFromParent();
    if (auto swallow = layout.find("SwallowLayer")) CardUtil::layerCenter(swallow);
    parent->addChild(layout.root);
    fillSearch(search, reply);

    auto panel = layout.find("panel_popout");
    std::weak_ptr<engine::Node> weakPanel = panel;
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    // The backdrop accepts a tap only once this zoom has finished. Without a panel there is no
    // zoom to wait for, so the flag is set at once.
    if (panel) {
        NodeTranslator::transZoomOut(panel, [weak = std::weak_ptr<Search>(search)] {
            if (auto s = weak.lock()) s->opened = true;
        });
    } else {
        search->opened = true;
    }
    std::weak_ptr<Search> weak = search;
    // The backdrop's listener keeps the record alive; the rows hold it weakly.
    DialogUtil::addClickEvent2(layout.root, [search, weakPanel, weakRoot] {
        auto& s = search;
        if (!s->opened) return;
        s->opened = false;  // one close
        auto finish = [weakRoot] {
            if (auto r = weakRoot.lock()) r->removeFromParent();
        };
        if (auto p = weakPanel.lock()) {
            NodeTranslator::transZoomOut(p, finish);
        } else {
            finish();
        }
    });
    if (auto more = layout.find("btn_change")) {
        DialogUtil::addClickEvent(more, [weak] {
            auto s = weak.lock();
            if (!s) return;
            // Asks again for the same position. If the dialog has been closed before the reply
            // comes, the weak pointer is empty and the reply is dropped.
            Connect::sendMsg(Field::kWorldAction, kSearchWorld, s->request, [weak](const Json& data) {
                if (auto again = weak.lock()) fillSearch(again, data);
            });
        });
    }
}

// Combines the task's fixed texts from the table, found by the reply's id, with the progress
// figures of the reply. An unknown id is logged and leaves the texts blank, but the figures still
// show.
void ManyDialogInfo::worldInfo(const NodePtr& parent, const Json& reply) {
    if (!parent) return;
    auto layout = engine::LayoutLoader::load(kWorldTaskLayout);
    if (!layout.root) return;
    CardUtil::layerCenter(layout.root);
    const auto* task = gWorldbuff::get(JsonRecord::getInt(reply, "id"));
    if (!task) engine::logf("ManyDialogInfo: no world task {}", JsonRecord::getInt(reply, "id"));
    CardUtil::setText(layout, "text_desc", task ? task->name : "");
    if (task) CardUtil::changePic(layout.find("icon_mission"), task->missionicon);
    const double num = JsonRecord::getNumber(reply, "num");
    const double max = JsonRecord::getNumber(reply, "max");
    CardUtil::setText(layout, "num_desc", plain(num) + "/" + plain(max));
    if (auto bar = layout.find<engine::LoadingBar>("progressbar_info")) {
        bar->setPercent(static_cast<float>(progressPercent(num, max)));
    }
    CardUtil::setText(layout, "text_info_02", StringRes::text("text_world0006"));
    CardUtil::setText(layout, "text_info_01", task ? task->desc : "");
    CardUtil::setText(layout, "num_give",
                      StringTemp::toNumText(JsonRecord::getNumber(reply, "playerover")) + "(" +
                          shareText(JsonRecord::getNumber(reply, "pro")) + ")");
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    if (auto info = layout.find("btn_info")) {
        // The listeners sit on children of the root, so they hold it weakly; a strong capture
        // would keep the dialog alive through its own buttons.
        DialogUtil::addClickEvent(info, [weakRoot] {
            if (auto r = weakRoot.lock())
                DescriptView::open(r, StringTemp::Descript(StringRes::text("text_world0007")));
        });
    }
    if (auto close = layout.find("btn_close")) {
        DialogUtil::addClickEvent(close, [weakRoot] {
            if (auto r = weakRoot.lock()) r->removeFromParent();
        });
    }
    parent->addChild(layout.root);
}

// Builds another player's card and returns it unattached. The delete and confirm buttons close it
// through a Pop on the whole layout, the mail button through a Pop on the inner panel.
NodePtr ManyDialogInfo::createPlayerInfo(const Json& cell) {
    auto layout = engine::LayoutLoader::load(kPlayerLayout);
    if (!layout.root) return nullptr;
    CardUtil::layerCenter(layout.root);
    const std::string name = JsonRecord::getText(cell, "playerName");
    CardUtil::setText(layout, "text_player_name", name);
    const auto* rank = gMilitary_rank::get(static_cast<int>(JsonRecord::getInt(cell, "warlv")));
    // The rank follows the level without a separator and is left out when warlv has no row.
    CardUtil::setText(layout, "text_rank_info",
                      "Lv." + std::to_string(JsonRecord::getInt(cell, "playerlv")) +
                          (rank ? StringRes::text(rank->military) : std::string()));
    CardUtil::setText(layout, "text_attack_desc", JsonRecord::asText(JsonRecord::field(cell, "combat")));
    CardUtil::setText(layout, "text_army_desc", JsonRecord::getText(cell, "guildName"));
    auto panel = layout.find("panel_world_palyer_bg");
    auto panelPop = std::make_shared<CardUtil::Pop>(layout.root, panel);
    auto wholePop = std::make_shared<CardUtil::Pop>(layout.root, layout.root);
    if (auto mail = layout.find("btn_mail")) {
        std::weak_ptr<engine::Node> weakRoot = layout.root;
        DialogUtil::addClickEvent(mail, [panelPop, weakRoot, name] {
            // The composer opens on the card's parent, the base dialog.
            auto root = weakRoot.lock();
            // Fetched before the close begins, because a card already detached has no parent to
            // ask. The shared pointer also holds the parent until the composer is open.
            auto parent = root && root->getParent() ? root->getParent()->shared_from_this() : nullptr;
            panelPop->close({}, true);
            if (parent) MailWriteView::open(parent, Json{{"resver", name}});
        });
    }
    closeOnTap(layout.find("btn_delete"), wholePop);
    closeOnTap(layout.find("btn_confirm"), wholePop);
    return layout.root;
}

// Builds the favourite dialog unattached. The title shows the name with the cell, the saved entry
// the name with the level: for "Oil" at (12,40), level 3, these are "Oil(12,40)" and "Oil(Lv.3)".
NodePtr ManyDialogInfo::Collection(std::string_view name, long long x, long long y, long long level) {
    auto layout = engine::LayoutLoader::load(kFavouriteLayout);
    if (!layout.root) return nullptr;
    CardUtil::layerCenter(layout.root);
    CardUtil::setText(layout, "text_resource_name", std::string(name) + cellText(x, y));
    auto pop = std::make_shared<CardUtil::Pop>(layout.root, layout.find("panel_world_favorite_bg"));
    closeOnTap(layout.find("btn_delete"), pop);
    closeOnTap(layout.find("btn_return"), pop);
    if (auto save = layout.find("btn_save")) {
        std::weak_ptr<engine::Node> res = layout.find("btn_resource");
        std::weak_ptr<engine::Node> enemy = layout.find("btn_enemy");
        std::weak_ptr<engine::Node> friendBox = layout.find("btn_friend");
        const std::string saved = std::string(name) + "(Lv." + std::to_string(level) + ")";
        // The boxes are read at the tap, not when the dialog is built, so the current ticks are
        // sent. They are independent flags: several may be 1, or none.
        DialogUtil::addClickEvent(save, [=] {
            const Json data{{"x", x},
                            {"y", y},
                            {"name", saved},
                            {"resType", ticked(res.lock())},
                            {"armyType", ticked(enemy.lock())},
                            {"friendType", ticked(friendBox.lock())}};
            Connect::sendMsg(Field::kWorldAction, "addCollectWorldInfo", data,
                             [pop](const Json&) { pop->close({}, true); });
        });
    }
    return layout.root;
}
