/*
 * Draws one territory of the guild war and handles attacking, scouting and the log. A server reply
 * passes through store() into info_, terrId_, price_ and atkCD_, and updateView() draws from those
 * fields, so a first reply has to be stored before attach() builds the window. Between onEnter()
 * and onExit() one timer counts atkCD_ down locally while another asks for the territory again and
 * repeats store() and updateView(). Tapping a strongpoint sets selected_ and opens the box whose
 * buttons act on that id. Reply callbacks hold weak pointers, so an answer that arrives after
 * closing does not keep the window alive.
 */
#include "app/views/combat/TerritoriesContend.h"

#include <cmath>

#include <fmt/format.h>

#include "app/BattleCfg.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/data/gGuildwarbuffshop.h"
#include "app/data/gStrongpoint.h"
#include "app/data/gTerritory.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/Animation.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/combat/BuyBuff.h"
#include "app/views/combat/TerritoriesWar.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/report/ReportView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// onExit() cancels the countdown and the refresh by these names, so scheduling and cancelling must
// use the same constants.
constexpr const char* kCountdownTimer = "TerritoriesContend.countdown";
constexpr const char* kRefreshTimer = "TerritoriesContend.refresh";
constexpr const char* kPlaceTimer = "TerritoriesContend.place";
constexpr const char* kFlag = "res/pic/operation_center/territories_war/icon/icon_flag.png";

PlayerData* player() { return PlayerData::getInstanse().get(); }

// Returns 0 both without player data and without a guild. An unowned territory carries guild id 0
// too, so callers must rule out 0 before comparing, or a player without a guild would match free
// land.
int64_t ownGuild() {
    auto* p = player();
    return p && p->hasBasicData() ? p->basic().guildId : 0;
}

int64_t ownPlayerId() {
    auto* p = player();
    return p && p->hasBasicData() ? p->basic().playerId : 0;
}

std::string fmtKey(std::string_view key, std::initializer_list<TextTemplate::Arg> args) {
    return TextTemplate::format(StringRes::text(key), args);
}

std::string territoryName(const Json& r, std::string_view field) { return gTerritory::nameText(JsonRecord::getInt(r, field)); }

std::string strongpointName(const Json& r) {
    const int64_t id = JsonRecord::getInt(r, "sId");
    // The id comes from the server as 64 bits, so it is checked against 1..kCount before it is
    // narrowed to int for the table. An id outside that range gives an empty name, and the log
    // line is still built.
    const gStrongpoint::Row* row = id > 0 && id <= gStrongpoint::kCount ? gStrongpoint::get(static_cast<int>(id)) : nullptr;
    return row ? row->name : std::string();
}

}  // namespace

// ---- entry points ---------------------------------------------------------------------

void TerritoriesContend::show(const engine::NodePtr& parent, int64_t terrId) {
    if (!parent) {
        engine::log("TerritoriesContend: no parent to open on");
        return;
    }
    // The parent is held weakly while the request is out. The window is built only when the reply
    // arrives, so nothing appears on the parent before then.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(kAction, "openTerritory", Json{{"terrId", terrId}}, [weakParent](const Json& reply) {
        auto p = weakParent.lock();
        if (!p) return;  // the territory map closed while the request was out
        auto view = create(p, reply);
        p->addChild(view);
        NodeTranslator::transUp(view);
    });
}

void TerritoriesContend::checkCanAtk(const engine::NodePtr& parent, int64_t terrId, int64_t sId,
                                     std::optional<bool> needUpdate) {
    Json data{{"terrId", terrId}, {"sId", sId}};
    // Without a value the field is left out of the request altogether, which is different from
    // sending false.
    if (needUpdate) data["needUpdate"] = *needUpdate;
    std::weak_ptr<engine::Node> weakParent = parent;
    // The request record is captured by copy because the troops window receives the same fields
    // later, when this function has long returned. A state other than 1 ends here without opening
    // anything.
    Connect::sendMsg(kAction, "canatkStrongpoint", data, [weakParent, data](const Json& reply) {
        if (JsonRecord::getInt(reply, "state") != 1) return;
        auto p = weakParent.lock();
        if (!p) return;
        TroopsView::open(p, kTroopsOpenType, data);
    });
}

