/*
 * Runs the dialogs that open on a tapped world cell: a loaded layout is filled from the cell's
 * record, and button taps become cards, server requests or other windows. made() loads the layout
 * as soon as a shared_ptr owns the dialog; initData() then stores the record, fills the terrain
 * view and the coordinates, and hands over to the subclass's fill(). Fills that call
 * fillApproach() leave the terrain of the approach in approachTerrain_, which troops() and a
 * camp's spy report read later. Server replies reach the dialog through a weak pointer, so one
 * that arrives after it is gone is dropped.
 */
#include "app/views/Field/TileDialogs.h"

#include <fmt/format.h>

#include <cmath>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/WorldCellKinds.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/Field/SpyInfo.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr int kArrows = 8;
constexpr int kPlaces = 9;
// Among places 1 to 9 of the terrain view, 5 is the tapped cell itself; the other eight are its
// neighbours.
constexpr int kOwnCell = 5;
constexpr float kDescriptSize = 24;

const Json& basic() { return PlayerData::getInstanse()->basicData; }
int64_t own(std::string_view key) { return JsonRecord::getInt(basic(), key); }

// Pads to two digits as the layout's node names need: "icon_arrow_" with 3 gives "icon_arrow_03".
std::string numbered(const char* prefix, int n) { return fmt::format("{}{:02d}", prefix, n); }

// A number as the tables write it: whole values without decimals.
std::string plain(double v) { return fmt::format("{:.14g}", v); }

// The rank's title, empty without a rank or a row for it.
std::string rankText(int64_t warlv) {
    // Zero or less is the ordinary case of no rank and stays silent; only a positive rank without
    // a row is logged.
    if (warlv <= 0) return {};
    const gMilitary_rank::Row* row = gMilitary_rank::get(static_cast<int>(warlv));
    if (!row) {
        engine::logf("TileDialog: no military rank {}", warlv);
        return {};
    }
    return StringRes::text(row->military);
}

// A card of the world dialogs goes with the tile dialog: it is its child.
void addCard(TileDialog& parent, const NodePtr& card) {
    if (card) parent.addChild(card);
}

}  // namespace

void TileDialog::load() {
    setName(window_);
    layout_ = engine::LayoutLoader::load(layoutPath_);
    // Without a layout the dialog still exists: initData() keeps the record but fills nothing.
    if (!layout_) {
        engine::logf("{}: layout {} did not load", window_, layoutPath_);
        return;
    }
    addChild(layout_.root);
    onTap("btn_delete", [this] { close(); });
}

// Nodes the layout lacks are skipped, so a fill may name a button that is not there. Callers pass
// lambdas that capture a raw this; the weak pointer is tested before fn runs, so a tap that
// outlives the dialog does nothing.
void TileDialog::onTap(const char* name, std::function<void()> fn) {
    if (auto n = layout_.find(name)) {
        std::weak_ptr<engine::Node> weak = ptr();
        DialogUtil::addClickEvent(n, [weak, fn] {
            if (weak.lock()) fn();
        });
    }
}

void TileDialog::setVisible(const char* name, bool visible) { CardUtil::setVisible(layout_, name, visible); }

void TileDialog::initData(const Json& record) {
    // Anything but an object is replaced by an empty one, so the fills can look up fields without
    // checking the record's type.
    record_ = record.is_object() ? record : Json::object();
    if (!layout_) return;
    // The terrain view must come before fill(): it hides all eight arrows, and fillApproach() then
    // shows one. In the other order that arrow would vanish again.
    fillTerrainView();
    fillCoordinates();
    fill();
}

void TileDialog::fillTerrainView() {
    for (int n = 1; n <= kPlaces; ++n) {
        CardUtil::changePic(layout_.find(numbered("icon_geography_", n)),
                            Field::getTerrainRes(ApproachTerrain::terrainOf(record_, n)));
        // n is captured by value because the loop goes on. The temporary name lives until onTap()
        // returns, and onTap() needs it only for its lookup.
        onTap(numbered("btn_geography_", n).c_str(), [this, n] { openTerrain(n); });
    }
    for (int k = 1; k <= kArrows; ++k) setVisible(numbered("icon_arrow_", k).c_str(), false);
}

void TileDialog::openTerrain(int n) {
    const long long terrainId = ApproachTerrain::terrainOf(record_, n);
    // Terrain 0 has no card to show, so the tap is answered with a short message instead.
    if (terrainId == 0) {
        FlyWordPrompt::prompt(StringRes::text("world_bianyuan"));
        return;
    }
    // The place's offset is added to the record's cell: with dx 1 and dy -1, a tap in the dialog
    // of (10,20) opens the card for (11,19).
    const auto o = ApproachTerrain::offsetOf(n);
    addCard(*this, ManyDialogInfo::createTerrain(terrainId, JsonRecord::getInt(record_, "x") + o.dx,
                                                 JsonRecord::getInt(record_, "y") + o.dy));
}

