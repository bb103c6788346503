/*
 * Shows the map of territories with their owners and the guild ranking, both drawn from the one
 * reply kept in info_. create() stores that reply before attach() builds the window, and the tab
 * handlers then redraw from it without a new request. fresh() fetches a new reply and redraws both
 * pages; the territory window calls it on closing. A tap on the map stores an id in selected_, and
 * drawDetail() looks that id up again on each draw, so the choice survives a refresh. Scrolling is
 * split in two: touch events set step_, and a timer moves the map by it.
 */
#include "app/views/combat/TerritoriesWar.h"

#include <algorithm>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/data/gTerritory.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"

namespace {

using engine::Json;

constexpr const char* kScrollTimer = "TerritoriesWar.scroll";
constexpr const char* kPlaceTimer = "TerritoriesWar.place";
// These tints mark a territory of the player's guild, of another guild and of nobody, in this
// order; the white one leaves the picture's own colours.
constexpr engine::Color3B kOwnTint{0, 255, 24};
constexpr engine::Color3B kOtherTint{255, 0, 0};
constexpr engine::Color3B kFreeTint{255, 255, 255};
// The order matters: FreshEarawarRank() picks templates by index, 0 for the own guild, 1 to 3 for
// the first three places and 4 for the rest.
constexpr const char* kRankTemplates[] = {"Panel_rank_own", "Panel_rank_1", "Panel_rank_2", "Panel_rank_3",
                                          "Panel_rank_item"};

// Returns 0 without player data or a guild. Free territories carry owner 0 as well, so callers
// test for 0 before they compare.
int64_t ownGuild() {
    auto player = PlayerData::getInstanse();
    return player && player->hasBasicData() ? player->basic().guildId : 0;
}

// Every node below the root whose name contains the piece.
void forEachNamed(const engine::NodePtr& root, std::string_view piece, const std::function<void(const engine::NodePtr&)>& fn) {
    if (!root) return;
    for (const auto& c : root->getChildren()) {
        // The root itself is not tested, and the search goes on below a node that matched. It
        // finds a piece anywhere in the name, so callers that want one exact node compare the full
        // name themselves.
        if (c->getName().find(piece) != std::string::npos) fn(c);
        forEachNamed(c, piece, fn);
    }
}

// The record of a territory id in the reply's list.
const Json* territoryOf(const Json& list, int id) {
    if (!list.is_array()) return nullptr;
    for (const Json& t : list)
        if (JsonRecord::getInt(t, "id") == id) return &t;
    return nullptr;
}

void setRowTexts(const engine::NodePtr& row, const Json& entry, std::optional<std::string> place) {
    // Without a place the rank text of the template stays as it is, which the first three rows
    // make use of.
    if (place) CardUtil::setText(row->seekNodeByName("Text_rank"), *place);
    CardUtil::setText(row->seekNodeByName("Text_name"), JsonRecord::getText(entry, "guildName"));
    CardUtil::setText(row->seekNodeByName("Text_lv"), std::to_string(JsonRecord::getInt(entry, "lv")));
    CardUtil::setText(row->seekNodeByName("Text_count"), std::to_string(JsonRecord::getInt(entry, "count")));
}

}  // namespace

std::shared_ptr<TerritoriesWar> TerritoriesWar::create(const Json& reply) {
    auto view = PanelTabLayer::create<TerritoriesWar>(
        nullptr, Data{StringRes::text("earawar_1"),
                      std::vector<std::string>{StringRes::text("earawar_2"), StringRes::text("earawar_3")}});
    view->setName("TerritoriesWar");
    // Has to be set before attach(), because the tab handlers registered there draw from info_.
    view->info_ = reply.is_object() ? reply : Json::object();
    view->attach();
    return view;
}

std::weak_ptr<TerritoriesWar> TerritoriesWar::weakSelf() {
    return std::static_pointer_cast<TerritoriesWar>(shared_from_this());
}

engine::NodePtr TerritoriesWar::node(std::string_view name) const {
    return content_ ? content_.find(name) : nullptr;
}

std::shared_ptr<engine::ScrollView> TerritoriesWar::map() const {
    return content_ ? content_.find<engine::ScrollView>("ScrollView_map") : nullptr;
}