std::shared_ptr<TerritoriesContend> TerritoriesContend::create(const engine::NodePtr& parent, const Json& reply) {
    auto view = PanelTabLayer::create<TerritoriesContend>(
        parent, Data{"", std::vector<std::string>{StringRes::text("earawar_5"), StringRes::text("earawar_6")}});
    view->setName("TerritoriesContend");
    // Must come before attach(), which reads terrId_, price_ and the strongpoints while it builds.
    // A reply that is not an object stores nothing, so terrId_ stays 0 and updateServer() sends no
    // requests.
    if (reply.is_object()) view->store(reply);
    view->attach();
    return view;
}

std::weak_ptr<TerritoriesContend> TerritoriesContend::weakSelf() {
    // shared_from_this() needs an object already owned by a shared_ptr, so this cannot be used
    // from the constructor. That is why the building work sits in attach(), called after creation.
    return std::static_pointer_cast<TerritoriesContend>(shared_from_this());
}

// Gives null when the layout failed to load, so code that uses the result directly has to check it
// first.
engine::NodePtr TerritoriesContend::node(std::string_view name) const { return content_ ? content_.find(name) : nullptr; }

// ---- data -------------------------------------------------------------------------------

void TerritoriesContend::store(const Json& reply) {
    // Replaces the whole previous reply, so pointers or references into the old info_ are invalid
    // afterwards. Code that outlives one call keeps ids instead.
    info_ = reply.is_object() ? reply : Json::object();
    terrId_ = JsonRecord::getInt(info_, "terrId");
    price_ = JsonRecord::getInt(info_, "restAtkCDcost");
    // The cooldown starts as whole seconds and is never negative: 12.9 becomes 12 and -3 becomes
    // 0. Fractions appear later, when updateAtkTime() subtracts the frame time.
    atkCD_ = std::max(0.0, std::floor(JsonRecord::getNumber(info_, "atkCD")));
    Json& points = info_["strongpointVOs"];
    // Anything but an array is replaced by an empty one, so the loop below can take references to
    // the elements. The merge then changes the records inside info_ itself, where updateView()
    // later finds the picture and the coordinates.
    if (!points.is_array()) points = Json::array();
    for (Json& sp : points) {
        if (!gStrongpoint::mergeInto(sp))
            engine::logf("TerritoriesContend: strongpoint {} has no table row; drawn without picture",
                         JsonRecord::getInt(sp, "id"));
    }
}

// The guild may match either guildId or tempGuildId. This decides which bar and arrow are used,
// while the owner line in updateView() compares guildId alone, so the two can differ.
bool TerritoriesContend::playerSide() const {
    const int64_t guild = ownGuild();
    return guild != 0 && (JsonRecord::getInt(info_, "guildId") == guild || JsonRecord::getInt(info_, "tempGuildId") == guild);
}

// Takes a fraction and prints two decimals: 0.4256 gives "42.56%" and 1 gives "100.00%".
std::string TerritoriesContend::occupyText(double occupy) { return fmt::format("{:.2f}%", occupy * 100); }

// ---- building -------------------------------------------------------------------------

