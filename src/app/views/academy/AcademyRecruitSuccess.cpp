/*
 * Shows one recruit result and hands control on when the player confirms it. show() loads the
 * layout, fills it from the record, adds it to the parent and plays the opening; fill() ties the
 * button to confirm(), which runs the record's callback and then removes the view. The callback is
 * how a caller queues the next result.
 */
#include "app/views/academy/AcademyRecruitSuccess.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"
#include "engine/Timeline.h"

namespace {

constexpr int kLastFrame = 59;

}  // namespace

std::shared_ptr<AcademyRecruitSuccess> AcademyRecruitSuccess::show(const engine::NodePtr& parent,
                                                                   AcademyCommon::RecruitSuccessInfo info) {
    // The callback is not run here, unlike in the case without a layout below, so a chain of
    // results ends.
    if (!parent) {
        engine::log("AcademyRecruitSuccess: no parent to show on");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AcademyRecruitSuccess> view(new AcademyRecruitSuccess());
    view->setName(kName);
    view->info_ = std::move(info);
    view->layout_ = engine::LayoutLoader::load(kLayout);
    if (!view->layout_) {
        engine::logf("AcademyRecruitSuccess: no layout {}; the result is not shown", kLayout);
        // The chain of results goes on even without the pop-up.
        if (view->info_.callback) view->info_.callback();
        return nullptr;
    }
    view->addChild(view->layout_.root);
    // Needs the loaded layout and a shared owner, since fill() calls shared_from_this(); it could
    // not run in the constructor.
    view->fill();
    parent->addChild(view, kZOrder);
    if (view->layout_.timeline) view->layout_.timeline->playTimeline(0, kLastFrame, false);
    return view;
}

void AcademyRecruitSuccess::fill() {
    CardUtil::setText(layout_, "Text_des1", info_.des1);
    CardUtil::setText(layout_, "Text_des2", info_.des2);
    CardUtil::setText(layout_, "Text_des3", info_.des3);
    CardUtil::setText(layout_, "Button_confirm", StringRes::text("aca_confirm"));
    const engine::Json& que = JsonRecord::field(info_.data, "que");
    // The presence of `que` decides, not its value: 0 still means a general.
    const bool general = !que.is_null();
    CardUtil::setVisible(layout_, "Node_general", general);
    CardUtil::setVisible(layout_, "Image_item", !general);
    if (general) {
        const long long q = JsonRecord::toInt(que);
        CardUtil::changePic(layout_.find("Image_portrait"), info_.icon);
        // Quality 3 takes frame 3. Quality 0 takes frame 1 without a log line and has its stars
        // hidden; 7 or -1 takes frame 1 and is logged.
        const int frameIndex = q >= 1 && q <= 5 ? static_cast<int>(q) : 1;
        if (q < 0 || q > 5) engine::logf("AcademyRecruitSuccess: quality {} has no frame; the white one is used", q);
        if (auto frame = gGeneralQualityIcon.get(frameIndex))
            CardUtil::changePic(layout_.find("Image_frame"), std::string(*frame));
        auto stars = layout_.find("Node_stars");
        if (stars) stars->setVisible(q >= 1);
        AcademyCommon::showStar(stars, "panel_star_0", q);
    } else {
        CardUtil::changePic(layout_.find("Image_item"), info_.icon);
    }
    const engine::Json& star = JsonRecord::field(info_.data, "recruitStar");
    CardUtil::setVisible(layout_, "Text_star", !star.is_null());
    if (!star.is_null()) {
        CardUtil::setText(layout_, "Text_star",
                          StringRes::text(JsonRecord::toInt(star) == 1 ? "newgeneral009" : "newgeneral010"));
    }
    // The view owns the button through its layout, so a strong capture would be a cycle.
    std::weak_ptr<AcademyRecruitSuccess> weak = std::static_pointer_cast<AcademyRecruitSuccess>(shared_from_this());
    DialogUtil::addClickEvent(layout_.find("Button_confirm"), [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
}

void AcademyRecruitSuccess::confirm() {
    if (confirmed_) return;
    // Set before the callback, so a second tap or a call from inside the callback does nothing.
    confirmed_ = true;
    auto self = shared_from_this();  // the callback may drop the parent's reference
    // Runs while this pop-up is still in place, so a next result is added before this one leaves.
    if (info_.callback) info_.callback();
    removeFromParent();
}