void TileDialog::fillCoordinates() {
    CardUtil::setText(layout_, "text_coordinate_info",
                      fmt::format("({},{})", JsonRecord::getInt(record_, "x"), JsonRecord::getInt(record_, "y")));
}

void TileDialog::fillKindName() {
    // An unknown resType leaves the name empty, so level 5 then reads "(Lv.5)".
    const auto key = resName::get(JsonRecord::getInt(record_, "resType"));
    const std::string name = key ? StringRes::text(*key) : std::string();
    CardUtil::setText(layout_, "text_name_info", fmt::format("{}(Lv.{})", name, JsonRecord::getInt(record_, "lv")));
}

void TileDialog::fillApproach() {
    // find() takes the tapped cell first and the own base second. Its neighbour is a place number
    // for terrainOf(), while its sector picks the arrow. The terrain is kept in a member because
    // the button handlers use it long after the fill.
    approach_ = ApproachTerrain::find(static_cast<int>(JsonRecord::getInt(record_, "x")),
                                      static_cast<int>(JsonRecord::getInt(record_, "y")), static_cast<int>(own("x")),
                                      static_cast<int>(own("y")));
    approachTerrain_ = ApproachTerrain::terrainOf(record_, approach_.neighbour);
    setVisible(numbered("icon_arrow_", approach_.sector).c_str(), true);
    fillAttributes(approachTerrain_);
}

// Splits the attribute text at commas into entries and each entry at its colon into a text key and
// a value. With "a:5,b:-3" the first row shows a's text and 5 in green, the second b's text and -3
// in red.
void TileDialog::fillAttributes(long long terrainId) {
    const gWorldTerrain::Row* row = gWorldTerrain::get(terrainId);
    if (!row) engine::logf("{}: terrain {} has no attributes", window_, terrainId);
    // In the table's order: the first entry fills the first row.
    const auto entries = row ? StringTemp::Split(row->attributeText, ",") : std::vector<std::string>{};
    const char* rows[] = {"text_attack", "taxt_defend"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto label = layout_.find(rows[i]);
        if (!label) continue;
        // A row beyond the last entry, or an entry that is not exactly key and value, yields no
        // pair; its label is hidden, so nothing from the layout shows there. A terrain without a
        // row hides both labels this way.
        const auto pair = i < entries.size() ? StringTemp::Split(entries[i], ":") : std::vector<std::string>{};
        label->setVisible(pair.size() == 2);
        if (pair.size() != 2) continue;
        // Text that is no number counts as 0. Only values above 0 turn green, so 0 is red.
        const double value = StringTemp::toNumber(pair[1]).value_or(Json(0)).get<double>();
        const auto& colour = value > 0 ? CommonColor::Green : CommonColor::Red;
        auto valueText = label->seekNodeByName("text_value");
        CardUtil::setText(label, StringRes::text(pair[0]) + ":");
        CardUtil::setText(valueText, ManyDialogInfo::attributeValueText(value));
        CardUtil::setTextColor(label, colour);
        CardUtil::setTextColor(valueText, colour);
    }
}

void TileDialog::showDescription(const char* key) {
    DescriptView::open(ptr(), StringTemp::Descript(StringRes::text(key), kDescriptSize, CommonColor::White));
}

// Checks the refusals first, when asked to, then shows the price for confirmation and sends the
// request only on ok. The refusals use data the client already has, so a refused spy costs no
// request.
void TileDialog::spy(int type, double level, bool refusals, bool camp) {
    if (refusals) {
        const int64_t guild = own("guildId");
        // Tested before the guild: the player's own troops carry the player's guild too and would
        // otherwise be reported as an ally's.
        if (JsonRecord::getInt(record_, "playerId") == own("playerId")) {
            Common::showCodeInfo(kOwnTroopsThere);
            return;
        }
        // Guild 0 means none; without this test a player outside any guild would match a record
        // whose guildId is 0 as well.
        if (guild != 0 && JsonRecord::getInt(record_, "guildId") == guild) {
            Common::showCodeInfo(kAllyThere);
            return;
        }
    }
    const double price = SpyInfo::needCrystal(type, level);
    std::weak_ptr<engine::Node> weak = ptr();
    // Built before the prompt opens, so confirming needs nothing from the dialog. The request goes
    // out even if the dialog has closed meanwhile; only the handling of the reply needs it.
    const Json request{{"x", JsonRecord::getInt(record_, "x")}, {"y", JsonRecord::getInt(record_, "y")}, {"type", type}};
    // The price is rounded for display: 12.5 is shown as 13.
    PromptView::type2(StringRes::text("notice"), StringRes::format("spy_1", plain(std::round(price))),
                      StringRes::text("ok"), StringRes::text("cancel"), [weak, request, type, camp] {
                          Connect::sendMsg(kWorldAction, kSpy, request, [weak, type, camp](const Json& reply) {
                              // The static cast holds because weak was taken from this TileDialog;
                              // for a dialog that is gone it gives null.
                              if (auto self = std::static_pointer_cast<TileDialog>(weak.lock()))
                                  self->onSpyReply(reply, type, camp);
                          });
                      });
}

