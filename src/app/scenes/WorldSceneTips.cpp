// The city's hints and badges, all drawn from the badge record: highlights on
// the menu buttons, number badges, icon bubbles and working animations over
// the base map's buildings, the buff strip, the reward-centre button and the
// air-drop box. Every step sets and clears its hint, so the redraw can run
// any number of times.

#include <array>
#include <limits>

#include <fmt/format.h>

#include "app/data/BuildingId.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/Airborne.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/buff/BuffInfo.h"
#include "app/views/buildings/Buildings.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"

namespace {

using engine::Json;
using engine::NodePtr;

// tipHighlight looks this effect up both to start and to stop the highlight, so a change here
// moves both together.
constexpr int kHighlightEffect = 34;
// These child names double as state: a redraw finds a hint by its name, then updates, keeps or
// removes it. Renaming one here without its template or creator breaks that lookup.
constexpr const char* kNumberBadge = "Image_7";
constexpr const char* kBubble = "Image_8";
constexpr const char* kBubbleIcon = "Image_icon";
constexpr const char* kWorking = "c_art";
constexpr const char* kStill = "Image_Base";
// The map drawing's own animation of a building (its `art`), which hides the still picture too.
constexpr const char* kMapAnim = "Anim";
constexpr float kBubbleRise = 20;
// Above the map's name and level plates.
constexpr int kBubbleZ = 12;
constexpr int kWorkingZ = 2;

constexpr const char* kSupplyLineIcon = "pic/accessory/btn/btn_supply_line.png";
constexpr const char* kRecruitIcon = "res/pic/academy/manage/skill/icon_skill_31.png";

constexpr const char* kTaskDone = "res/pic/mainmap/ui_botton/btn_taskdone.png";
constexpr const char* kTaskDonePress = "res/pic/mainmap/ui_botton/btn_taskdonePress.png";
constexpr const char* kTask = "res/pic/mainmap/ui_botton/btn_task.png";
constexpr const char* kTaskPress = "res/pic/mainmap/ui_botton/btn_taskPress.png";

// The buff strip's pictures by flag position: protection, attack, resource.
constexpr std::array<const char*, 3> kBuffIcons = {"pic/mainmap_left/icon/icon_protect.png",
                                                   "pic/mainmap_left/icon/icon_attack.png",
                                                   "pic/mainmap_left/icon/icon_resource.png"};

// Gives null when no player instance exists, which lets the redraw leave before it reads any
// record.
std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

long long count(const Json& tips, const char* key) { return JsonRecord::getInt(tips, key); }

// Ids from the server are 64-bit; the tables are keyed by int.
bool fitsInt(long long id) { return id > 0 && id <= std::numeric_limits<int>::max(); }

// Loads a picture only when the button shows another one, so repeated redraws with an unchanged
// state load nothing. A null node or one that is not a button is ignored.
void setButtonPictures(const NodePtr& node, const char* normal, const char* pressed) {
    auto button = engine::nodeCast<engine::Button>(node);
    if (!button) return;
    if (button->getNormalTextureName() != normal) button->loadTextureNormal(normal);
    if (button->getPressedTextureName() != pressed) button->loadTexturePressed(pressed);
}

}  // namespace

// Counts the entries whose state is exactly 1: states 1, 0, 2, 1 give 2. A missing or malformed
// list counts as 0, which makes tipNumber take the badge away.
long long WorldScene::getActivityNum(const engine::Json& tips) {
    const Json& list = JsonRecord::field(tips, "activityStateVOs");
    if (!list.is_array()) return 0;
    long long n = 0;
    for (const Json& entry : list) n += JsonRecord::getInt(entry, "state") == 1;
    return n;
}