void TerritoriesWar::attach() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("TerritoriesWar: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(content_.root);
    // The content stays hidden until placeMap() has moved the map to its start, so the jump is not
    // seen.
    content_.root->setVisible(false);
    content_.playTimeline(kLoopFirstFrame, kLoopLastFrame, true);
    for (const char* name : kRankTemplates) {
        auto t = node(name);
        if (t) t->removeFromParent(false);
        // A missing template is stored as null instead of being skipped, so that the later ones
        // keep their index. FreshEarawarRank() checks for null before cloning.
        rankTemplates_.push_back(t);
    }
    auto weak = weakSelf();
    DialogUtil::addClickEvent(node("Button_info"), [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, StringTemp::Descript(StringRes::text("earawar_4")));
    });
    if (auto scout = engine::nodeCast<engine::Button>(node("Button_scout"))) {
        scout->setTitleText(StringRes::text("territory_scout"));
        showShader::buttonToGray(scout);
        DialogUtil::addClickEvent(scout, [weak] {
            auto self = weak.lock();
            if (self && self->selected_) TerritoriesContend::show(self, *self->selected_);
        });
    }
    // The arrows scroll while held: the sound and the step when the touch begins, no step once it ends.
    for (auto [name, step] : {std::pair{"Button_left", kScrollStep}, std::pair{"Button_right", -kScrollStep}}) {
        auto w = engine::nodeCast<engine::Widget>(node(name));
        if (!w) continue;
        w->setTouchEnabled(true);
        const float s = step;
        w->addTouchEventListener([weak, s](engine::Widget*, engine::TouchEventType type) {
            auto self = weak.lock();
            if (!self) return;
            if (type == engine::TouchEventType::BEGAN) {
                MyAudio::PlayEffect(MusicAndEffect::btnEffect);
                // The touch only records the step; scrollTick() does the moving, so the map keeps
                // scrolling while the button is held without further touch events.
                self->step_ = s;
            } else if (type == engine::TouchEventType::ENDED || type == engine::TouchEventType::CANCELED) {
                self->step_ = 0;
            }
        });
    }
    for (auto [name, key] : {std::pair{"Text_h_name", "territory_rank_name"}, std::pair{"Text_h_lv", "territory_rank_lv"},
                             std::pair{"Text_h_count", "territory_rank_count"}})
        CardUtil::setText(node(name), StringRes::text(key));
    for (int id = 1; id <= gTerritory::kCount; ++id) {
        CardUtil::setText(node("Text_mapname_" + std::to_string(id)), gTerritory::nameText(id));
        auto target = node("icon_chapter_" + std::to_string(id));
        if (!target) continue;
        // Handlers are attached for table ids that have a node in the layout, whether or not the
        // reply holds them; select() sorts out the others at the tap.
        DialogUtil::addClickEvent(target, [weak, id] {
            if (auto self = weak.lock()) self->select(id);
        });
    }
    registerTabEvent(1, [weak] {
        if (auto self = weak.lock()) {
            // The page is redrawn from the stored reply when its tab is chosen. New data comes
            // only through fresh().
            self->FreshEarawarInfo();
            self->ViewPage(1);
        }
    });
    registerTabEvent(2, [weak] {
        if (auto self = weak.lock()) {
            self->FreshEarawarRank();
            self->ViewPage(2);
        }
    });
    // The map is placed once the window stands; a window closed before then has nothing to place.
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) self->placeMap();
        },
        kPlaceDelay, kPlaceTimer);
    setTabSelect(1);
}

void TerritoriesWar::placeMap() {
    if (content_) content_.root->setVisible(true);
    auto scroll = map();
    if (!scroll) return;
    scroll->setInnerContainerPosition({0, 0});
    scroll->setInnerContainerPosition({kMapStartX, kMapStartY});
}

void TerritoriesWar::scrollTick() {
    auto scroll = map();
    if (!scroll || step_ == 0) return;
    // The lowest allowed x, where the right edge of the map meets the right edge of the view. A
    // view of 640 on a map of 1600 gives -960, so x = -955 with a step of -8 stops at -960. A map
    // narrower than the view gives 0, which keeps the lower bound of the clamp from passing the
    // upper one.
    const float range = std::min(0.0f, scroll->getContentSize().width - scroll->getInnerContainerSize().width);
    auto pos = scroll->getInnerContainerPosition();
    pos.x = std::clamp(pos.x + step_, range, 0.0f);
    scroll->setInnerContainerPosition(pos);
}

void TerritoriesWar::ViewPage(int page) {
    if (auto p = node("panel_territories")) p->setVisible(page == 1);
    if (auto p = node("panel_rank")) p->setVisible(page == 2);
}