// Completes the reply with what the dialog knows, the coordinates, a point's yield and a camp's
// approach terrain, then puts the report where the dialog was. A reply that is no object still
// gives a report with these fields.
void TileDialog::onSpyReply(const Json& reply, int type, bool camp) {
    Json report = reply.is_object() ? reply : Json::object();
    report["x"] = JsonRecord::getInt(record_, "x");
    report["y"] = JsonRecord::getInt(record_, "y");
    if (type == kSpyPoint) report["yieldUp"] = JsonRecord::getNumber(record_, "yieldUp", 1);
    if (camp) report["terrainId"] = approachTerrain_;
    // The parent has to be read before removeFromParent() cuts the link. A dialog without a parent
    // uses the world scene.
    NodePtr parent = getParent() ? getParent()->ptr() : NodePtr(gWorldScene.lock());
    auto keep = ptr();  // leaving the parent may drop the last reference to this dialog
    removeFromParent();
    auto spyReport = SpyInfo::create(report, camp);
    if (parent && spyReport) parent->addChild(spyReport);
}

// Asks for the march time to the cell and opens the troops window when the reply comes.
// Coordinates and terrain are copied at the tap, so the window gets the values the request was
// made with.
void TileDialog::troops(int openType) {
    const int64_t x = JsonRecord::getInt(record_, "x");
    const int64_t y = JsonRecord::getInt(record_, "y");
    const long long terrainId = approachTerrain_;
    std::weak_ptr<engine::Node> weak = ptr();
    Connect::sendMsg(kWorldAction, kMoveTime, Json{{"x", x}, {"y", y}},
                     [weak, openType, x, y, terrainId](const Json& reply) {
                         // Holding the dialog here keeps it alive until its own removal below. If
                         // it was closed before the reply, the troops window does not open.
                         auto self = weak.lock();
                         if (!self) return;
                         const Json data{{"time", JsonRecord::getNumber(reply, "time")},
                                         {"pos", {{"x", x}, {"y", y}, {"terrainId", terrainId}}}};
                         TroopsView::open(gWorldScene.lock(), openType, data);
                         self->removeFromParent();
                     });
}

// The removal is passed to the panel's zoom as a callback; without a panel there is nothing to
// animate and the dialog goes at once. The callback holds a weak pointer, so it does nothing if
// the dialog has gone by then.
void TileDialog::close() {
    std::weak_ptr<engine::Node> weak = ptr();
    auto remove = [weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    };
    if (auto panel = layout_.find(panelName_)) {
        NodeTranslator::transZoomIn(panel, remove);
    } else {
        remove();
    }
}

// ---- the four dialogs ---------------------------------------------------------------

void ResourceInfo::fill() {
    fillKindName();
    const double yieldUp = JsonRecord::getNumber(record_, "yieldUp", 1);
    // A missing yieldUp is read as 1, the plain yield, and keeps the line hidden.
    setVisible("text_desc", yieldUp > 1);
    // A yieldUp of 1.5 is written as 150%. The 14 digits of plain() also absorb floating-point
    // noise: 1.1 * 100 is slightly above 110 and still prints as 110.
    if (yieldUp > 1) CardUtil::setText(layout_, "text_desc", StringRes::text("text_world0004") + plain(yieldUp * 100) + "%");
    fillApproach();
    CardUtil::setText(layout_, "btn_attack", StringRes::text("attacking"));
    onTap("btn_scout", [this] { spy(kSpyPoint, JsonRecord::getNumber(record_, "lv"), true, false); });
    onTap("btn_favorite", [this] {
        const auto key = resName::get(JsonRecord::getInt(record_, "resType"));
        addCard(*this, ManyDialogInfo::Collection(key ? StringRes::text(*key) : std::string(),
                                                  JsonRecord::getInt(record_, "x"), JsonRecord::getInt(record_, "y"),
                                                  JsonRecord::getInt(record_, "lv")));
    });
    onTap("btn_info", [this] { showDescription("res_des"); });
    onTap("btn_attack", [this] { troops(kTroopsAttack); });
}

