/*
 * Shows what a building's next level needs against what the player holds. show loads the layout,
 * leaves a copy of the building and the pop handle in the list's user data, and calls
 * updateAllView, which reads that copy back, builds the requirements and passes them to
 * refreshResItem one row at a time. The functions share no other state, so a rebuild needs just
 * the card and its parent. The button of a missing resource opens MoreRes with a callback that
 * runs updateAllView on the same card.
 */
#include "app/views/public/ResNeedPopInfo.h"

#include <fmt/format.h>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/util/MyAudio.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/MoreRes.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::NodePtr;

constexpr const char* kList = "Image_bg/ListView_1";

// What the card keeps on its list.
struct Kept {
    // A copy taken when the card opens: a rebuild reads fresh amounts and a fresh command-centre
    // level, but the building's own level stays as it was.
    BaseBuildVO building;
    std::shared_ptr<CardUtil::Pop> pop;
};

std::shared_ptr<engine::ListView> listOf(const NodePtr& card) {
    return engine::LayoutLoader::find<engine::ListView>(card, kList, ResNeedPopInfo::kLayout);
}

// Amounts as the cell formats write them: whole below 1,000, then K, M and G
// with one decimal; nothing from 10^12 up.
std::string toNum(int64_t value) {
    // The double only picks the unit and the decimal; below 1,000 the integer itself is printed.
    // So 950 gives 950, 12,345 gives 12.3K and 2,500,000 gives 2.5M.
    const double v = static_cast<double>(value);
    if (v < 1e3) return std::to_string(value);
    if (v < 1e6) return fmt::format("{:.1f}K", v / 1e3);
    if (v < 1e9) return fmt::format("{:.1f}M", v / 1e6);
    if (v < 1e12) return fmt::format("{:.1f}G", v / 1e9);
    return {};
}

}  // namespace

engine::NodePtr ResNeedPopInfo::show(const engine::NodePtr& parent, const BaseBuildVO& building) {
    if (!parent) {
        engine::log("ResNeedPopInfo: show without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    auto pop = CardUtil::tapToCloseCard(layout);
    parent->addChild(layout.root);
    // Must be set before updateAllView, which returns at once when it finds no Kept on the list.
    if (auto list = layout.find<engine::ListView>(kList)) list->userData() = Kept{building, pop};
    updateAllView(layout.root, parent);
    return layout.root;
}

void ResNeedPopInfo::updateAllView(const engine::NodePtr& card, const engine::NodePtr& parent) {
    auto list = card ? listOf(card) : nullptr;
    // The pointer form of any_cast gives null instead of throwing when the user data holds another
    // type or nothing.
    const Kept* kept = list ? std::any_cast<Kept>(&list->userData()) : nullptr;
    if (!kept) return;
    const BaseBuildVO b = kept->building;
    auto titles = engine::LayoutLoader::find(card, "ProjectNode_Title", kLayout);
    auto maxText = engine::LayoutLoader::find(card, "text_max_lv", kLayout);
    const bool highest = Buildings::CheckUpgrade(b.templateId, b.buildLv) == Buildings::kHighestLevel;
    if (titles) titles->setVisible(!highest);
    list->setVisible(!highest);
    if (maxText) maxText->setVisible(highest);
    // Leaves before the rows are touched: they are hidden here, not removed.
    if (highest) return;

    // The same card is filled again after MoreRes, so old rows go first or they would appear
    // twice.
    list->removeAllItems();
    auto item = engine::LayoutLoader::load(kItemLayout);
    auto tmpl = item ? item.find("content") : nullptr;
    if (!tmpl) return;
    // Taken out of its own layout to serve as the pattern; the rows added below are clones of it.
    tmpl->removeFromParent();
    const int64_t next = b.buildLv + 1;
    const auto* cost = gBuilding_Consumption::get(static_cast<int>(b.templateId), static_cast<int>(next));
    const BasicData basic = PlayerData::getInstanse()->basic();

    std::vector<Requirement> rows;
    // The command centre gets no level row, since it would be asking for itself. Another building
    // at level 4 asks for a command centre of level 5.
    if (b.templateId != BuildingId::CommandCentre) {
        rows.push_back(
            {"", StringRes::text("Building_Name_1"), next, Buildings::baseBuildLv(BuildingId::CommandCentre), 0});
    }
    // Without a cost entry the need is 0, which any amount from 0 up meets.
    rows.push_back({ResIconCfg::path("ferrum"), StringRes::text("iron_ore"), cost ? cost->fe : 0, basic.ferrum, 2});
    rows.push_back({ResIconCfg::path("oil"), StringRes::text("oil"), cost ? cost->oil : 0, basic.oil, 3});
    rows.push_back({ResIconCfg::path("lead"), StringRes::text("vanadium"), cost ? cost->lead : 0, basic.lead, 4});
    for (const auto& r : rows) refreshResItem(card, CardUtil::cloneRow(tmpl), r, parent);
}

void ResNeedPopInfo::refreshResItem(const engine::NodePtr& card, const engine::NodePtr& row, const Requirement& req,
                                    const engine::NodePtr& parent) {
    auto list = card ? listOf(card) : nullptr;
    auto widget = engine::nodeCast<engine::Widget>(row);
    if (!list || !widget) return;
    list->pushBackCustomItem(widget);
    auto icon = row->seekNodeByName("Image_1");
    CardUtil::setText(row->seekNodeByName("category"), req.name);
    const bool resource = !req.icon.empty();
    if (icon) icon->setVisible(resource);
    if (resource) {
        CardUtil::changePic(icon, req.icon);
        CardUtil::setText(row->seekNodeByName("require"), toNum(req.needed));
        CardUtil::setText(row->seekNodeByName("own"), toNum(req.owned));
    } else {
        CardUtil::setText(row->seekNodeByName("require"), StringRes::format("LV2", req.needed));
        CardUtil::setText(row->seekNodeByName("own"), StringRes::format("LV2", req.owned));
    }
    // An equal amount is enough: 500 needed and 500 owned ends here, while 499 owned goes on to
    // the failed mark.
    if (req.needed <= req.owned) return;
    CardUtil::changePic(row->seekNodeByName("Image_8"), ICON_FALT);
    // A level row that falls short gets the mark but no button, as its tag is 0 and names no
    // resource.
    if (!resource) return;
    auto more = engine::nodeCast<engine::Button>(row->seekNodeByName("more"));
    if (!more) return;
    more->setVisible(true);
    // The listener sits on a button inside the card, so a strong pointer to the card would form a
    // cycle and keep it alive.
    std::weak_ptr<engine::Node> weakCard = card;
    std::weak_ptr<engine::Node> weakParent = parent;
    const int tag = req.tag;
    more->addClickEventListener([weakCard, weakParent, tag](engine::Widget*) {
        MyAudio::playButtonEffect();
        auto parent = weakParent.lock();
        if (!parent) return;
        MoreRes::show(parent, tag, [weakCard, weakParent] {
            auto card = weakCard.lock();
            auto parent = weakParent.lock();
            // The card can still be referenced after it was taken off its parent, so being
            // attached is checked as well as being alive.
            if (card && parent && card->getParent()) updateAllView(card, parent);
        });
    });
}
