// The city's top bar, the middle layer's hiding and the sign-in button.

#include <cmath>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// What a value the tables do not know shows, once logged.
constexpr const char* kNeutralPicture = "res/pic/common/icon/icon_unknown.png";
// Levels 0 to 10 have a medal picture; anything outside that range gets the neutral one.
constexpr long long kMaxVip = 10;
constexpr double kMaxEnergy = 50;

std::string shortNumber(long long value) { return StringTemp::toNumText(static_cast<double>(value)); }

// A missing text node is skipped. Without a colour the text keeps the one it has; a given colour
// is applied fully opaque.
void setText(const engine::LayoutResult& layout, const char* name, const std::string& text,
             const engine::Color3B* colour = nullptr) {
    auto t = layout.find<engine::Text>(name);
    if (!t) return;
    t->setString(text);
    if (colour) t->setTextColor(engine::Color4B(colour->r, colour->g, colour->b, 255));
}

// Accepts an image or a button, because the layout may use either for a picture; null and other
// node types are ignored. On a button only the normal picture changes.
void setPicture(const engine::NodePtr& node, const std::string& path) {
    if (auto image = std::dynamic_pointer_cast<engine::ImageView>(node)) {
        if (image->getTextureName() != path) image->loadTexture(path);
    } else if (auto button = std::dynamic_pointer_cast<engine::Button>(node)) {
        if (button->getNormalTextureName() != path) button->loadTextureNormal(path);
    }
}

// Turns a value and its maximum into a percentage: 30 of 50 fills the bar to 60. A maximum of zero
// or less empties it, and a value above the maximum stops at 100.
void setBar(const engine::LayoutResult& layout, const char* name, double value, double max) {
    auto bar = layout.find<engine::LoadingBar>(name);
    if (!bar) return;
    const double percent = max > 0 ? value / max * 100 : 0;
    // The finite check must come before the clamp, since clamping lets NaN through.
    bar->setPercent(static_cast<float>(std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0));
}

// A picture chosen by a server value: the table's, else the neutral one with
// one log line for each value seen.
std::string checkedPicture(const char* what, long long value, const std::optional<std::string>& path) {
    if (path && !path->empty()) return *path;
    // Static, so the log is limited across all redraws and scenes. The pair keeps kinds apart: an
    // unknown portrait 7 and an unknown VIP level 7 each get their own line.
    static std::set<std::pair<std::string, long long>> logged;
    if (logged.insert({what, value}).second) {
        engine::logf("WorldScene: no {} picture for {}; showing a neutral one", what, value);
    }
    return kNeutralPicture;
}

}  // namespace