// Shows or removes the icon bubble over a building. A null widget is accepted, so callers can pass
// the result of tipBuilding unchecked. The picture is not read when shown is false.
void WorldScene::dontKnow(const engine::NodePtr& widget, const std::string& picture, bool shown, long long) {
    if (!widget) return;
    if (!shown) {
        Animation::stopAnimation(widget, kBubble);
        return;
    }
    const auto& size = widget->getContentSize();
    // The bubble sits at the button's centre, raised by kBubbleRise: on a button of 100 by 80 it
    // is placed at (50, 60).
    auto bubble = badge(widget, kBubble, kBubbleZ, {size.width / 2, size.height / 2 + kBubbleRise}, false);
    if (!bubble) return;
    auto icon = engine::nodeCast<engine::ImageView>(bubble->getChildByName(kBubbleIcon));
    if (!icon) {
        logOnce("bubble icon", fmt::format("WorldScene: the bubble template has no \"{}\"", kBubbleIcon));
        return;
    }
    if (icon->getTextureName() != picture) Common::changePic(icon, picture);
}

// Reads the whole badge record and sets every hint from it, the absent ones included, because a
// count of 0 is what clears a hint. Skipping a call for an empty field would leave the old hint
// standing.
void WorldScene::freshGametips() {
    auto pd = player();
    if (!pd) return;
    const Json& tips = pd->getGametipsVO;
    // Without a usable record the method returns before touching anything, so the hints keep what
    // they last showed. Null is passed over silently; another type that is not an object is
    // logged.
    if (!tips.is_object()) {
        if (!tips.is_null()) logOnce("tips record", "WorldScene: the badge record is not an object; hints unchanged");
        return;
    }

    // Either kind of draw or the luckgold count is enough to light the button; both being zero
    // takes the highlight off.
    tipHighlight(middleUI_.find("Button_L2"),
                 count(tips, "normalDraw") + count(tips, "seniorDraw") > 0 || count(tips, "luckgold") > 0);
    tipHighlight(middleUI_.find("Button_L3"), count(tips, "have7dayGift") + count(tips, "haveSignGift") > 0);

    auto task = bottomUI_.find("ListView_1/Button_task");
    const bool taskDone = count(tips, "taskTips") > 0;
    setButtonPictures(task, taskDone ? kTaskDone : kTask, taskDone ? kTaskDonePress : kTaskPress);
    tipHighlight(task, taskDone);

    auto activity = middleUI_.find("Button_L5");
    tipHighlight(activity, count(tips, "activityState") > 0);
    // The highlight and the number on this button come from different fields, activityState and
    // activityStateVOs, so one can show without the other.
    tipNumber(activity, getActivityNum(tips));
    tipNumber(bottomUI_.find("ListView_1/Button_4"), count(tips, "troopTips"));
    tipNumber(bottomUI_.find("ListView_1/Button_7"), count(tips, "mailTips"));

    tipFactories(JsonRecord::field(tips, "tankFactoryTipss"));

    // The bubble and the working animation of this building follow separate counts. That is why it
    // does not go through tipJob, which drives both from one id.
    dontKnow(tipBuilding(BuildingId::PartsFactory), kSupplyLineIcon, count(tips, "supplyTips") > 0);
    tipWorking(BuildingId::PartsFactory, count(tips, "partTips") > 0);

    const long long refit = count(tips, "reformFactoryTips");
    // The value is a table id, not a count. The range check comes before the cast because a 64-bit
    // id could otherwise wrap onto a valid row: 4294967301 would typically become 5.
    const auto* refitRow = fitsInt(refit) ? Tank::get(static_cast<int>(refit)) : nullptr;
    tipJob(BuildingId::RefitWorkshop, refit, refitRow ? &refitRow->icon : nullptr);
    const long long device = count(tips, "deviceFactoryTips");
    const auto* deviceRow = fitsInt(device) ? gItem::get(static_cast<int>(device)) : nullptr;
    tipJob(BuildingId::DeviceWorkshop, device, deviceRow ? &deviceRow->icon : nullptr);
    const long long tech = count(tips, "techCenterTips");
    const auto* techRow = fitsInt(tech) ? ScienceStudyCfg::get(static_cast<int>(tech)) : nullptr;
    tipJob(BuildingId::ScienceCentre, tech, techRow ? &techRow->icon : nullptr);

    // Membership comes from the basic data, not the badge record. Until that data exists the
    // building keeps its present state instead of being treated as having no guild.
    if (pd->hasBasicData()) tipWorking(BuildingId::ArmyGroup, pd->basic().guildId != 0);
    dontKnow(tipBuilding(BuildingId::Academy), kRecruitIcon, count(tips, "commanderRecruit") > 0);

    tipBuffStrip(JsonRecord::getText(tips, "buffTips"));
    // Only the value 1 shows this button; every other value, a larger count included, hides it.
    if (auto reward = middleUI_.find("Buttonjiangli_10")) reward->setVisible(count(tips, "haveRewardGift") == 1);
    Airborne::updateBox(count(tips, "airborneId"));
}

