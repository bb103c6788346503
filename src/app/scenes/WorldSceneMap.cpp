// The base and outskirts maps drawn from the player state: the buildings in
// their four looks with their badges, hammer and animation, the units on the
// ground, the army-group building, the tank basement, the outskirts plots,
// the labels shown while a map is touched, and the arena statue.

#include <limits>

#include <fmt/format.h>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/Tank.h"
#include "app/data/gBlock.h"
#include "app/data/gBuilding.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/Field.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/ResBuild.h"
#include "app/views/buildings/ResBuilding.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/public/TankInfoPanel.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::NodePtr;
using engine::Vec2;

// Children the drawing gives to the buttons, found again by these names.
constexpr const char* kNameBadge = "Image_12";
constexpr const char* kLevelBadge = "Image_1";
constexpr const char* kCountBadge = "Image_4";
constexpr const char* kBadgeText = "Text_level";
// ensureAnim adds the animation under this name and drawEmptyPlot stops it by the same name, so
// the two must agree.
constexpr const char* kAnim = "Anim";
constexpr const char* kStaticPicture = "Image_Base";
// Appended to the button's name, since the hammers share one parent, the base map's button layer:
// "Button_11" would get "Button_11chuizi".
constexpr const char* kHammerSuffix = "chuizi";
// Higher than kAnimZ, so the badges are drawn over the building's animation.
constexpr int kBadgeZ = 10;
constexpr int kAnimZ = 1;

constexpr const char* kArmyGroupButton = "Button_11";
constexpr const char* kBasementButton = "icon_basement";
constexpr const char* kStatue = "Button_arena_top";
// Looked up under the outskirts map's button layer; the top and bottom bars have buttons of the
// same name in their own layouts.
constexpr const char* kBackToBase = "Button_1";
constexpr const char* kOreReady = "res/pic/resources/resource_map/icon_ore_ready.png";
constexpr const char* kBuildReady = "res/pic/resources/resource_map/icon_build_ready.png";
// Key of the player's stored setting that lets showName bring up the names; it counts as off until
// it is set.
constexpr const char* kBuildingNameSwitch = "buildingname";

// The scale showName gives the level badges while no touch is on the map.
constexpr float kRestingLevelScale = 0.6f;
// Out of 255, so a building that can be put up shows at about 59 per cent.
constexpr uint8_t kBuildableOpacity = 150;
// A building shows on the map from this many command-centre levels before it opens.
constexpr long long kShownBeforeUnlock = 5;
constexpr float kCountBadgeRise = 50;
// Unit ids the basement has places for; above it an id is unknown to the client.
constexpr long long kLastBasementUnit = 60;
// The statue's backdrop is this much wider than the name.
constexpr float kStatueMargin = 50;

std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

// Ids from the server are 64-bit; the tables are keyed by int.
bool fitsInt(long long id) { return id >= 0 && id <= std::numeric_limits<int>::max(); }
// The range check comes before the cast because a narrowed id could hit a wrong row: 4294967297
// would become 1. An id out of range gives null, just like one the table lacks.
const gBuilding::Row* buildingRow(long long id) { return fitsInt(id) ? gBuilding::get(static_cast<int>(id)) : nullptr; }
const gBlock::Row* blockRow(long long id) { return fitsInt(id) ? gBlock::get(static_cast<int>(id)) : nullptr; }
const Tank::Row* unitRow(long long id) { return fitsInt(id) ? Tank::get(static_cast<int>(id)) : nullptr; }