void TerritoriesContend::attach() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("TerritoriesContend: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(content_.root);
    // Click handlers are stored in children of this window. A strong pointer in them would form a
    // cycle, with the window owning the child and the child owning the window, and neither would
    // be released.
    auto weak = weakSelf();
    if (auto list = content_.find<engine::ListView>("ListView_log")) {
        // The two template rows are taken out of the list and kept in members before the list is
        // emptied. In the other order they would be removed with the other items, and appendLog()
        // would have nothing to clone.
        logRow_ = node("Panel_logrow");
        moreRow_ = node("Panel_more");
        for (auto& t : {logRow_, moreRow_})
            if (t) t->removeFromParent(false);
        list->removeAllItems();
    }
    CardUtil::setText(node("Text_terrName"), gTerritory::nameText(terrId_));
    if (const gTerritory::Row* row = gTerritory::find(terrId_)) CardUtil::changePic(node("Image_mapbg"), row->t_map);
    for (int i = 1; i <= gGuildwarbuffshop::kCount; ++i) {
        const auto* buff = gGuildwarbuffshop::get(i);
        auto icon = node(fmt::format("Image_buff{}", i));
        if (!buff || !icon) continue;
        CardUtil::changePic(icon, buff->icon);
        // Only the index is captured. The table row and the count are looked up at the click, so
        // the detail shows the count from the latest refresh and not the one from when the window
        // was built.
        DialogUtil::addClickEvent(icon, [weak, i] {
            auto self = weak.lock();
            const auto* b = gGuildwarbuffshop::get(i);
            if (!self || !b) return;
            ItemDetail::show(self, Json{{"icon", b->icon},
                                        {"title", b->name},
                                        {"des", b->des},
                                        {"count", JsonRecord::getInt(self->info_, fmt::format("buff{}", i))}});
        });
    }
    DialogUtil::addClickEvent(node("Button_info"), [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, StringTemp::Descript(StringRes::text("earawar_12")));
    });
    if (auto buy = engine::nodeCast<engine::Button>(node("Button_buy"))) {
        buy->setTitleText(StringRes::text("territory_buy_buff"));
        DialogUtil::addClickEvent(buy, [weak] {
            if (auto self = weak.lock()) self->addChild(BuyBuff::create(self->terrId_));
        });
    }
    for (const auto& [name, descriptor] : {std::pair{"arrow_green", kGreenArrow}, std::pair{"arrow_red", kRedArrow}}) {
        auto at = node(name);
        // An arrow that already carries a child of this name is skipped, so the looping animation
        // is not stacked twice on one node.
        if (!at || at->getChildByName(kArrowAnim)) continue;
        if (auto anim = Animation::createAnimation(descriptor)) {
            anim->setName(kArrowAnim);
            const auto size = at->getContentSize();
            anim->setPosition({size.width / 2, size.height / 2});
            at->addChild(anim);
        }
    }
    if (auto box = node("Panel_box")) box->setVisible(false);
    DialogUtil::addClickEvent(node("Button_boxClose"), [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto box = self->node("Panel_box");
        std::weak_ptr<TerritoriesContend> again = self;
        // The box state changes in the callback handed to the zoom, not at the click. hideBox()
        // then clears boxShown_ and updates the buttons together with the visibility.
        NodeTranslator::transZoomOut(box, [again] {
            if (auto s = again.lock()) s->hideBox();
        });
    });
    if (auto action = engine::nodeCast<engine::Button>(node("Button_action"))) {
        showShader::buttonToGray(action);
        DialogUtil::addClickEvent(action, [weak] {
            if (auto self = weak.lock()) self->tapAction();
        });
    }
    if (auto scout = engine::nodeCast<engine::Button>(node("Button_scout"))) {
        scout->setTitleText(StringRes::text("territory_scout"));
        DialogUtil::addClickEvent(scout, [weak] {
            if (auto self = weak.lock()) self->tapSpy();
        });
    }
    DialogUtil::addClickEvent(node("Image_mapbg"), [weak] {
        if (auto self = weak.lock()) self->hideBox();
    });
    CardUtil::setText(node("Text_cost"), std::to_string(price_));
    CardUtil::setText(node("Text_prompt"), StringRes::text("territory_prompt"));
    registerTabEvent(1, [weak] {
        if (auto self = weak.lock()) self->ViewPage(1);
    });
    registerTabEvent(2, [weak] {
        if (auto self = weak.lock()) self->ViewPage(2);
    });
    // The parent can be some other node, in which case the cast gives null and nothing happens. A
    // territory map reloads its data here, so a change of owner made meanwhile shows up on it.
    registerCloseEvent([](const engine::NodePtr& parent) {
        if (auto war = std::dynamic_pointer_cast<TerritoriesWar>(parent)) war->fresh();
    });
    // The map stays hidden until placeMap() has centred it, so it is not seen jumping from its
    // starting position. The delayed call must therefore run for the map to become visible at all.
    if (auto map = content_.find<engine::ScrollView>("ScrollView_smallmap")) map->setVisible(false);
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) self->placeMap();
        },
        kPlaceDelay, kPlaceTimer);
    // The tab handlers are registered above, before this first selection, so that they are already
    // in place when it happens.
    setTabSelect(1);
    drawCountdown();
    updateView();
}