void WorldNpc::fill() {
    fillKindName();
    // Camps share the resource point's layout, so the parts they do not use are hidden here.
    setVisible("text_desc", false);
    setVisible("btn_favorite", false);
    fillApproach();
    CardUtil::setText(layout_, "btn_attack", StringRes::text("attacking"));
    // A camp is spied on as a point, so its report carries yieldUp as well; the last argument adds
    // the approach terrain.
    onTap("btn_scout", [this] { spy(kSpyPoint, JsonRecord::getNumber(record_, "lv"), true, true); });
    onTap("btn_info", [this] { showDescription("Rebel_des1"); });
    onTap("btn_attack", [this] { troops(kTroopsAttack); });
}

void MySelfInfo::fill() {
    // An empty rank simply drops out of the name line, leaving for example "Name(Lv.12)".
    const std::string rank = rankText(JsonRecord::getInt(record_, "warlv"));
    CardUtil::setText(layout_, "text_name_info",
                      fmt::format("{}(Lv.{}{})", JsonRecord::getText(record_, "playerName"),
                                  JsonRecord::getInt(record_, "playerlv"), rank));
    // An icon number without an entry leaves the layout's own picture.
    if (auto head = gRoleHeadIcon.get(own("icon"))) CardUtil::changePic(layout_.find("icon_player"), std::string(*head));
    // The own base: the cell's own terrain, no arrow.
    fillAttributes(ApproachTerrain::terrainOf(record_, kOwnCell));
    onTap("btn_base", [this] {
        // The dialog closes in either case; without a city scene the missing page change is only
        // logged.
        if (CityView::city()) {
            CityView::showPage(CityView::kBasePage);
        } else {
            engine::log("MySelfInfo: no main city scene to go back to the base");
        }
        removeFromParent();
    });
}

void ElsePersonInfo::fill() {
    const std::string rank = rankText(JsonRecord::getInt(record_, "warlv"));
    const std::string name = JsonRecord::getText(record_, "playerName");
    CardUtil::setText(layout_, "text_name_info", rank.empty() ? name : fmt::format("{}({})", name, rank));
    CardUtil::setText(layout_, "text_rank_info", fmt::format("Lv.{}", JsonRecord::getInt(record_, "playerlv")));
    const int64_t guild = own("guildId");
    // Stored once so that the button's text and the troops window it opens agree: a garrison for
    // an ally, an attack for others.
    ally_ = guild != 0 && JsonRecord::getInt(record_, "guildId") == guild;
    fillApproach();
    CardUtil::setText(layout_, "btn_attack", StringRes::text(ally_ ? "defense_here" : "attacking"));
    // No refusals here, so even an ally's base goes on to the price prompt. The player's level
    // takes the place of a cell level in the price.
    onTap("btn_scout", [this] { spy(kSpyBase, JsonRecord::getNumber(record_, "playerlv"), false, false); });
    onTap("btn_favorite", [this] {
        addCard(*this, ManyDialogInfo::Collection(JsonRecord::getText(record_, "playerName"),
                                                  JsonRecord::getInt(record_, "x"), JsonRecord::getInt(record_, "y"),
                                                  JsonRecord::getInt(record_, "playerlv")));
    });
    onTap("btn_info", [this] { addCard(*this, ManyDialogInfo::createPlayerInfo(record_)); });
    onTap("btn_attack", [this] { troops(ally_ ? kTroopsGarrison : kTroopsAttack); });
}

// load() cannot move into the constructor: its onTap() calls ptr(), which needs an owning
// shared_ptr. As the template is defined in this source file, the create() functions that use it
// belong here too.
template <class Dialog>
std::shared_ptr<Dialog> TileDialog::made(Dialog* raw) {
    std::shared_ptr<Dialog> dialog(raw);
    dialog->load();
    return dialog;
}

std::shared_ptr<ResourceInfo> ResourceInfo::create() { return made(new ResourceInfo()); }
std::shared_ptr<WorldNpc> WorldNpc::create() { return made(new WorldNpc()); }
std::shared_ptr<MySelfInfo> MySelfInfo::create() { return made(new MySelfInfo()); }
std::shared_ptr<ElsePersonInfo> ElsePersonInfo::create() { return made(new ElsePersonInfo()); }
