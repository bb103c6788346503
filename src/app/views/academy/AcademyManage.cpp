/*
 * Shows the owned generals and the fragment sets from one server reply, which the window keeps in
 * a shared Json object. Opening and refreshing both reset the generals cache first, then store the
 * reply and rebuild the rows from it. The detail window gets the same object, with the chosen
 * general's place and the slide-in flag written into it, so changes to a record there are seen
 * here. Places of generals count from 1, while indexes of fragment sets count from 0.
 */
#include "app/views/academy/AcademyManage.h"

#include <cmath>

#include <fmt/format.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/unit/AcademyCommon.h"
#include "app/unit/GeneralData.h"
#include "app/util/ColorMgr.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/academy/AcademyManageDetail.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;

using AcademyWindow::child;

// Gives a reference into the reply, or to one shared empty array, so callers can loop without a
// check. A missing or null field is silently empty; a value of another type is logged too. The
// reference must not be used after the reply is replaced.
const Json& listOf(const Json& reply, const char* key) {
    static const Json empty = Json::array();
    const Json& list = JsonRecord::field(reply, key);
    if (list.is_array()) return list;
    if (!list.is_null()) engine::logf("AcademyManage: {} is no list; shown empty", key);
    return empty;
}

// Looks a general up by the record's templateId, with the range checked before the cast to int.
// Callers must handle null, which stands for an unknown general.
const gGeneral::Row* generalRow(const Json& record) {
    const long long id = JsonRecord::getInt(record, "templateId");
    const gGeneral::Row* row = id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr;
    if (!row) engine::logf("AcademyManage: the unknown general {}; his row stays blank", id);
    return row;
}

}  // namespace

void AcademyManage::show(const engine::NodePtr& parent) {
    AcademyWindow::openOnReply(
        parent, "openCommanderList",
        [](const engine::NodePtr& p, const Json& reply) {
            // The cache is reset before the window is created, so both start from the same reply.
            GeneralData::reset(JsonRecord::field(reply, "recruitCommanderVOs"));
            return create(p, reply);
        },
        kName);
}

std::shared_ptr<AcademyManage> AcademyManage::create(const engine::NodePtr& parent, const Json& reply) {
    auto window = PanelTabLayer::create<AcademyManage>(parent, Data{StringRes::text("maname_2"), std::nullopt});
    window->setName(kName);
    ViewManager::OpenView(window);
    // The order matters: build() fetches the row templates, takeList() stores the data, and
    // rebuild() needs both.
    window->build();
    window->takeList(reply);
    window->rebuild();
    return window;
}

void AcademyManage::build() {
    auto ui = AcademyWindow::loadList(shared_from_this(), kLayout, "ListView_general",
                                      {"Panel_general", "Panel_header", "Panel_fragment"}, kName);
    content_ = ui.layout;
    // The rows come in the order of the names asked for above. With fewer than three, no template
    // is set at all, rather than a mix of them.
    if (ui.rows.size() < 3) return;
    generalTemplate_ = ui.rows[0];
    headerTemplate_ = ui.rows[1];
    fragmentTemplate_ = ui.rows[2];
}

// Writes into the existing object instead of pointing reply_ at a new one, so a detail window that
// shares it sees the new list. A reply that is no object becomes an empty one, which keeps later
// writes such as tag_index valid.
void AcademyManage::takeList(const Json& reply) {
    // The client's own fields of the kept record go with it.
    *reply_ = reply.is_object() ? reply : Json::object();
}

float AcademyManage::progressPercent(long long owned, long long needed) {
    if (needed <= 0) return 0;
    // With 30 of 40 fragments this gives 75; with 50 of 40 it gives 125, which the clamp below
    // cuts to 100.
    const double p = static_cast<double>(owned) / static_cast<double>(needed) * 100.0;
    if (!std::isfinite(p)) return 0;
    return static_cast<float>(std::clamp(p, 0.0, 100.0));
}

void AcademyManage::rebuild() {
    auto list = content_ ? content_.find<engine::ListView>("ListView_general") : nullptr;
    if (!list) return;
    // The row vectors are emptied together with the list, because updateLevel() finds a general's
    // row by its place in generalRows_.
    list->removeAllItems();
    generalRows_.clear();
    fragmentRows_.clear();
    for (const Json& general : listOf(*reply_, "recruitCommanderVOs")) {
        auto row = CardUtil::cloneRow(generalTemplate_);
        if (!row) break;
        drawGeneral(row, general);
        // Taken before the row is stored, so the first row gets 0 + 1 = 1, matching the 1-based
        // tag_index.
        const size_t place = generalRows_.size() + 1;
        std::weak_ptr<AcademyManage> weak = std::static_pointer_cast<AcademyManage>(shared_from_this());
        DialogUtil::addClickEvent(child(row, "Button_info"), [weak, place] {
            if (auto self = weak.lock()) self->tapInfo(place);
        });
        generalRows_.push_back(row);
        list->pushBackCustomItem(row);
    }
    const Json& sets = listOf(*reply_, "piraceCommanderVOs");
    // Without fragment sets the header is left out as well.
    if (sets.empty()) return;
    if (auto header = CardUtil::cloneRow(headerTemplate_)) {
        CardUtil::setText(child(header, "Text_header"), StringRes::text("aca_fragment_title"));
        list->pushBackCustomItem(header);
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        auto row = CardUtil::cloneRow(fragmentTemplate_);
        if (!row) break;
        // The 0-based index goes along so that the recruit button can find its set in the reply
        // again.
        drawFragment(row, sets[i], i);
        fragmentRows_.push_back(row);
        list->pushBackCustomItem(row);
    }
}