void TerritoriesContend::placeMap() {
    auto map = content_ ? content_.find<engine::ScrollView>("ScrollView_smallmap") : nullptr;
    if (!map) return;
    map->setVisible(true);
    map->setInnerContainerPosition({0, 0});
    // Centres the map horizontally by shifting the inner container left by half of what does not
    // fit. With an inner width of 1000 and a view of 640, the surplus is 360 and x becomes -180.
    const float x = -(map->getInnerContainerSize().width - map->getContentSize().width) / 2;
    map->setInnerContainerPosition({x, 0});
}

// ---- drawing ---------------------------------------------------------------------------

void TerritoriesContend::updateView() {
    if (!content_) return;
    const bool mine = playerSide();
    const double occupy = JsonRecord::getNumber(info_, "occupy");
    auto green = content_.find<engine::LoadingBar>("LoadingBar_green");
    auto red = content_.find<engine::LoadingBar>("LoadingBar_red");
    // One bar carries the share and the other is set to 0, so a change of side leaves no old value
    // behind. occupy is a fraction: 0.425 fills the bar to 42.5 and prints "42.50%".
    if (green) green->setPercent(mine ? static_cast<float>(occupy * 100) : 0.0f);
    if (red) red->setPercent(mine ? 0.0f : static_cast<float>(occupy * 100));
    CardUtil::setText(node("Text_green"), mine ? occupyText(occupy) : "");
    CardUtil::setText(node("Text_red"), mine ? "" : occupyText(occupy));

    auto greenArrow = node("arrow_green");
    auto redArrow = node("arrow_red");
    // Both arrows are hidden first, because the side, the mark or the share may have changed since
    // the last draw and at most one of them is shown again below.
    for (auto& a : {greenArrow, redArrow})
        if (a) a->setVisible(false);
    const int64_t mark = JsonRecord::getInt(info_, "armark");
    // At full occupation no arrow is shown, whatever the mark says. Below that, a mark of -1 turns
    // the arrow of the current side to 90 degrees and a mark of 1 to -90; other marks leave both
    // hidden.
    if (occupy < 1 && (mark == -1 || mark == 1)) {
        if (auto arrow = mine ? greenArrow : redArrow) {
            arrow->setVisible(true);
            arrow->setRotation(mark == -1 ? 90.0f : -90.0f);
        }
    }

    const int64_t guild = ownGuild();
    const int64_t owner = JsonRecord::getInt(info_, "guildId");
    if (auto line = node("Text_owner")) {
        if (owner == 0) {
            CardUtil::setText(line, StringRes::text("earawar_7"));
            CardUtil::setTextColor(line, CommonColor::Red);
        } else {
            CardUtil::setText(line, fmtKey("earawar_8", {JsonRecord::getText(info_, "guildName")}));
            CardUtil::setTextColor(line, guild != 0 && owner == guild ? CommonColor::Green : CommonColor::Red);
        }
    }

    // points_ remembers exactly the pictures added by the previous draw, so they can be removed
    // without touching other children of the map. Without this step each refresh would add another
    // set on top.
    for (auto& p : points_) p->removeFromParent();
    points_.clear();
    auto map = content_.find<engine::ScrollView>("ScrollView_smallmap");
    engine::NodePtr holder = map ? std::static_pointer_cast<engine::Node>(map->getInnerContainer()) : nullptr;
    auto weak = weakSelf();
    const Json& list = JsonRecord::field(info_, "strongpointVOs");
    if (holder && list.is_array()) {
        for (const Json& sp : list) {
            const int64_t id = JsonRecord::getInt(sp, "id");
            const std::string pic = JsonRecord::getText(sp, "pic");
            if (pic.empty()) continue;  // no table row: nowhere to place it
            auto image = engine::ImageView::create(pic);
            image->setName(fmt::format("strongpoint_{}", id));
            const Json& at = JsonRecord::field(sp, "coordinate");
            image->setPosition({static_cast<float>(JsonRecord::getNumber(at, "x")), static_cast<float>(JsonRecord::getNumber(at, "y"))});
            // The guild test comes first, so a point held by a member of the player's own guild is
            // green although its playerId is set as well. A point with neither keeps the picture's
            // own colours.
            if (guild != 0 && JsonRecord::getInt(sp, "guildId") == guild)
                image->setColor(CommonColor::Green);
            else if (JsonRecord::getInt(sp, "playerId") > 0)
                image->setColor(CommonColor::Red);
            const int64_t me = ownPlayerId();
            if (me != 0 && JsonRecord::getInt(sp, "playerId") == me) {
                // The flag is a child of the strongpoint picture, so it is removed together with
                // it on the next redraw.
                auto flag = engine::ImageView::create(kFlag);
                flag->setName("icon_flag");
                const auto size = image->getContentSize();
                flag->setPosition({size.width / 2, size.height / 2});
                image->addChild(flag);
            }
            // The handler captures the id and not the record, because store() replaces info_ on
            // each refresh and a reference into the old list would dangle.
            DialogUtil::addClickEvent(image, [weak, id] {
                if (auto self = weak.lock()) self->selectStrongpoint(id);
            });
            holder->addChild(image, 2);
            points_.push_back(image);
        }
    }
    for (int i = 1; i <= 3; ++i)
        CardUtil::setText(node(fmt::format("Text_buff{}", i)), fmt::format("x{}", JsonRecord::getInt(info_, fmt::format("buff{}", i))));
    updateBtnInfo();
}

