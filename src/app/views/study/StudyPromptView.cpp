/*
 * Builds the detail pop-up of one technology and fills it once from the player's stocks and levels
 * at that moment. The static open makes the view, init loads the layout, writes the texts and
 * passes each requirement to addNeed, which clones the row template, asks ScienceStudyView::owned
 * for the player's amount and lets shown turn both amounts into text. The view joins the parent
 * after init has succeeded, so a missing layout leaves the parent untouched. The pop effect made
 * at the end of init is the one close later uses.
 */
#include "app/views/study/StudyPromptView.h"

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/StringTemp.h"
#include "app/views/public/CardUtil.h"
#include "app/views/study/ScienceStudyView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using ScienceStudyCfg::Need;

// The label, the two amounts as shown and the icon of one requirement.
struct Shown {
    std::string label;
    std::string need;
    std::string have;
    std::string icon;  // none for the building level
};

// Levels (the science centre and prestige) go through the "LV2" text, stocks through toNumText,
// and both amounts of a row take the same route so they can be compared by eye. The type doubles
// as text key and icon key for a plain resource.
Shown shown(const Need& n, long long have) {
    if (n.type == ScienceStudyCfg::kCentreNeed) {
        const gBuilding::Row* row = gBuilding::get(BuildingId::ScienceCentre);
        // Without a building row the label is empty but the levels still show. The empty icon
        // makes addNeed hide the image.
        return {row ? StringRes::text(row->name) : std::string(), StringRes::format("LV2", n.count),
                StringRes::format("LV2", have), ""};
    }
    if (n.type == ScienceStudyCfg::kPrestigeNeed) {
        return {StringRes::text("prestige"), StringRes::format("LV2", n.count), StringRes::format("LV2", have),
                ResIconCfg::path("prestige")};
    }
    return {StringRes::text(n.type), StringTemp::toNumText(static_cast<double>(n.count)),
            StringTemp::toNumText(static_cast<double>(have)), ResIconCfg::path(n.type)};
}

}  // namespace

std::shared_ptr<StudyPromptView> StudyPromptView::open(const engine::NodePtr& parent, const ScienceStudyCfg::Row& msg,
                                                       const std::optional<ScienceStudyCfg::LevelInfo>& lvInfo) {
    if (!parent) {
        engine::log("StudyPromptView: open without a parent");
        return nullptr;
    }
    std::shared_ptr<StudyPromptView> view(new StudyPromptView());
    if (!view->init(msg, lvInfo)) {
        engine::logf("StudyPromptView: no layout {}; no details of technology {}", kLayout, msg.id);
        return nullptr;
    }
    parent->addChild(view, 100);
    return view;
}

bool StudyPromptView::init(const ScienceStudyCfg::Row& msg, const std::optional<ScienceStudyCfg::LevelInfo>& lvInfo) {
    setName("StudyPromptView");
    // 0.3 * 255 is 76.5, which the cast cuts to an alpha of 76.
    setColor4B({0, 0, 0, static_cast<uint8_t>(0.3 * 255)});
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) return false;
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    layout_.root->setAnchorPoint({0.5f, 0.5f});
    layout_.root->setPosition({screen.width / 2, screen.height / 2});
    addChild(layout_.root);

    CardUtil::changePic(layout_.find("Image_icon"), msg.icon);
    CardUtil::setText(layout_, "Text_title", StringRes::text(msg.name));
    CardUtil::setText(layout_, "Text_descript", StringRes::text(msg.descript));
    CardUtil::setText(layout_, "Text_need", StringRes::text("study_need"));
    auto list = layout_.find<engine::ListView>("ListView_need");
    auto tmpl = layout_.find("Panel_item");
    if (list) list->removeAllItems();
    // At the last level lvInfo is empty, so the list stays cleared and the rest of the card still
    // shows.
    if (list && tmpl && lvInfo) {
        for (const auto& need : lvInfo->cost) addNeed(list, tmpl, need);
    }

    // The handler sits on a node this view holds through layout_, so a strong pointer in it would
    // keep the view alive in a cycle. shared_from_this needs an existing shared owner, which is
    // why this runs in init and not in the constructor.
    std::weak_ptr<StudyPromptView> weak = std::static_pointer_cast<StudyPromptView>(shared_from_this());
    if (auto back = layout_.find("Panel_back")) {
        DialogUtil::onTouchEnded(back, [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    pop_ = std::make_unique<CardUtil::Pop>(shared_from_this(), layout_.root);
    pop_->popIn();
    return true;
}

// A template that can't be cloned skips its requirement, and the other rows are still added.
void StudyPromptView::addNeed(const std::shared_ptr<engine::ListView>& list, const engine::NodePtr& tmpl,
                              const Need& need) {
    auto row = CardUtil::cloneRow(tmpl);
    if (!row) return;
    const long long have = ScienceStudyView::owned(need.type);
    const Shown s = shown(need, have);
    CardUtil::setText(row->seekNodeByName("Text_name"), s.label);
    CardUtil::setText(row->seekNodeByName("Text_need"), s.need);
    CardUtil::setText(row->seekNodeByName("Text_have"), "/" + s.have);
    if (auto icon = row->seekNodeByName("Image_icon")) {
        icon->setVisible(!s.icon.empty());
        if (!s.icon.empty()) CardUtil::changePic(icon, s.icon);
    }
    if (auto state = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_state"))) {
        // Having exactly the amount is enough: a need of 500 lights the lamp at 500 and leaves it
        // dark at 499.
        state->setBright(have >= need.count);
    }
    list->pushBackCustomItem(row);
}

void StudyPromptView::close() {
    if (pop_) pop_->close({}, true);
}
