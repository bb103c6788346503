/*
 * Fills one card for a campaign buff from two sources: the player's entry supplies the kind and
 * the level held, the gPve_buf table the names, texts and icon. show() attaches the card to the
 * parent first, then writes the header, the notice for the present level and the three level rows,
 * where red marks what is still missing.
 */
#include "app/views/mission/PveBufInfo.h"

#include <memory>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gPve_buf.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

namespace {

constexpr engine::Color3B kRed{250, 10, 10};
constexpr engine::Color3B kNearWhite{250, 250, 250};

std::string text(const char* name, int i) { return std::string(name) + std::to_string(i); }

}  // namespace

engine::NodePtr PveBufInfo::show(const engine::NodePtr& parent, const PveBuffVO& buff) {
    if (!parent) return nullptr;
    if (buff.type < 1 || buff.type > 7) {
        engine::logf("PveBufInfo: no buff kind {}", buff.type);
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    CardUtil::tapToCloseCard(layout);
    parent->addChild(layout.root, 20);

    // Without a table row the icon and name stay as the layout has them, and the rest of the card
    // is still filled.
    if (const auto* row = gPve_buf::get(static_cast<int>(buff.realId))) {
        CardUtil::changePic(layout.find("Image_icon"), row->icon);
        CardUtil::setText(layout, "Text_name", StringRes::text(row->name));
    }
    auto current = layout.find("Text_level");
    if (buff.id <= 0) {
        CardUtil::setText(current, StringRes::text("task_unfinish"));
        CardUtil::setTextColor(current, kRed);
    } else {
        CardUtil::setText(current, StringRes::format("cur_level", buff.level));
        CardUtil::setTextColor(current, kNearWhite);
    }
    for (int i = 1; i <= kLevels; ++i) {
        auto notice = layout.find(text("Text_notice_", i));
        CardUtil::setText(notice, StringRes::text(text("pve_buf_notice_", i)));
        // At level 0 no notice shows, since i starts at 1.
        if (notice) notice->setVisible(buff.level == i);
    }
    // Each kind takes three consecutive row ids: kind 1 has 1 to 3, kind 3 has 7 to 9, kind 7 has
    // 19 to 21.
    const int first = static_cast<int>((buff.type - 1) * 3 + 1);
    for (int i = 1; i <= kLevels; ++i) {
        const auto* row = gPve_buf::get(first + i - 1);
        if (!row) continue;
        CardUtil::setText(layout, text("Text_title_", i), StringRes::text(row->name) + "Lv." + std::to_string(i));
        CardUtil::setText(layout, text("Text_desc_", i), StringRes::text(row->desc));
        auto got = layout.find(text("Text_got_", i));
        CardUtil::setText(got, StringRes::text(row->gotdes));
        CardUtil::setTextColor(got, buff.level < i ? kRed : kNearWhite);
        if (i >= 2) {
            auto open = layout.find(text("Text_open_", i));
            CardUtil::setText(open, StringRes::text(row->open));
            // Level i is opened by level i - 1: at level 1 the line for level 2 is near white and
            // the one for level 3 red.
            CardUtil::setTextColor(open, buff.level < i - 1 ? kRed : kNearWhite);
        }
    }
    return layout.root;
}