void TerritoriesContend::selectStrongpoint(int64_t sId) {
    const Json& list = JsonRecord::field(info_, "strongpointVOs");
    const Json* sp = nullptr;
    if (list.is_array())
        for (const Json& s : list)
            if (JsonRecord::getInt(s, "id") == sId) sp = &s;
    // An id that the current reply no longer holds leaves the selection and the box as they were.
    if (!sp) return;
    selected_ = sId;
    boxShown_ = true;
    if (auto box = node("Panel_box")) {
        box->setVisible(true);
        box->setPosition({320, 568});
    }
    const std::string inName = JsonRecord::getText(*sp, "inName");
    if (inName.empty()) {
        CardUtil::setText(node("Text_holder1"), "");
        CardUtil::setText(node("Text_holder2"), StringRes::text("earawar_29"));
    } else {
        // The holder's name may itself be a key of the string table, in which case the translated
        // text is shown. Otherwise the name is printed as received.
        const auto named = StringRes::get(inName);
        CardUtil::setText(node("Text_holder1"), fmtKey("earawar_28", {named ? std::string(*named) : inName}));
        CardUtil::setText(node("Text_holder2"), "");
    }
    CardUtil::setText(node("Text_spName"), JsonRecord::getText(*sp, "name"));
    // This value is printed as it comes, without the factor of 100 that occupyText() applies to
    // the territory's share: 12.5 gives "12.5" and 30 gives "30".
    CardUtil::setText(node("Text_spOccupy"), fmtKey("earawar_22", {fmt::format("{:g}", JsonRecord::getNumber(*sp, "occupy"))}));
    updateBtnInfo();
}

// Closes the box but leaves selected_ set. tapAction() relies on this, since it reads the id after
// calling this method.
void TerritoriesContend::hideBox() {
    boxShown_ = false;
    if (auto box = node("Panel_box")) box->setVisible(false);
    updateBtnInfo();
}

// Derives the button state from boxShown_ and atkCD_, so it has to be called after either changes.
// The price and coin need both an open box and a running cooldown; the button itself needs only
// the open box.
void TerritoriesContend::updateBtnInfo() {
    const bool cooling = atkCD_ > 0;
    for (const char* name : {"Text_cost", "Image_coin"})
        if (auto n = node(name)) n->setVisible(boxShown_ && cooling);
    auto action = engine::nodeCast<engine::Button>(node("Button_action"));
    if (!action) return;
    SpecialView::setEnabled(action, boxShown_);
    action->setTitleText(StringRes::text(cooling ? "earawar_24" : "attacking"));
}

