/*
 * Turns a reward into a display record and, on request, paints that record onto an icon. Two
 * record shapes are accepted, and the small readers at the top hide the difference from the rest.
 * The record is built first from the config tables; the filling step then takes its picture and
 * frame from it and gives the tap handler a copy. Both public fill calls run the same code and
 * differ in the name of the count label they look for. The list text is built from the same
 * records, so names agree between icons and text.
 */
#include "app/views/activity/ActUtils.h"

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace ActUtils {

namespace {

// The amount and the id, whichever shape the record has.
int64_t countOf(const Json& r) {
    // A non-null num wins over count, so a record with num 5 and count 9 counts as 5. The id below
    // follows the same pattern, with baseId ahead of templateId.
    return JsonRecord::field(r, "num").is_null() ? JsonRecord::getInt(r, "count") : JsonRecord::getInt(r, "num");
}
int64_t idOf(const Json& r) {
    return JsonRecord::field(r, "baseId").is_null() ? JsonRecord::getInt(r, "templateId")
                                                     : JsonRecord::getInt(r, "baseId");
}

std::string textOf(const std::string& key) { return StringRes::text(key); }

struct Fixed {
    const char* icon;
    const char* title;
    const char* des;
};

// Kinds 3, 4 and 6 to 11: the resource icon key, the title and description keys.
const Fixed* fixedKind(int64_t kind) {
    static const Fixed table[] = {
        {"prestige", "prestige", "Task_Description_115"},  // 3
        {"gold", "coin", "golddes"},                       // 4
        {nullptr, nullptr, nullptr},                       // 5: parts
        {"honor", "rank_title_3", "help_des29"},           // 6
        {"ferrum", "iron_ore", "iron_ore"},                // 7
        {"oil", "oil", "oil"},                             // 8
        {"lead", "vanadium", "vanadium"},                  // 9
        {"titanium", "titanium", "titanium"},              // 10
        {"crystal", "crystal", "crystal"},                 // 11
    };
    // The null slot for kind 5 keeps the index a plain subtraction: kind 3 reads entry 0 and kind
    // 11 reads entry 8. Kind 5 must be turned away here, because its null keys would otherwise
    // reach the text and icon lookups.
    if (kind < 3 || kind > 11 || kind == 5) return nullptr;
    return &table[kind - 3];
}

// Gives the table row when the reward is a part of type 0 to 4 or lower, and null for other kinds,
// unusable ids and unknown parts. The limit must match the one in describe, which supplies the
// frame picture for the same parts.
const parts::Row* wholePart(const Json& reward) {
    if (JsonRecord::getInt(reward, "type") != 5) return nullptr;
    const int64_t id = idOf(reward);
    const parts::Row* row = id > 0 && id <= INT32_MAX ? parts::get(static_cast<int>(id)) : nullptr;
    return row && row->type < 5 ? row : nullptr;
}

Json fill(const std::shared_ptr<engine::ImageView>& icon, const Json& reward, const Options& options,
          const char* standardLabel) {
    Json info = describe(reward);
    // Returns before the icon is looked at, so data-only callers may pass null without the log
    // line below.
    if (options.onlyData) return info;
    if (!icon) {
        engine::log("ActUtils: no icon to fill");
        return info;
    }
    const int64_t kind = JsonRecord::getInt(reward, "type");
    // An icon without a parent still gets its picture and count, but no frame, and its label stays
    // where it is.
    auto parent = icon->getParent() ? icon->getParent()->shared_from_this() : nullptr;
    if (wholePart(reward)) {
        // The icon shrinks while the frame takes its unscaled size, which leaves the border
        // showing: an 80 wide icon is drawn 60 wide inside an 80 wide frame. Order in the parent
        // is frame 1, icon 2, count label 3.
        icon->setScale(kWholePartScale);
        const std::string bg = JsonRecord::getText(info, "bg");
        if (!bg.empty() && parent) {
            auto frame = engine::ImageView::create(bg);
            frame->setScale9Enabled(true);
            frame->ignoreContentAdaptWithSize(false);
            frame->setContentSize(icon->getContentSize());
            frame->setAnchorPoint(icon->getAnchorPoint());
            frame->setPosition(icon->getPosition());
            frame->setName(kFrameName);
            parent->addChild(frame, 1);
            icon->setLocalZOrder(2);
        }
    }
    Common::changePic(icon, JsonRecord::getText(info, "icon"));
    // The caller's name beats the record's own field, and either is tried just when the standard
    // child is missing.
    std::string labelName = options.textNodeName;
    if (labelName.empty()) labelName = JsonRecord::getText(reward, "textNodeName");
    engine::NodePtr label = icon->getChildByName(standardLabel);
    if (!label && !labelName.empty()) label = icon->getChildByName(labelName);
    if (label) {
        CardUtil::setText(label, "x" + std::to_string(countOf(reward)));
        if (kind == 5 && parent) {
            // Out of the scaled icon, above it and its frame, so the label keeps its size.
            const engine::Size size = icon->getContentSize();
            // Moves the label from icon coordinates to parent coordinates, taking the icon's
            // position as its centre. An 80 by 80 icon at (100, 100) with the label at (60, 10)
            // puts it at (120, 70).
            const engine::Vec2 at = icon->getPosition() - engine::Vec2(size.width / 2, size.height / 2) +
                                    label->getPosition();
            auto keep = label;
            label->removeFromParent();
            keep->setPosition(at);
            parent->addChild(keep, 3);
        }
    }
    // The handler owns a copy of the record, so the reward may go away after this call. The city
    // scene is looked up at the tap, and without one the tap does nothing.
    DialogUtil::addClickEvent(icon, [info] {
        if (auto city = CityView::scene()) ItemDetail::show(city, info);
    });
    return info;
}

}  // namespace

Json describe(const Json& reward) {
    const int64_t kind = JsonRecord::getInt(reward, "type");
    const int64_t id = idOf(reward);
    // An id outside the int range becomes key 0 instead of being cut down to another row's key;
    // 4294967297 would otherwise turn into 1.
    const int key = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
    // The count is set before any lookup, so a reward without a table row still reports its amount
    // beside blank texts.
    Json info{{"icon", ""}, {"title", ""}, {"des", ""}, {"count", countOf(reward)}};
    if (const Fixed* f = fixedKind(kind)) {
        info["icon"] = ResIconCfg::path(f->icon);
        info["title"] = textOf(f->title);
        info["des"] = textOf(f->des);
        return info;
    }
    // A found row returns from inside its case; a break means the lookup failed and leads to the
    // log line at the end. Item and unit names are text keys, while a part's name and description
    // are used as the table holds them.
    switch (kind) {
        case 1:
            if (const auto* r = gItem::get(key)) {
                info["icon"] = r->icon;
                info["title"] = textOf(r->name);
                info["des"] = textOf(r->desc);
                return info;
            }
            break;
        case 2:
            if (const auto* r = Tank::get(key)) {
                info["icon"] = r->icon;
                info["title"] = textOf(r->name);
                if (auto c = Common::getUnitTitleColor(*r)) info["titleColor"] = {c->r, c->g, c->b};
                info["des"] = StringRes::format(r->dec, r->load);
                return info;
            }
            break;
        case 5:
            if (const auto* r = parts::get(key)) {
                info["icon"] = r->icon;
                info["title"] = r->name;
                info["des"] = r->decript;
                if (r->type < 5) {
                    if (auto q = PartsQualityCfg::get(r->que)) info["bg"] = std::string(q->icon);
                }
                return info;
            }
            break;
        default:
            // Kinds 12 to 17 are not described by these icons: an empty record.
            return info;
    }
    engine::logf("ActUtils: a reward of kind {} names id {}, which has no table row", kind, id);
    return info;
}

Json initSignItem(const std::shared_ptr<engine::ImageView>& icon, const Json& reward, const Options& options) {
    return fill(icon, reward, options, "num_desc");
}

Json initSignItemKessa(const std::shared_ptr<engine::ImageView>& icon, const Json& reward, const Options& options) {
    return fill(icon, reward, options, "text_num");
}

std::string getItemStrKessa(const Json& rewards) {
    std::string out;
    if (!rewards.is_array()) return out;
    for (const Json& r : rewards) {
        const int64_t kind = JsonRecord::getInt(r, "type");
        if (kind < 1 || kind > 11) continue;
        // Two rewards titled A and B with amounts 50 and 10 give "Ax50Bx10".
        out += JsonRecord::getText(describe(r), "title") + "x" + std::to_string(countOf(r));
    }
    return out;
}

}  // namespace ActUtils