// In the node's own coordinates, as its children need: a button of 100 by 80 gives (50, 40). The
// node must not be null.
Vec2 centreOf(const NodePtr& node) {
    const auto& size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

Vec2 point(const std::string& text) { return StringTemp::toPosition(text); }

// Takes a null badge, so callers can pass on what badge() returned without a check. An unchanged
// text is not set again, as the maps are redrawn often with the same values.
void setBadgeText(const NodePtr& badge, const std::string& text) {
    auto t = badge ? engine::nodeCast<engine::Text>(badge->getChildByName(kBadgeText)) : nullptr;
    if (t && t->getString() != text) t->setString(text);
}

void showNode(const NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

// Handles buttons and image views; another kind of node is left alone. An empty path keeps the
// present picture, and a path already loaded is not loaded again.
void setPicture(const NodePtr& node, const std::string& path) {
    if (path.empty()) return;
    if (auto button = engine::nodeCast<engine::Button>(node)) {
        if (button->getNormalTextureName() != path) button->loadTextureNormal(path);
    } else if (auto image = engine::nodeCast<engine::ImageView>(node)) {
        if (image->getTextureName() != path) image->loadTexture(path);
    }
}

std::string buildingName(const gBuilding::Row* row) { return row ? StringRes::text(row->name) : std::string(); }

// Null once the scene is gone, so a late tap or callback ends quietly.
std::shared_ptr<WorldScene> cityOf(const std::weak_ptr<engine::Node>& weak) {
    return std::dynamic_pointer_cast<WorldScene>(weak.lock());
}

// The tap of a map button: the button sound, the 0.4 s flash with touches
// blocked, then the action while the city still stands.
void onFlashedTap(const NodePtr& button, const std::weak_ptr<engine::Node>& city,
                  std::function<void(const std::shared_ptr<WorldScene>&)> action) {
    // The handler is stored with the button itself; a strong pointer in it would be a cycle that
    // keeps the button alive.
    std::weak_ptr<engine::Node> weakButton = button;
    DialogUtil::onTouchEnded(button, [weakButton, city, action = std::move(action)] {
        auto b = weakButton.lock();
        if (!b) return;
        // The city is locked only after the flash, because the scene may be left during those 0.4
        // s.
        NodeTranslator::changeColor(b, [city, action] {
            if (auto c = cityOf(city)) action(c);
        });
    });
}

// The callers hand over the result of create unchecked; a null window ends here.
void slideUp(const std::shared_ptr<WorldScene>& city, const engine::NodePtr& window) {
    if (!city || !window) return;
    city->addChild(window);
    NodeTranslator::transUp(window);
}

// The record is the copy taken when the plot was drawn. The opening sound comes from the
// building's table row and is left out when the row or its sound is missing.
void openResBuilding(const std::shared_ptr<WorldScene>& city, const OutsideBlockVO& record) {
    slideUp(city, ResBuilding::create(city, record));
    if (const auto* row = buildingRow(record.templateId); row && !row->openAudio.empty()) {
        MyAudio::PlayEffect(row->openAudio);
    }
}

void openResBuild(const std::shared_ptr<WorldScene>& city, const OutsideBlockVO& record) {
    slideUp(city, ResBuild::create(city, record));
}

}  // namespace

// ---- helpers of the scene ------------------------------------------------------------

void WorldScene::logOnce(const std::string& key, const std::string& line) {
    // insert reports true for a new key only, so a fault met on every redraw fills one log line.
    // The key decides, not the text: two messages under "unit 5" yield just the first.
    if (loggedOnce_.insert(key).second) engine::log(line);
}

// Gives a fresh copy of a named template, or null with one log line. The shared sheet is
// preferred; the scene's own is loaded at most once.
engine::NodePtr WorldScene::littleTemplate(const char* name) {
    engine::NodePtr sheet = gLittleUi;
    if (!sheet) {
        // A city built before the include list ran (a test, a dev scene) reads the sheet itself.
        if (!ownLittleUi_) {
            ownLittleUi_ = engine::LayoutLoader::load(kLittleUiLayout).root;
            // An empty node stands for a sheet that failed to load, so the file is not read again
            // for every badge.
            if (!ownLittleUi_) ownLittleUi_ = engine::Node::create();
        }
        sheet = ownLittleUi_;
    }
    auto found = sheet->getChildByName(name);
    if (!found) {
        logOnce(std::string("template ") + name,
                fmt::format("WorldScene: the small template sheet has no \"{}\"; the maps go without it", name));
        return nullptr;
    }
    // A clone, because a node has one parent and the template must stay in the sheet for the next
    // button.
    return found->clone();
}

// Finds or makes a badge, so a redraw does not pile up copies. Position, z and startHidden count
// only when it is made; an existing badge comes back as it is. Two switches govern whether it is
// seen: the drawing methods set its visibility and showName its scale, and both must allow it.
engine::NodePtr WorldScene::badge(const engine::NodePtr& button, const char* templateName, int z,
                                  const engine::Vec2& position, bool startHidden) {
    if (!button) return nullptr;
    if (auto existing = button->getChildByName(templateName)) return existing;
    auto copy = littleTemplate(templateName);
    if (!copy) return nullptr;
    copy->setPosition(position);
    copy->setVisible(true);
    // Hidden by scale, not by visibility, so that showName can bring the name up while the map is
    // touched.
    if (startHidden) copy->setScale(0);
    button->addChild(copy, z, templateName);
    return copy;
}

// Returns true when the button ends up with an animation. One made for the same art is shown
// again; one made for other art is removed and a new one built, unless the art is empty, "0" or
// known to be missing.
bool WorldScene::ensureAnim(const engine::NodePtr& button, const std::string& art) {
    if (auto anim = button->getChildByName(kAnim)) {
        // The animation of another building (a plot rebuilt as another kind) goes.
        const auto* made = std::any_cast<std::string>(&anim->userData());
        // The art name stored with the animation tells what it was made for. One without such a
        // note cannot be compared and is kept.
        if (!made || *made == art) {
            anim->setVisible(true);
            return true;
        }
        anim->removeFromParent();
    }
    if (art.empty() || art == "0" || missingArt_.count(art)) return false;
    auto anim = Animation::createAnimation(art);
    if (!anim) {
        // Its files are missing or broken: logged once by the builder, not retried every second.
        missingArt_.insert(art);
        return false;
    }
    // Must be stored, as the comparison at the next redraw rests on it.
    anim->userData() = art;
    anim->setPosition(centreOf(button));
    button->addChild(anim, kAnimZ, kAnim);
    // The still picture gives way only once the animation exists, so a failed build does not hide
    // it.
    if (auto still = button->getChildByName(kStaticPicture)) still->setVisible(false);
    return true;
}

std::string WorldScene::armyGroupLabel() {
    auto pd = player();
    // Without a player record, or with guild id 0, the label falls back to the building's own
    // name.
    if (pd && pd->hasBasicData()) {
        const BasicData b = pd->basic();
        if (b.guildId != 0) return StringRes::text("guildname_999") + b.guildName;
    }
    return buildingName(gBuilding::get(BuildingId::ArmyGroup));
}

// ---- the page redraw -------------------------------------------------------------------

void WorldScene::FreshBGPage() {
    // Without the player's basic data nothing is touched, so the present page stays visible.
    // Otherwise all three layers are hidden first and the one named by BgPage is shown again, so
    // two pages cannot overlap.
    auto pd = player();
    if (!pd || !pd->hasBasicData()) return;
    for (int page : {kBasePage, kOutsidePage, kWorldPage}) showNode(pageLayer(page), false);

    // These two buttons are refreshed whatever page is open, so they are current when the base is
    // next shown.
    drawBasement();
    drawArmyGroup(*pd);
    switch (BgPage) {
        case kBasePage:
            showNode(baseBg_.root, true);
            if (!pd->baseBuild.empty()) drawBaseBuildings(*pd);
            drawUnits(*pd);
            break;
        case kOutsidePage: {
            showNode(outSideBg_.root, true);
            std::weak_ptr<engine::Node> weak = ptr();
            if (auto back = outSideGbButton_ ? outSideGbButton_->getChildByName(kBackToBase) : nullptr) {
                onFlashedTap(back, weak, [](const std::shared_ptr<WorldScene>& city) {
                    // BgPage must be set first, because TurnBgQuest picks the page from it.
                    city->BgPage = kBasePage;
                    city->TurnBgQuest();
                });
            }
            drawOutskirts(*pd);
            break;
        }
        case kWorldPage:
            showNode(feild_, true);
            break;
        default:
            break;
    }
}

void WorldScene::drawBasement() {
    auto basement = baseBgButton_ ? baseBgButton_->getChildByName(kBasementButton) : nullptr;
    if (!basement) return;
    // The badge starts at scale 0, so although it is made visible here, the name appears only when
    // showName scales it up.
    auto name = badge(basement, kNameBadge, kBadgeZ, centreOf(basement), true);
    showNode(name, true);
    setBadgeText(name, buildingName(gBuilding::get(BuildingId::TankBasement)));
}

void WorldScene::drawArmyGroup(const PlayerState& pd) {
    auto button = baseBgButton_ ? baseBgButton_->getChildByName(kArmyGroupButton) : nullptr;
    if (!button) return;
    const BasicData b = pd.basic();
    // Grey is just the look: the tap is wired below in either case, and checkArmyGroup decides at
    // the tap.
    if (b.lv < Buildings::kArmyGroupPlayerLevel) {
        showShader::toGray(button);
    } else {
        showShader::toNormal(button);
    }
    const auto* row = gBuilding::get(BuildingId::ArmyGroup);
    auto name = badge(button, kNameBadge, kBadgeZ, centreOf(button), true);
    setBadgeText(name, armyGroupLabel());
    showNode(name, true);
    // Only a member has a group level to show. Without a table row the badge sits at the button's
    // origin.
    if (b.guildId != 0) {
        auto level = badge(button, kLevelBadge, kBadgeZ, row ? point(row->lvposition) : Vec2{}, false);
        showNode(level, true);
        setBadgeText(level, std::to_string(b.guildLv));
    } else {
        // Looked up directly, not through badge(), which would make a badge just to hide it.
        showNode(button->getChildByName(kLevelBadge), false);
    }
    std::weak_ptr<engine::Node> weak = ptr();
    DialogUtil::onTouchEnded(button, [weak] {
        auto city = cityOf(weak);
        // Below its level the notice, without an army group the search window.
        if (city && Buildings::checkArmyGroup(city)) ArmyGroupMain::show(city);
    });
}

// Each record gets its badges, one of the looks, an entry in drawnBase_ and a tap. A later draw
// can move a button from any look to another, so each branch also undoes what the others left
// behind, such as the hammer or the opacity.
void WorldScene::drawBaseBuildings(const PlayerState& pd) {
    const long long centre = PlayerDataBuild::getBaseBuildLv(pd, BuildingId::CommandCentre);
    std::weak_ptr<engine::Node> weak = ptr();
    for (const BaseBuildVO& record : pd.baseBuild) {
        const gBuilding::Row* row = buildingRow(record.templateId);
        // Null for a building without a button on the base map; the table row is checked first, so
        // an unknown id is still logged.
        const char* name = BuildIdAndDbId2Button(record.templateId, record.dbId);
        if (!row) {
            logOnce(fmt::format("building {}", record.templateId),
                    fmt::format("WorldScene: building {} is not in the catalogue; not drawn", record.templateId));
            continue;
        }
        // The outskirts buildings and the basement stand elsewhere.
        if (!name) continue;
        auto button = baseBgButton_ ? baseBgButton_->getChildByName(name) : nullptr;
        if (!button) {
            logOnce(fmt::format("button {}", name), fmt::format("WorldScene: the base map has no {}", name));
            continue;
        }
        const std::string hammer = std::string(name) + kHammerSuffix;
        // Badges are made for unbuilt buildings too, with the visibility settled in the branches
        // below.
        auto nameBadge = badge(button, kNameBadge, kBadgeZ, centreOf(button), true);
        setBadgeText(nameBadge, buildingName(row));
        auto levelBadge = badge(button, kLevelBadge, kBadgeZ, point(row->lvposition), false);
        setBadgeText(levelBadge, std::to_string(record.buildLv));

        // With an unlock level of 12 the building appears from command-centre level 7, since 12 -
        // 5 = 7. An unlock level of 5 or less shows it from level 0.
        const bool shown = centre >= row->unlock - kShownBeforeUnlock;
        button->setVisible(shown);
        // Level 0 means not built yet: translucent with a hammer if it can be built now, grey
        // without one if it cannot.
        if (record.buildLv <= 0) {
            showNode(nameBadge, false);
            showNode(levelBadge, false);
            if (record.canBuild) {
                showShader::AlltoNormal(button);
                button->setOpacity(kBuildableOpacity);
                // A hidden building keeps its hammer off the map too.
                if (shown) {
                    Animation::playChuiziAnimation(baseBgButton_, hammer, button->getPosition());
                } else {
                    Animation::stopAnimation(baseBgButton_, hammer);
                }
            } else {
                showShader::AlltoGray(button);
                Animation::stopAnimation(baseBgButton_, hammer);
            }
        } else {
            Animation::stopAnimation(baseBgButton_, hammer);
            showNode(nameBadge, true);
            showNode(levelBadge, true);
            // An earlier draw may have left the opacity at 150 while the building could still be
            // put up.
            button->setOpacity(255);
            showShader::AlltoNormal(button);
            ensureAnim(button, row->art);
        }
        // Has to follow the branches above, because the one for a finished building has just shown
        // the level badge.
        if (!gBuilding::hasLevels(*row)) {
            showNode(levelBadge, false);
            setBadgeText(nameBadge, buildingName(row));
        }

        // Overwritten at each redraw. The tap looks the record up by button name, so it enters the
        // building with the values last drawn.
        drawnBase_[name] = record;
        // The key is copied into a string of its own for the handler, which outlives this loop.
        onFlashedTap(button, weak, [key = std::string(name)](const std::shared_ptr<WorldScene>& city) {
            auto it = city->drawnBase_.find(key);
            if (it != city->drawnBase_.end()) Buildings::enter(&it->second, city);
        });
    }
}

// Takes the state as non-const because spent units are erased from the player's stock while it is
// drawn.
void WorldScene::drawUnits(PlayerState& pd) {
    if (!baseBgButton_) return;
    // All unit buttons are hidden first; those still in stock come back below, so a unit that was
    // used up leaves the map.
    for (long long id = 1; id <= NUM_OF_TANK_IN_BASE; ++id)
        showNode(baseBgButton_->getChildByName(tankId2Button(id)), false);
    std::weak_ptr<engine::Node> weak = ptr();
    auto& stock = pd.tanks;
    // No step in the loop head: after an erase the next record has moved to index i. With counts
    // {0, 3}, the first pass erases the 0 and the second meets the 3, again at index 0.
    for (size_t i = 0; i < stock.size();) {
        const TankVO unit = stock[i];
        if (unit.num <= 0) {
            // Spent: gone from the stock; the next record takes this index.
            stock.erase(stock.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Advanced before the checks below, so that their continue moves on instead of meeting the
        // same record again.
        ++i;
        if (unit.baseId < 1 || unit.baseId > kLastBasementUnit) {
            logOnce(fmt::format("unit {}", unit.baseId),
                    fmt::format("WorldScene: unit {} has no place on the base or in the basement", unit.baseId));
            continue;
        }
        // Higher ids stand in the basement.
        if (unit.baseId > NUM_OF_TANK_IN_BASE) continue;
        const Tank::Row* row = unitRow(unit.baseId);
        auto button = baseBgButton_->getChildByName(tankId2Button(unit.baseId));
        if (!row || !button) {
            logOnce(fmt::format("unit {}", unit.baseId),
                    fmt::format("WorldScene: unit {} is not in the unit table or has no button", unit.baseId));
            continue;
        }
        button->setVisible(true);
        setPicture(button, row->pic);
        const Vec2 c = centreOf(button);
        // Set 50 above the centre: a button of 120 by 90 gets its count at (60, 95).
        auto count = badge(button, kCountBadge, kBadgeZ, {c.x, c.y + kCountBadgeRise}, false);
        showNode(count, true);
        setBadgeText(count, std::to_string(unit.num));
        // The range check above leaves ids from 1 to 60, so the cast loses nothing.
        const int id = static_cast<int>(unit.baseId);
        DialogUtil::onTouchEnded(button, [weak, id] {
            if (auto city = cityOf(weak)) TankInfoPanel::show(city, id);
        });
    }
}

void WorldScene::drawOutskirts(const PlayerState& pd) {
    if (!outSideGbButton_) return;
    for (const OutsideBlockVO& record : pd.outSideBuild) {
        const gBlock::Row* block = blockRow(record.blockId);
        if (!block) {
            logOnce(fmt::format("plot {}", record.blockId),
                    fmt::format("WorldScene: outskirts plot {} is not in the plot table; not drawn", record.blockId));
            continue;
        }
        // The table's position field holds the name of the plot's button, not coordinates.
        auto plot = outSideGbButton_->getChildByName(block->position);
        if (!plot) {
            logOnce(fmt::format("button {}", block->position),
                    fmt::format("WorldScene: the outskirts map has no {}", block->position));
            continue;
        }
        // Neighbouring plots' boxes overlap: each takes the touches on its own picture.
        if (auto button = engine::nodeCast<engine::Button>(plot)) button->setHitByImageAlpha(true);
        // Template id 0 marks a plot with nothing on it.
        if (record.templateId != 0) {
            drawBuiltPlot(plot, record);
        } else {
            drawEmptyPlot(plot, record);
        }
    }
}

void WorldScene::drawBuiltPlot(const engine::NodePtr& plot, const OutsideBlockVO& record) {
    const gBuilding::Row* row = buildingRow(record.templateId);
    if (!row) {
        logOnce(fmt::format("building {}", record.templateId),
                fmt::format("WorldScene: building {} on plot {} is not in the catalogue; not drawn", record.templateId,
                            record.blockId));
        return;
    }
    // try_emplace stores the position on the first draw only and afterwards returns that one.
    // Offsets are thus added to the original place: home (100, 200) with offset (5, -10) gives
    // (105, 190) at every redraw instead of drifting further each time.
    const Vec2 home = plotHomes_.try_emplace(plot->getName(), plot->getPosition()).first->second;
    if (auto offset = gBuilding::positionOffset(*row)) {
        plot->setPosition(home.x + static_cast<float>(offset->x), home.y + static_cast<float>(offset->y));
    }
    setPicture(plot, gBuilding::outskirtsPicture(*row));
    auto nameBadge = badge(plot, kNameBadge, kBadgeZ, centreOf(plot), true);
    setBadgeText(nameBadge, buildingName(row));
    showNode(nameBadge, true);
    auto levelBadge = badge(plot, kLevelBadge, kBadgeZ, point(row->lvposition), false);
    setBadgeText(levelBadge, std::to_string(record.buildLv));
    showNode(levelBadge, true);
    plot->setVisible(true);
    ensureAnim(plot, row->art);

    // The handler keeps a copy of this record, so it does not depend on the player's list, which
    // is replaced by the next outskirts reply.
    onFlashedTap(plot, ptr(), [record](const std::shared_ptr<WorldScene>& city) {
        // While the building is first put up the tap only flashes.
        if (record.buildLv > 0) openResBuilding(city, record);
    });
}

void WorldScene::drawEmptyPlot(const engine::NodePtr& plot, const OutsideBlockVO& record) {
    plot->setVisible(true);
    // Takes back the offset of the building that stood here. A plot that never held one while this
    // scene stood has no stored home and has not been moved.
    if (auto home = plotHomes_.find(plot->getName()); home != plotHomes_.end()) plot->setPosition(home->second);
    Animation::stopAnimation(plot, kAnim);
    // The list of buildable kinds is split at commas: "3" gives one part and the ore icon, "3,4"
    // gives two and the general build icon.
    const bool oneKind = StringTemp::Split(record.canBuild, ",").size() == 1;
    setPicture(plot, oneKind ? kOreReady : kBuildReady);
    showNode(plot->getChildByName(kLevelBadge), false);
    // A name left from a demolished building would otherwise show while the map is touched.
    showNode(plot->getChildByName(kNameBadge), false);
    onFlashedTap(plot, ptr(), [record](const std::shared_ptr<WorldScene>& city) { openResBuild(city, record); });
}

// ---- labels and statue ----------------------------------------------------------------

void WorldScene::showName(bool shown) {
    // Called with true while a map is touched and false at rest. It changes scales only, so a
    // badge that the drawing made invisible stays unseen.
    auto pd = player();
    if (!pd) return;
    // The setting affects the names alone; the level badges shrink away during a touch in either
    // case.
    const bool names = shown && engine::UserDefault::getInstance().getBoolForKey(kBuildingNameSwitch, false);
    auto apply = [shown, names](const engine::NodePtr& button) {
        if (!button) return;
        auto level = button->getChildByName(kLevelBadge);
        auto name = button->getChildByName(kNameBadge);
        if (shown) {
            if (level) level->setScale(0);
            if (name && names) name->setScale(1);
        } else {
            if (level) level->setScale(kRestingLevelScale);
            // Done whatever the setting says, so names brought up before it was switched off still
            // disappear.
            if (name) name->setScale(0);
        }
    };
    if (!pd->baseBuild.empty() && baseBgButton_) {
        // The army-group building and the basement are drawn apart from the building records, so
        // they are named here directly.
        apply(baseBgButton_->getChildByName(kArmyGroupButton));
        apply(baseBgButton_->getChildByName(kBasementButton));
        for (const auto& record : pd->baseBuild) {
            if (const char* name = BuildIdAndDbId2Button(record.templateId, record.dbId)) {
                apply(baseBgButton_->getChildByName(name));
            }
        }
    }
    if (!pd->outSideBuild.empty() && outSideGbButton_) {
        for (const auto& record : pd->outSideBuild) {
            // On an empty plot drawEmptyPlot hides both badges, so there is nothing to scale.
            if (record.templateId == 0) continue;
            if (const gBlock::Row* block = blockRow(record.blockId)) {
                apply(outSideGbButton_->getChildByName(block->position));
            }
        }
    }
}

void WorldScene::doDiaoxiang() {
    auto statue = baseBgButton_ ? baseBgButton_->getChildByName(kStatue) : nullptr;
    if (!statue) return;
    auto pd = player();
    std::string name = pd && pd->arenaNO1Name ? *pd->arenaNO1Name : std::string();
    // An unknown or empty winner's name is replaced by a standard text, so the plate is not left
    // blank.
    if (name.empty()) name = StringRes::text("text_world00032");
    auto text = engine::nodeCast<engine::Text>(statue->getChildByName("text_name"));
    if (!text) return;
    // Set before the width is read below, since the backdrop is fitted to the new name.
    text->setString(name);
    auto backdrop = statue->getChildByName("panel_name_bg");
    const float width = backdrop ? backdrop->getContentSize().width : 0;
    // For a name 150 wide on a backdrop of 100 the scale is (150 + 50) / 100 = 2. The check for a
    // positive width covers a missing backdrop and avoids dividing by zero.
    if (width > 0) backdrop->setScaleX((text->getContentSize().width + kStatueMargin) / width);
}