void TerritoriesContend::tapAction() {
    // The same button has two jobs, and this test matches the one that chooses its title in
    // updateBtnInfo(). During the cooldown a tap offers to end it for gold; otherwise it goes on
    // to the attack check.
    if (atkCD_ > 0) {
        auto weak = weakSelf();
        const int64_t cost = price_;
        DialogUtil::buyWithTitle(cost, fmtKey("earawar_25", {cost}), [weak] {
            Connect::sendMsg(kAction, "resetGuildWarAtkCd", Json::object(), [weak](const Json& reply) {
                if (JsonRecord::getInt(reply, "state") != 1) return;
                // The player's gold is written before the window is looked up, because it belongs
                // to the account and must be updated even if the window was closed meanwhile.
                if (auto* p = player()) p->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                auto self = weak.lock();
                if (!self) return;  // the gold is stored; nothing to draw
                // The price of the next reset is taken over only when the reply holds a number;
                // otherwise the known price stays.
                if (JsonRecord::field(reply, "restAtkCDcost").is_number()) self->price_ = JsonRecord::getInt(reply, "restAtkCDcost");
                CardUtil::setText(self->node("Text_cost"), std::to_string(self->price_));
                // Has to be cleared before the two calls below, as both read atkCD_ to choose
                // between the countdown and the ready state.
                self->atkCD_ = 0;
                self->drawCountdown();
                self->updateBtnInfo();
            });
        });
        return;
    }
    if (!selected_) return;
    hideBox();
    checkCanAtk(shared_from_this(), terrId_, *selected_, true);
}

void TerritoriesContend::tapSpy() {
    if (!selected_) return;
    int64_t cost = 0;
    const Json& list = JsonRecord::field(info_, "strongpointVOs");
    if (list.is_array())
        for (const Json& s : list)
            if (JsonRecord::getInt(s, "id") == *selected_) cost = JsonRecord::getInt(s, "cost");
    auto weak = weakSelf();
    // The ids are copied before the prompt opens, so confirming scouts the strongpoint whose price
    // was shown, even if a refresh or another selection happens in between.
    const int64_t terr = terrId_;
    const int64_t sId = *selected_;
    PromptView::type2(StringRes::text("notice"), fmtKey("spy_1", {cost}), StringRes::text("ok"), StringRes::text("cancel"),
                      [weak, terr, sId] {
                          if (auto self = weak.lock()) self->hideBox();
                          Connect::sendMsg(kAction, "spyStrongpoint", Json{{"terrId", terr}, {"sId", sId}},
                                           [weak](const Json& reply) {
                                               if (auto* p = player())
                                                   p->setBasicField("crystal", JsonRecord::getInt(reply, "crystal"));
                                               auto self = weak.lock();
                                               if (!self) return;  // the crystal is stored; no window for the report
                                               ReportView::openByInfo(self, JsonRecord::field(reply, "warRecordInfoVO"), false);
                                           });
                      });
}

// ---- timers ----------------------------------------------------------------------------

void TerritoriesContend::drawCountdown() {
    auto cd = node("Text_cd");
    auto prompt = node("Text_prompt");
    const bool cooling = atkCD_ > 0;
    if (cd) cd->setVisible(cooling);
    if (prompt) prompt->setVisible(!cooling);
    // The time is rounded up, so 12.3 seconds show as 13 and zero is not displayed while time
    // remains. The small subtraction keeps a tiny float excess from adding a second: 12.0000005
    // shows as 12, not 13.
    if (cooling) CardUtil::setText(cd, fmtKey("earawar_21", {StringTemp::toTime(std::ceil(atkCD_ - 1e-6))}));
}

void TerritoriesContend::updateAtkTime(float dt) {
    auto cd = node("Text_cd");
    auto prompt = node("Text_prompt");
    if (atkCD_ > 0) {
        // The exact remainder is kept: frames make a tick a little over 1 s,
        // and rounding each tick down would lose up to a second every tick.
        atkCD_ -= dt;
        // Remainders this small count as finished. From 3 with ticks of 1.016 the values are
        // 1.984, 0.968 and -0.048, shown as 2, 1 and 0; the last is set to exactly 0 and the
        // buttons change once, on that tick.
        if (atkCD_ <= 1e-6) {
            atkCD_ = 0;
            updateBtnInfo();
        }
        if (cd) {
            cd->setVisible(true);
            CardUtil::setText(cd, fmtKey("earawar_21", {StringTemp::toTime(std::ceil(atkCD_ - 1e-6))}));
        }
        if (prompt) prompt->setVisible(false);
        return;
    }
    // Reached on ticks that begin without a cooldown. The tick that ends one still shows the zero
    // time, and the prompt replaces it on the next.
    if (cd) cd->setVisible(false);
    if (prompt) prompt->setVisible(true);
}