// Redraws the whole top bar from the player's basic data and can be called repeatedly. Until that
// data exists the bar keeps what it shows.
void WorldScene::FreshTopPage() {
    auto pd = PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr;
    if (!pd || !pd->hasBasicData()) return;
    const BasicData b = pd->basic();

    auto portrait = gRoleHeadIcon.get(b.icon);
    setPicture(topUI_.find("photo"),
               checkedPicture("portrait", b.icon, portrait ? std::optional<std::string>(*portrait) : std::nullopt));
    // The level is clamped before the cast so that a huge or negative value cannot wrap onto a
    // real rank. The log line still gets the unclamped number.
    const auto* rank = gMilitary_rank::get(static_cast<int>(std::clamp<long long>(b.warLv, 0, 1000000)));
    setPicture(topUI_.find("photo/Image_2"),
               checkedPicture("military rank", b.warLv, rank ? std::optional<std::string>(rank->icon) : std::nullopt));
    setText(topUI_, "Text_Name", b.name);
    setText(topUI_, "Text_Level", "Lv." + std::to_string(b.lv));
    setText(topUI_, "Text_comat", shortNumber(b.comat));

    setText(topUI_, "Text_gold", shortNumber(b.gold));
    if (auto gold = topUI_.find("Text_gold")) Animation::playAnimation2(gold, gUIeffect::effect(7));

    const struct {
        const char* text;
        long long amount;
    } resources[] = {{"Text_crystal", b.crystal},
                     {"Text_ferrum", b.ferrum},
                     {"Text_oil", b.oil},
                     {"Text_lead", b.lead},
                     {"Text_titanium", b.titanium}};
    // An equal amount already counts as unprotected: with protect at 1000, a stock of 999 is white
    // and one of 1000 is yellow.
    for (const auto& r : resources) {
        // Yellow once the warehouses no longer protect all of it.
        const engine::Color3B& colour = b.protect > r.amount ? CommonColor::White : CommonColor::Yellow;
        setText(topUI_, r.text, shortNumber(r.amount), &colour);
    }

    // Medal files are numbered from 1 while levels start at 0, so level 0 uses medal 1 and level
    // 10 uses medal 11. The path is built only for a known level.
    const bool knownVip = b.vipLv >= 0 && b.vipLv <= kMaxVip;
    setPicture(topUI_.find("Button_3/Image_4"),
               checkedPicture("VIP medal", b.vipLv,
                              knownVip ? std::optional<std::string>("res/pic/vip/icon/icon_vip_medal_" +
                                                                    std::to_string(b.vipLv + 1) + ".png")
                                       : std::nullopt));

    setBar(topUI_, "LoadingBar_11", static_cast<double>(b.exp), static_cast<double>(b.expMax));
    // Energy is measured against the fixed kMaxEnergy, unlike the other bars, whose maximum comes
    // with the data. Energy above 50 shows as a full bar.
    setBar(topUI_, "LoadingBar_12", static_cast<double>(b.energy), kMaxEnergy);
    // The bars run crystal, oil, ferrum, lead, titanium, which is not the order of the resource
    // texts above.
    setBar(topUI_, "LoadingBar_1", static_cast<double>(b.crystal), static_cast<double>(b.crystalMax));
    setBar(topUI_, "LoadingBar_2", static_cast<double>(b.oil), static_cast<double>(b.oilMax));
    setBar(topUI_, "LoadingBar_3", static_cast<double>(b.ferrum), static_cast<double>(b.ferrumMax));
    setBar(topUI_, "LoadingBar_4", static_cast<double>(b.lead), static_cast<double>(b.leadMax));
    setBar(topUI_, "LoadingBar_5", static_cast<double>(b.titanium), static_cast<double>(b.titaniumMax));
}

// Hides the layer's children by scaling them to zero and restores their kept scales later. Visible
// flags stay untouched, so a button that freshGametips hid does not reappear when the layer comes
// back.
void WorldScene::SetMiddleVisible(bool visible) {
    if (!middleUI_.root) return;
    for (const auto& child : middleUI_.root->getChildren()) {
        const std::string& name = child->getName();
        // The battle quick buttons stay in view on every page.
        if (name == "Button_07" || name == "Button_08" || name == "Button_09") continue;
        auto kept = middleScales_.find(child);
        if (!visible) {
            // Only the first hide stores the scale. A second hide in a row would otherwise store
            // 0, and the child could not be brought back.
            if (kept == middleScales_.end()) middleScales_[child] = {child->getScaleX(), child->getScaleY()};
            child->setScale(0);
        } else if (kept != middleScales_.end()) {
            child->setScaleX(kept->second.x);
            child->setScaleY(kept->second.y);
            // Dropping the entry lets the next hide store the scale afresh, including a change
            // made while the layer was shown.
            middleScales_.erase(kept);
        }
    }
}

// Keeps the state on the player even when the button is absent. State 1 picks the seven-day icon
// and 2 the thirty-day icon; any other state leaves the present picture.
void WorldScene::refreshSignIcon(long long state) {
    if (PlayerData::hasInstance()) PlayerData::getInstanse()->signOr7day = state;
    auto button = middleUI_.find<engine::Button>("Button_L3");
    if (!button) return;
    const char* key = state == 1 ? "icon7days" : state == 2 ? "icon30days" : nullptr;
    if (!key) return;
    const std::string picture = ResIconCfg::path(key);
    button->loadTextures(picture, picture, "");
}