void AcademyManage::drawGeneral(const std::shared_ptr<engine::Widget>& row, const Json& general) {
    const long long que = JsonRecord::getInt(general, "que");
    // For an unknown general only the name and portrait are skipped; frame, stars, level and away
    // label still come from the record.
    if (const gGeneral::Row* table = generalRow(general)) {
        auto name = child(row, "Text_name");
        CardUtil::setText(name, table->generalname);
        if (auto colour = ColorMgr::getByQuality(que)) CardUtil::setTextColor(name, *colour);
        CardUtil::changePic(child(row, "Image_portrait"), table->icon);
    }
    if (que >= 1 && que <= 5) {
        if (auto frame = gGeneralQualityIcon.get(static_cast<int>(que)))
            CardUtil::changePic(child(row, "Image_frame"), std::string(*frame));
    }
    AcademyCommon::showStar(row, "panel_star_0", que);
    CardUtil::setText(child(row, "Text_level"), StringRes::format("aca_lv3", JsonRecord::getInt(general, "lv"),
                                                                  JsonRecord::getInt(general, "maxlv")));
    // Only the value 1 counts as away; a general with another value shows no label.
    const bool away = JsonRecord::getInt(general, "send") == 1;
    if (auto label = child(row, "Image_away")) label->setVisible(away);
    CardUtil::setText(child(row, "Text_away"), StringRes::text("aca_away"));
}

void AcademyManage::drawFragment(const std::shared_ptr<engine::Widget>& row, const Json& set, size_t index) {
    const long long owned = JsonRecord::getInt(set, "pirace");
    const gGeneral::Row* table = generalRow(set);
    // An unknown general has no known need, so it counts as 0 here: the bar shows 0, and the table
    // check below keeps the recruit button hidden.
    const long long needed = table ? table->uppirace : 0;
    if (table) {
        CardUtil::setText(child(row, "Text_name"), table->generalname);
        CardUtil::changePic(child(row, "Image_portrait"), table->icon);
    }
    // The fragment look: portrait, its background and frame take the icon node's tint.
    if (auto icon = child(row, "Node_icon")) {
        for (const char* name : {"Image_portrait", "Image_portrait_bg", "Image_frame"}) {
            if (auto n = child(icon, name)) n->setColor(icon->getColor());
        }
    }
    // The text shows the raw counts, so a surplus reads as 50/40 while the bar stops at 100.
    CardUtil::setText(child(row, "Text_progress"), fmt::format("{}/{}", owned, needed));
    if (auto bar = engine::nodeCast<engine::LoadingBar>(child(row, "LoadingBar_progress"))) {
        if (needed <= 0) engine::logf("AcademyManage: fragment set {} needs no fragments; its bar shows 0", index + 1);
        bar->setPercent(progressPercent(owned, needed));
    }
    auto button = child(row, "Button_recruit");
    // The table check is needed because an unknown general has a need of 0, which any owned count
    // from 0 up would meet.
    const bool complete = table && owned >= needed;
    if (button) button->setVisible(complete);
    CardUtil::setText(button, StringRes::text("aca_recruit_btn"));
    std::weak_ptr<AcademyManage> weak = std::static_pointer_cast<AcademyManage>(shared_from_this());
    // Attached whether or not the set is complete; tapCompose() checks the count again before it
    // asks the server.
    DialogUtil::addClickEvent(button, [weak, index] {
        if (auto self = weak.lock()) self->tapCompose(index);
    });
}

void AcademyManage::tapInfo(size_t place) {
    (*reply_)["tag_index"] = place;
    openDetail(place, true);
}

// Passes its arguments through the shared reply: tag_index picks the general, counted from 1, and
// withAni tells the detail window whether to slide in.
void AcademyManage::openDetail(size_t place, bool withAni) {
    (*reply_)["tag_index"] = place;
    (*reply_)["withAni"] = withAni;
    AcademyManageDetail::show(shared_from_this(), reply_);
}