void TerritoriesContend::updateServer(double dt) {
    engine::logf("TerritoriesContend: updateServer {}", dt);
    if (IS_BATTLING) return;
    if (terrId_ == 0) return;  // an empty window has no territory to ask for
    auto weak = weakSelf();
    Connect::sendMsg(kAction, "openTerritory", Json{{"terrId", terrId_}}, [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;  // closed while the request was out
        // Read when the reply arrives, so the ticks counted during the request are included.
        // store() overwrites atkCD_, and a reply without a numeric cooldown would otherwise lose
        // the running one.
        const double cd = self->atkCD_;
        self->store(reply);
        if (!JsonRecord::field(reply, "atkCD").is_number()) self->atkCD_ = cd;
        // updateView() does not write the price, so it is set here after store() may have changed
        // it.
        CardUtil::setText(self->node("Text_cost"), std::to_string(self->price_));
        self->updateView();
    });
}

void TerritoriesContend::onEnter() {
    PanelTabLayer::onEnter();
    auto weak = weakSelf();
    schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->updateAtkTime(dt);
        },
        kCountdownSeconds, kCountdownTimer);
    schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->updateServer(dt);
        },
        kRefreshSeconds, kRefreshTimer);
}

// Stops both timers before the base class leaves, so neither the countdown nor the requests run
// while the window is off the stage. onEnter() starts them again.
void TerritoriesContend::onExit() {
    unschedule(kCountdownTimer);
    unschedule(kRefreshTimer);
    PanelTabLayer::onExit();
}

// ---- the war log -----------------------------------------------------------------------

void TerritoriesContend::ViewPage(int page) {
    if (auto p = node("panel_strongpoint")) p->setVisible(page == 1);
    if (auto p = node("panel_log")) p->setVisible(page == 2);
    if (page == 1) {
        // -1 marks the log as not open. It makes the next visit start again at page 1, and it also
        // causes a log reply still under way to be dropped in requestLog().
        nowPage_ = -1;
        if (auto list = content_ ? content_.find<engine::ListView>("ListView_log") : nullptr) list->removeAllItems();
        return;
    }
    // Selecting the log tab again while it is open does nothing, so loaded pages are kept and page
    // 1 is not appended a second time.
    if (nowPage_ == -1) {
        nowPage_ = 1;
        requestLog();
    }
}

void TerritoriesContend::requestLog() {
    auto weak = weakSelf();
    // The page number is copied because nowPage_ can change before the reply comes; comparing the
    // two tells whether the answer still belongs to the list on screen.
    const int page = nowPage_;
    Connect::sendMsg("GuildAction", "openGuildInfo", Json{{"nowPage", page}, {"type", 2}}, [weak, page](const Json& reply) {
        auto self = weak.lock();
        // Closed, or the tab was left (the list emptied) since the page was asked for.
        if (!self || self->nowPage_ != page) return;
        self->appendLog(reply);
    });
}