// Fourteen significant digits hide the rounding noise of binary fractions and drop trailing zeros:
// 0.07 * 100 is slightly above 7 but prints "7%", and 0.125 prints "12.5%".
std::string TerritoriesWar::percentText(double fraction) { return fmt::format("{:.14g}%", fraction * 100); }

std::vector<int> TerritoriesWar::ownTerritories(const Json& list, int64_t guildId) {
    std::vector<int> out;
    // A player without a guild holds nothing. Without this test guild id 0 would match the free
    // territories.
    if (guildId == 0 || !list.is_array()) return out;
    for (const Json& t : list) {
        if (JsonRecord::getInt(t, "guildId") != guildId) continue;
        const int64_t id = JsonRecord::getInt(t, "id");
        // Ids absent from the table are left out, so arrows() asks for the neighbours of known
        // territories only.
        if (gTerritory::find(id)) out.push_back(static_cast<int>(id));
    }
    return out;
}

std::vector<std::pair<int, int>> TerritoriesWar::arrows(const Json& list, int64_t guildId) {
    const auto own = ownTerritories(list, guildId);
    const std::set<int> held(own.begin(), own.end());
    std::vector<std::pair<int, int>> out;
    for (int a : own)
        for (int b : gTerritory::neighbours(a))
            if (!held.count(b)) out.emplace_back(a, b);
    return out;
}

void TerritoriesWar::FreshEarawarInfo() {
    if (!content_) return;
    const int64_t guild = ownGuild();
    auto player = PlayerData::getInstanse();
    const std::string guildName = player && player->hasBasicData() ? player->basic().guildName : std::string();
    auto fmt1 = [](std::string_view key, const TextTemplate::Arg& v) { return TextTemplate::format(StringRes::text(key), {v}); };
    CardUtil::setText(node("Text_guildName"), guildName);
    CardUtil::setText(node("Text_count"), fmt1("territory_count", JsonRecord::getInt(info_, "count")));
    CardUtil::setText(node("Text_speedUp"), fmt1("territory_speed", percentText(JsonRecord::getNumber(info_, "speedUp"))));
    CardUtil::setText(node("Text_gold"), fmt1("territory_gold", JsonRecord::getInt(info_, "gold")));
    CardUtil::setText(node("Text_keepcost"), fmt1("territory_upkeep", JsonRecord::getInt(info_, "keepcost")));

    const Json& list = JsonRecord::field(info_, "territoryVOs");
    auto inner = map() ? std::static_pointer_cast<engine::Node>(map()->getInnerContainer()) : content_.root;
    // The arrows are hidden first and the current ones shown afterwards. Otherwise an arrow from a
    // territory lost since the last draw would remain visible.
    forEachNamed(inner, "arrow", [](const engine::NodePtr& n) { n->setVisible(false); });
    for (auto [a, b] : arrows(list, guild)) {
        if (auto arrow = node(fmt::format("arrow_{}_{}", a, b))) arrow->setVisible(true);
    }
    if (list.is_array()) {
        for (const Json& t : list) {
            const int64_t id = JsonRecord::getInt(t, "id");
            if (!gTerritory::find(id)) {
                engine::logf("TerritoriesWar: territory {} is not on the map; left out", id);
                continue;
            }
            auto area = node(fmt::format("territories_{}", id));
            if (!area) continue;
            const int64_t owner = JsonRecord::getInt(t, "guildId");
            // The own guild is tested first, then any other owner; owner 0 gets the free tint,
            // also for a player without a guild.
            area->setColor(guild != 0 && owner == guild ? kOwnTint : owner != 0 ? kOtherTint : kFreeTint);
        }
    }
    // The selected territory may have changed owner or income with the new reply, so its details
    // are redrawn too.
    drawDetail();
}

void TerritoriesWar::select(int terrId) {
    // A tap on a territory that the reply does not list is ignored, and the earlier selection
    // stays.
    if (!territoryOf(JsonRecord::field(info_, "territoryVOs"), terrId)) return;
    selected_ = terrId;
    drawDetail();
}

