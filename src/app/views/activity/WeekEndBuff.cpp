/*
 * Opens the weekend event window on a centre node and fills its list with a cloned row for each
 * gHappyTime entry. show builds the window first and adds it to the centre only when build
 * succeeds. A row's button carries its entry's key to go, which looks the entry up again and
 * removes the centre only after the jump is made.
 */
#include "app/views/activity/WeekEndBuff.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gHappyTime.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/task/TaskInfo.h"
#include "engine/ListView.h"
#include "engine/Log.h"

std::shared_ptr<WeekEndBuff> WeekEndBuff::show(const engine::NodePtr& centre, const std::string& time) {
    if (!centre) {
        engine::log("WeekEndBuff: no centre to open on");
        return nullptr;
    }
    std::shared_ptr<WeekEndBuff> window(new WeekEndBuff());
    if (!window->build(time)) return nullptr;
    EventWindow::Window::show(centre, window, false);
    return window;
}

bool WeekEndBuff::build(const std::string& time) {
    setName(kName);
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("WeekEndBuff: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setText(page_.find("text_time"), time);
    CardUtil::setText(page_.find("text_desc"), StringRes::text("text_world00024"));
    auto rows = list();
    auto tmpl = page_.find("panel_feature");
    if (tmpl) tmpl->setVisible(false);
    // Without the list or the model row the window still opens, with its texts and no features;
    // only a failed panel or layout makes build return false.
    if (!rows || !tmpl) return true;
    std::weak_ptr<WeekEndBuff> weak = std::static_pointer_cast<WeekEndBuff>(shared_from_this());
    for (const auto& [id, feature] : gHappyTime::rows()) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_name"), feature.name);
        CardUtil::setText(row->seekNodeByName("text_des"), feature.des);
        CardUtil::changePic(row->seekNodeByName("icon_feature"), feature.icon);
        // A structured binding cannot be captured by a C++17 lambda, so the key is copied into a
        // plain variable.
        const int key = id;
        DialogUtil::onTouchEnded(row->seekNodeByName("btn_go"), [weak, key] {
            if (auto self = EventWindow::Handle<WeekEndBuff>(weak.lock()).lock()) self->go(key);
        });
        rows->pushBackCustomItem(row);
    }
    return true;
}

std::shared_ptr<engine::ListView> WeekEndBuff::list() const {
    return page_ ? page_.find<engine::ListView>("list_feature") : nullptr;
}

void WeekEndBuff::go(int feature) {
    const gHappyTime::Row* row = gHappyTime::get(feature);
    if (!row) return;
    // Keeps the window alive through the jump and the removal, which may drop its other owners
    // while this method still runs.
    auto self = shared_from_this();
    if (TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{row->jump, ""})) EventWindow::removeHubThenGo(self, {});
}