// ---- the hints' parts --------------------------------------------------------------

void WorldScene::tipHighlight(const engine::NodePtr& button, bool on) {
    if (!button) return;
    const std::string_view effect = gUIeffect::effect(kHighlightEffect);
    if (on) {
        // Adds nothing while the novice guide runs or when it is there already.
        Animation::playAnimation2(button, effect, 1.0f);
    } else {
        Animation::stopAnimation(button, effect);
    }
}

// A count of zero or less removes the badge, so no button shows "0".
void WorldScene::tipNumber(const engine::NodePtr& button, long long number) {
    if (!button) return;
    if (number <= 0) {
        Animation::stopAnimation(button, kNumberBadge);
        return;
    }
    // The badge already shown is updated in place; only a new one is copied from the sheet.
    auto shown = button->getChildByName(kNumberBadge);
    Animation::showNum(button, shown ? shown : littleTemplate(kNumberBadge), number);
}

// Finds the base-map button of a building, or null when the id has no button name or the map lacks
// that child. Both cases are logged under their own key, and the callers then skip the building.
engine::NodePtr WorldScene::tipBuilding(long long buildingId) {
    const char* name = BuildId2Button(buildingId);
    if (!name) {
        logOnce(fmt::format("tips building {}", buildingId),
                fmt::format("WorldScene: the badge record names building {}, which has no base button", buildingId));
        return nullptr;
    }
    auto button = baseBgButton_ ? baseBgButton_->getChildByName(name) : nullptr;
    if (!button) logOnce(fmt::format("button {}", name), fmt::format("WorldScene: the base map has no {}", name));
    return button;
}

// Switches a building between its still picture and its working animation. The child named
// kWorking is the only record of the current state, so a call that asks for the state already
// shown changes nothing.
void WorldScene::tipWorking(long long buildingId, bool on) {
    auto button = tipBuilding(buildingId);
    if (!button) return;
    auto running = button->getChildByName(kWorking);
    auto still = button->getChildByName(kStill);
    if (!on) {
        // With nothing running, the still picture is left alone, since something else may have
        // hidden it.
        if (!running) return;
        running->removeFromParent();
        // The map's own animation of the building keeps the still picture hidden.
        if (still && !button->getChildByName(kMapAnim)) still->setVisible(true);
        return;
    }
    // Leaving a running animation in place keeps it from jumping back to its first frame at each
    // redraw.
    if (running) return;
    // The cast is reached only for ids for which tipBuilding found a button.
    const auto* row = gBuilding::get(static_cast<int>(buildingId));
    const std::string art = row ? row->c_art : std::string();
    // An empty name and "0" both mean that the building has no working art. Its still picture then
    // stays visible, as it does for art that failed to build earlier.
    if (art.empty() || art == "0" || missingArt_.count(art)) return;
    auto anim = Animation::createAnimation(art);
    if (!anim) {
        // Logged by the builder; not tried again at every redraw.
        missingArt_.insert(art);
        return;
    }
    const auto& size = button->getContentSize();
    anim->setPosition(size.width / 2, size.height / 2);
    button->addChild(anim, kWorkingZ, kWorking);
    // Hidden only once the animation has been added, so a failed build never leaves the building
    // without a picture.
    if (still) still->setVisible(false);
}