void TerritoriesWar::drawDetail() {
    // Null when nothing is selected or when a later reply no longer holds the id; both are drawn
    // as no selection. The layout must be loaded here: FreshEarawarInfo() checks it, and the map
    // clicks are attached only after a successful load.
    const Json* t = selected_ ? territoryOf(JsonRecord::field(info_, "territoryVOs"), *selected_) : nullptr;
    const std::string chosenTarget = selected_ ? fmt::format("icon_chapter_{}", *selected_) : "";
    const std::string chosenLight = selected_ ? fmt::format("icon_light_{}", *selected_) : "";
    forEachNamed(content_.root, "icon_chapter", [&](const engine::NodePtr& n) {
        // The full name is compared because the numbers overlap: a search for "icon_chapter_1"
        // would also hit "icon_chapter_10". The chosen icon gets its normal colours and the others
        // turn gray.
        if (t && n->getName() == chosenTarget)
            showShader::toNormal(n);
        else
            showShader::toGray(n);
    });
    forEachNamed(content_.root, "icon_light", [&](const engine::NodePtr& n) { n->setVisible(t && n->getName() == chosenLight); });
    auto scout = engine::nodeCast<engine::Button>(node("Button_scout"));
    if (!t) {
        CardUtil::setText(node("Text_terrName"), "");
        CardUtil::setText(node("Text_owner"), StringRes::text("null"));
        CardUtil::setText(node("Text_income"), StringRes::text("null"));
        // The scout button is usable only with a valid selection, as it opens the window of the
        // selected territory.
        if (scout) SpecialView::setEnabled(scout, false);
        return;
    }
    CardUtil::setText(node("Text_terrName"), gTerritory::nameText(*selected_));
    const std::string owner = JsonRecord::getText(*t, "guildName");
    CardUtil::setText(node("Text_owner"), owner.empty() ? StringRes::text("null") : owner);
    CardUtil::setText(node("Text_income"),
                      TextTemplate::format(StringRes::text("earawar_20"),
                                           {fmt::format("{:.14g}", JsonRecord::getNumber(*t, "speedUp") * 100),
                                            JsonRecord::getInt(*t, "gold")}));
    if (scout) SpecialView::setEnabled(scout, true);
}

void TerritoriesWar::FreshEarawarRank() {
    auto list = content_ ? content_.find<engine::ListView>("ListView_rank") : nullptr;
    if (!list) return;
    // Emptied before filling, since this runs on each visit to the tab and after each refresh and
    // would otherwise append the ranking again.
    list->removeAllItems();
    auto add = [&](size_t style, const Json& entry, std::optional<std::string> place) {
        if (style >= rankTemplates_.size() || !rankTemplates_[style]) return;
        auto row = CardUtil::cloneRow(rankTemplates_[style]);
        if (!row) return;
        row->setVisible(true);
        setRowTexts(row, entry, std::move(place));
        list->pushBackCustomItem(row);
    };
    const Json& own = JsonRecord::field(info_, "territoryRankVO");
    const int64_t ownRank = JsonRecord::getInt(own, "rank");
    // The own guild always comes first in its own style, also when it appears further down; a rank
    // of 0 or less is shown as "--".
    add(0, own, ownRank > 0 ? std::to_string(ownRank) : std::string("--"));
    const Json& ranks = JsonRecord::field(info_, "territoryRankVOs");
    if (!ranks.is_array()) return;
    for (size_t i = 0; i < ranks.size() && i < kMaxRankRows; ++i) {
        const Json& entry = ranks[i];
        if (!entry.is_object()) break;  // the list ends at the first missing entry
        // Entries 0 to 2 use templates 1 to 3 and keep the rank text found there. From entry 3 on,
        // template 4 is used and the rank from the record is written into it.
        if (i < 3)
            add(i + 1, entry, std::nullopt);
        else
            add(4, entry, std::to_string(JsonRecord::getInt(entry, "rank")));
    }
}

void TerritoriesWar::fresh() {
    auto weak = weakSelf();
    Connect::sendMsg(kAction, "openGuildwar", Json(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;  // closed while the request was out
        // Replacing info_ invalidates pointers into the old list, which is why the selection is
        // kept as an id. Both pages are then redrawn, so the hidden one is up to date as well.
        self->info_ = reply.is_object() ? reply : Json::object();
        self->FreshEarawarInfo();
        self->FreshEarawarRank();
    });
}

void TerritoriesWar::onEnter() {
    PanelTabLayer::onEnter();
    auto weak = weakSelf();
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->scrollTick();
        },
        kScrollSeconds, kScrollTimer);
}

void TerritoriesWar::onExit() {
    unschedule(kScrollTimer);
    // A window that leaves while an arrow is held may not receive the end of the touch. Clearing
    // the step keeps the map from scrolling by itself when the window is entered again.
    step_ = 0;
    PanelTabLayer::onExit();
}