// Composes a general from a complete set. It reads the set from the current reply and checks it
// again, since the index was fixed when the row was drawn, then sends the set's uuid; the list is
// not changed until a refresh brings the new one.
void AcademyManage::tapCompose(size_t index) {
    const Json& sets = listOf(*reply_, "piraceCommanderVOs");
    if (index >= sets.size()) return;
    // A copy, because the kept reply may be replaced before the answer arrives and a reference
    // into it would then dangle.
    const Json set = sets[index];
    const gGeneral::Row* table = generalRow(set);
    if (!table || JsonRecord::getInt(set, "pirace") < table->uppirace) return;
    std::weak_ptr<AcademyManage> weak = std::static_pointer_cast<AcademyManage>(shared_from_this());
    const std::string name = table->generalname, icon = table->icon;
    Connect::sendMsg(kAction, "comCommander", Json{{"uuid", JsonRecord::field(set, "uuid")}},
                     [weak, set, name, icon](const Json& reply) {
                         auto self = weak.lock();
                         if (!self) return;
                         // Any state but 1 shows a prompt and leaves the list as it was.
                         if (JsonRecord::getInt(reply, "state") != 1) {
                             FlyWordPrompt::prompt("state error!");
                             return;
                         }
                         auto info = AcademyCommon::initRecruitScsData(
                             StringRes::format("aca_get_success", StringRes::text("aca_general")),
                             fmt::format("{}x1", name), "", icon,
                             [weak] {
                                 // The refresh is handed to the success window as a callback
                                 // instead of being sent at once.
                                 if (auto s = weak.lock()) s->refresh();
                             },
                             Json{{"que", JsonRecord::getInt(set, "que")}});
                         AcademyRecruitSuccess::show(self, std::move(info));
                     });
}

// Fetches the list anew and brings cache, kept reply and rows up to date in that order. `then`
// comes last, so it can rely on the new records and rows. If the window is gone when the reply
// arrives, nothing is updated and `then` does not run.
void AcademyManage::refresh(std::function<void()> then) {
    std::weak_ptr<AcademyManage> weak = std::static_pointer_cast<AcademyManage>(shared_from_this());
    Connect::sendMsg(kAction, "openCommanderList", Json::object(), [weak, then](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        GeneralData::reset(JsonRecord::field(reply, "recruitCommanderVOs"));
        self->takeList(reply);
        self->rebuild();
        if (then) then();
    });
}

void AcademyManage::updateLevel() {
    const long long place = JsonRecord::getInt(*reply_, "tag_index");
    const Json& generals = listOf(*reply_, "recruitCommanderVOs");
    // Checked against both the records and the rows, because rebuild() stops early when a row
    // cannot be cloned and then leaves fewer rows than records.
    if (place < 1 || static_cast<size_t>(place) > generals.size() || static_cast<size_t>(place) > generalRows_.size()) {
        engine::logf("AcademyManage: no general at place {}; no level redrawn", place);
        return;
    }
    // Place 1 is index 0 in both the record list and the row vector.
    const Json& general = generals[static_cast<size_t>(place - 1)];
    CardUtil::setText(
        child(generalRows_[static_cast<size_t>(place - 1)], "Text_level"),
        StringRes::format("aca_lv3", JsonRecord::getInt(general, "lv"), JsonRecord::getInt(general, "maxlv")));
}

// Follows a grade-up through a refresh, since the new list may hold the general at another place.
// The old detail window is removed and a new one opened at the place where the uuid is found; if
// no record matches, only the list remains.
void AcademyManage::updateviews(const engine::NodePtr& gradeUpWindow, const Json& gradeReply) {
    std::weak_ptr<engine::Node> weakWindow = gradeUpWindow;
    // Copied because the caller's reply need not outlive the request that refresh() sends.
    const Json upgraded = JsonRecord::field(gradeReply, "commanderVO");
    std::weak_ptr<AcademyManage> weak = std::static_pointer_cast<AcademyManage>(shared_from_this());
    refresh([weak, weakWindow, upgraded] {
        auto self = weak.lock();
        if (!self) return;
        FlyWordPrompt::prompt(StringRes::format("gradeUp_success", JsonRecord::getInt(upgraded, "que")));
        if (auto window = weakWindow.lock()) {
            auto detail = window->getParent();
            // Removing the parent takes the grade-up window down with it. The comparison guards
            // the case where that window sits directly on this list, which must stay open.
            if (detail && detail != self.get()) detail->removeFromParent();
        }
        const Json& uuid = JsonRecord::field(upgraded, "uuid");
        const Json& generals = listOf(*self->reply_, "recruitCommanderVOs");
        for (size_t i = 0; i < generals.size(); ++i) {
            // A null uuid must match nothing; without this test it would equal the first record
            // that has no uuid. A match at index 2 opens place 3.
            if (!uuid.is_null() && JsonRecord::field(generals[i], "uuid") == uuid) {
                self->openDetail(i + 1, false);
                return;
            }
        }
    });
}