// Shows one job: the bubble needs both a subject and its icon, the working animation only a
// subject. A job whose id is not in the tables therefore still animates the building, without a
// bubble.
void WorldScene::tipJob(long long buildingId, long long subject, const std::string* icon) {
    auto button = tipBuilding(buildingId);
    if (subject > 0 && !icon) {
        logOnce(fmt::format("tips subject {} {}", buildingId, subject),
                fmt::format("WorldScene: the badge record's job {} of building {} is not in the tables; no bubble",
                            subject, buildingId));
    }
    dontKnow(button, icon ? *icon : std::string(), subject > 0 && icon);
    tipWorking(buildingId, subject > 0);
}

void WorldScene::tipFactories(const engine::Json& list) {
    // Marks which of the two tank factories the list named. A null or malformed list leaves both
    // false, so both factories are cleared below.
    std::array<bool, 2> named{};
    if (list.is_array()) {
        for (const Json& entry : list) {
            const long long building = JsonRecord::getInt(entry, "buildId");
            const long long unit = JsonRecord::getInt(entry, "tankTemplateId");
            const auto* row = fitsInt(unit) ? Tank::get(static_cast<int>(unit)) : nullptr;
            // An entry with unit 0 clears its building's hints yet still counts as naming it. When
            // a building appears twice, the later entry decides what is shown.
            tipJob(building, unit, row ? &row->icon : nullptr);
            if (building == BuildingId::TankFactory) named[0] = true;
            if (building == BuildingId::SecondTankFactory) named[1] = true;
        }
    } else if (!list.is_null()) {
        logOnce("tips factories", "WorldScene: the badge record's tankFactoryTipss is not a list");
    }
    // A factory the record no longer names has nothing in production.
    if (!named[0]) tipJob(BuildingId::TankFactory, 0, nullptr);
    if (!named[1]) tipJob(BuildingId::SecondTankFactory, 0, nullptr);
}

// Rebuilds the strip from comma-separated flags, where the position picks the picture and only "1"
// shows it. "1,0,1" gives the protection and resource icons; positions past the third are ignored.
void WorldScene::tipBuffStrip(const std::string& flags) {
    auto strip = middleUI_.find<engine::ListView>("ListView_1");
    auto model = middleUI_.find("buff_mode");
    if (!strip) return;
    // Emptied before the model is checked, so old icons do not outlive their flags and repeated
    // redraws do not pile up copies.
    strip->removeAllItems();
    if (!model) return;
    const auto pieces = StringTemp::Split(flags, ",");
    // The touch handlers hold the scene weakly: the icons live inside the scene, and a strong
    // pointer in them would keep it alive in a cycle.
    std::weak_ptr<engine::Node> weak = ptr();
    for (size_t i = 0; i < kBuffIcons.size() && i < pieces.size(); ++i) {
        if (pieces[i] != "1") continue;
        auto icon = engine::nodeCast<engine::ImageView>(model->clone());
        if (!icon) {
            logOnce("buff model", "WorldScene: the middle layer's buff_mode is not a picture; no buff strip");
            return;
        }
        // Set on the copy, so the model itself may stay hidden in the layout.
        icon->setVisible(true);
        icon->setTouchEnabled(true);
        if (icon->getTextureName() != kBuffIcons[i]) Common::changePic(icon, kBuffIcons[i]);
        DialogUtil::onTouchEnded(icon, [weak] {
            if (auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock())) BuffInfo::show(city);
        });
        strip->pushBackCustomItem(icon);
    }
}