std::optional<TerritoriesContend::LogLine> TerritoriesContend::logLine(const Json& r) {
    const int64_t type = JsonRecord::getInt(r, "type");
    // The type is part of the text key, so it is limited to the known range before a key is built.
    // A new type needs a higher kLogTypes, a case below and a text under "army_group_log_" plus
    // its number.
    if (type < 1 || type > kLogTypes) return std::nullopt;
    auto t = [&](std::string_view f) { return JsonRecord::getText(r, f); };
    const std::string key = fmt::format("army_group_log_{}", type);
    std::vector<TextTemplate::Arg> args;
    // White is the default. Some cases choose another colour, and types 7 and 8 clear it, which
    // tells appendLog() to keep the colours of the row template.
    std::optional<engine::Color3B> colour = CommonColor::White;
    switch (type) {
        case 1: args = {t("joinName")}; break;
        case 2: args = {t("outName")}; break;
        case 3: args = {t("kickName")}; break;
        case 4: args = {t("upName")}; break;
        case 5: args = {t("downName")}; break;
        case 6: {
            const int64_t id = JsonRecord::getInt(r, "techId");
            // The range check comes before the cast to int, so a large 64-bit id cannot wrap round
            // to a valid row. An unknown id gives an empty name while the level is still passed.
            const auto* tech = id > 0 && id < INT32_MAX ? gGuildtech::get(static_cast<int>(id)) : nullptr;
            args = {tech ? tech->name : std::string(), JsonRecord::getInt(r, "techlv")};
            break;
        }
        case 7: {
            const std::string guild = t("armyGuild");
            // The brackets are added only around a guild name that exists: "Wolves" becomes
            // "(Wolves)", while an empty name stays empty and leaves no bare "()" in the text.
            args = {t("guildPlayerName"), t("armyName"), guild.empty() ? guild : "(" + guild + ")",
                    StringTemp::toNumText(JsonRecord::getNumber(r, "robCount"))};
            colour.reset();
            break;
        }
        case 8: {
            // Both tables share a key made of the two ids: charId 3 and missionId 7 give "3_7".
            // Each lookup is checked separately, so one may be absent without emptying the other.
            const std::string fbKey = fmt::format("{}_{}", JsonRecord::getInt(r, "charId"), JsonRecord::getInt(r, "missionId"));
            const auto* fb = gGuildFb::get(fbKey);
            const auto* box = gGuildFbReward::get(fbKey);
            args = {t("guildPlayerName"), fb ? fb->fbname : std::string(), JsonRecord::getInt(r, "addGuildExp"),
                    box ? box->boxname : std::string()};
            colour.reset();
            break;
        }
        case 9: args = {t("armyGuild"), territoryName(r, "terrId")}; colour = CommonColor::Red; break;
        case 10: args = {territoryName(r, "terrId")}; colour = CommonColor::Green; break;
        case 11: {
            const auto* buff = gGuildwarbuffshop::find(JsonRecord::getInt(r, "buffId"));
            args = {t("guildPlayerName"), territoryName(r, "terrId"), buff ? buff->name : std::string()};
            colour = CommonColor::Purple;
            break;
        }
        case 12: args = {t("guildPlayerName"), territoryName(r, "terrId"), strongpointName(r)}; break;
        case 13: args = {territoryName(r, "terrId"), strongpointName(r), t("armyGuild"), t("armyName")}; break;
        case 14: args = {territoryName(r, "lostTerrId")}; break;
        default: break;
    }
    return LogLine{TextTemplate::format(StringRes::text(key), std::span<const TextTemplate::Arg>(args)), colour};
}

void TerritoriesContend::appendLog(const Json& reply) {
    auto list = content_ ? content_.find<engine::ListView>("ListView_log") : nullptr;
    // Without the template saved by attach() no row can be made, so the reply is dropped.
    if (!list || !logRow_) return;
    const Json& data = JsonRecord::field(reply, "data");
    if (data.is_array()) {
        for (const Json& r : data) {
            auto row = CardUtil::cloneRow(logRow_);
            if (!row) break;
            auto time = row->seekNodeByName("Text_time");
            auto text = row->seekNodeByName("Text_log");
            CardUtil::setText(time, StringTemp::serverTimetoDate(JsonRecord::getNumber(r, "recordTime")));
            if (auto line = logLine(r)) {
                CardUtil::setText(text, line->text);
                if (line->colour) {
                    CardUtil::setTextColor(time, *line->colour);
                    CardUtil::setTextColor(text, *line->colour);
                }
            }
            list->pushBackCustomItem(row);
        }
    }
    if (JsonRecord::getBool(reply, "hasNext") && moreRow_) {
        auto more = CardUtil::cloneRow(moreRow_);
        if (!more) return;
        CardUtil::setText(more->seekNodeByName("Text_more"), StringRes::text("territory_more"));
        auto weak = weakSelf();
        // The handler is stored in this very row, so it refers to the row weakly; a strong pointer
        // would make the row own itself.
        std::weak_ptr<engine::Widget> weakMore = more;
        DialogUtil::addClickEvent(more, [weak, weakMore] {
            auto self = weak.lock();
            auto m = weakMore.lock();
            if (!self || !m) return;
            // The position is looked up at the click instead of being remembered, and the row is
            // removed before the next page is appended, so the new entries follow directly on the
            // old ones.
            if (auto l = self->content_.find<engine::ListView>("ListView_log")) l->removeItem(l->getIndex(m));
            // Must be raised before requestLog(), which reads nowPage_ for the page to ask for.
            // After page 1 the click requests page 2.
            ++self->nowPage_;
            self->requestLog();
        });
        list->pushBackCustomItem(more);
    }
}
