/*
 * Draws the mission panels of one chapter from the server's records and decides what a tap on each
 * of them does. Every drawn record is kept in missions_, and responds_ says whether its panel may
 * be tapped; tapMission() relies on the two being set together by drawPanel(). A ready box is
 * claimed from the server, while a mission still to be fought opens ArmyGroupFBDetailInfo on the
 * same shared record. Reloads go through the list when it is alive: it refreshes its own rows and
 * then calls setData(), which requests the missions again. Only without a list does this window
 * reload by itself.
 */
#include "app/views/armygroup/ArmyGroupFBDetail.h"

#include <algorithm>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gItem.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/armygroup/ArmyGroupFBDetailInfo.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using JsonRecord::getInt;

// How far the main picture rises when a box stands on a panel of several pictures.
constexpr float kBoxRise = 30.0f;

std::shared_ptr<engine::Text> textOf(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name)) : nullptr;
}

}  // namespace

std::shared_ptr<ArmyGroupFBDetail> ArmyGroupFBDetail::show(const std::shared_ptr<ArmyGroupFB>& list,
                                                           const Json& overview) {
    if (!list) return nullptr;
    std::shared_ptr<ArmyGroupFBDetail> window(new ArmyGroupFBDetail());
    window->setName("ArmyGroupFBDetail");
    window->list_ = list;
    window->overview_ = overview.is_object() ? overview : Json::object();
    // Has to be set before build() and loadMissions(), which use it for the title and for the
    // request.
    window->charId_ = static_cast<int>(getInt(window->overview_, "tag_charId"));
    if (!ArmyGroupPopup::mount(window, window->layout_, kLayout, list)) return nullptr;
    // The list's detail() searches its children for this tag; without it, a reload of the list
    // would never reach this window.
    window->setTag(ArmyGroupFB::kDetailTag);
    window->build();
    NodeTranslator::transUp(window);
    window->loadMissions(true);
    return window;
}

void ArmyGroupFBDetail::build() {
    if (auto t = textOf(layout_.root, "text_title"))
        t->setString(StringRes::text("guildchap_" + std::to_string(charId_)));
    std::weak_ptr<ArmyGroupFBDetail> weak = std::static_pointer_cast<ArmyGroupFBDetail>(shared_from_this());
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
    if (auto b = layout_.find("btn_info")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) DescriptView::open(w, DescriptCfg::find("AGFB_Detail_Info"));
        });
    }
    for (int m = 1; m <= kMissions; ++m) {
        auto p = panel(m);
        if (!p) continue;
        // Recorded before any record is drawn, while the picture still stands where the layout put
        // it. Missions count from 1, so slot 0 of these vectors stays unused.
        if (auto pic = p->seekNodeByName("image_pic")) restY_[m] = pic->getPositionY();
        // The handler is attached once per panel and not on each redraw; tapMission() checks
        // responds_ at the moment of the tap.
        DialogUtil::addClickEvent(p, [weak, m] {
            if (auto w = weak.lock()) w->tapMission(m);
        });
    }
}

engine::NodePtr ArmyGroupFBDetail::panel(int missionId) const {
    return layout_.find("panel_mission_" + std::to_string(missionId));
}

std::shared_ptr<Json> ArmyGroupFBDetail::mission(int missionId) const {
    return missionId >= 1 && missionId <= kMissions ? missions_[missionId] : nullptr;
}

bool ArmyGroupFBDetail::responds(int missionId) const {
    // The range test comes first, so an id outside 1 to 5 never indexes the vector.
    return missionId >= 1 && missionId <= kMissions && responds_[missionId];
}

void ArmyGroupFBDetail::updateFromServer() {
    engine::log("ArmyGroupFBDetail: updateFromServer, the list and then the chapter reload");
    // getFBData() leads back here through setData(), so loading the missions as well would send
    // the same request twice. A window made by create() has no list and chapter 0, and does
    // nothing.
    if (auto l = list_.lock()) {
        l->getFBData(false);
    } else if (charId_ > 0) {
        loadMissions(false);
    }
}

void ArmyGroupFBDetail::setData(const Json& overview) {
    overview_ = overview.is_object() ? overview : Json::object();
    // An overview fresh from the server does not carry the list's chapter stamp, and
    // ArmyGroupFBDetailInfo reads the chapter from it to find its table rows and start the fight.
    overview_["tag_charId"] = charId_;
    loadMissions(false);
}

void ArmyGroupFBDetail::loadMissions(bool showWait) {
    std::weak_ptr<ArmyGroupFBDetail> weak = std::static_pointer_cast<ArmyGroupFBDetail>(shared_from_this());
    Connect::sendMsg(
        ArmyGroupFB::kAction, "openFbInfo", Json{{"charId", charId_}},
        [weak](const Json& reply) {
            auto w = weak.lock();
            if (w && w->getParent()) w->drawMissions(reply);
        },
        showWait);
}

void ArmyGroupFBDetail::drawMissions(const Json& missions) {
    if (!missions.is_array()) {
        engine::log("ArmyGroupFBDetail: the missions are no list; the panels stay");
        return;
    }
    for (const Json& record : missions) {
        if (!record.is_object()) continue;
        const int64_t m = getInt(record, "missionId");
        // drawPanel() uses the panel without a null test, so a mission whose panel the layout
        // lacks must be stopped here. Missions absent from the reply keep their earlier drawing,
        // and of two records with one id the later wins.
        if (m < 1 || m > kMissions || !panel(static_cast<int>(m))) continue;
        drawPanel(record);
    }
}

void ArmyGroupFBDetail::drawPanel(const Json& record) {
    const int m = static_cast<int>(getInt(record, "missionId"));
    auto p = panel(m);
    // A copy on the heap, because the record outlives the reply and is shared with the detail
    // window. A redraw puts a new object in the slot, so a detail window already open keeps the
    // one it was given.
    auto kept = std::make_shared<Json>(record);
    missions_[m] = kept;
    // Taps are off until box state 0 or 1 turns them on below; locked, finished and unknown panels
    // therefore stay silent.
    responds_[m] = false;
    const std::string key = gGuildFb::key(charId_, m);
    const gGuildFb::Row* stage = gGuildFb::get(key);
    const gGuildFbReward::Row* box = gGuildFbReward::get(key);
    if (!stage) engine::logf("ArmyGroupFBDetail: stage {} has no row", key);
    auto lock = p->seekNodeByName("image_lock");
    auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(p->seekNodeByName("bar_hp"));
    auto barBack = p->seekNodeByName("image_bar_bg");
    auto title = textOf(p, "text_name");
    auto pic = std::dynamic_pointer_cast<engine::ImageView>(p->seekNodeByName("image_pic"));
    const std::vector<std::string> pictures = stage ? gGuildFb::pictures(*stage) : std::vector<std::string>{};
    auto showBar = [&](bool on) {
        if (barBack) barBack->setVisible(on);
        if (!bar) return;
        bar->setVisible(on);
        // Strength 300 of 1200 gives 25 percent; the clamp holds a value above hpMax at 100 and a
        // negative one at 0.
        const int64_t hp = getInt(record, "hp"), hpMax = getInt(record, "hpMax");
        // No full strength gives an empty bar.
        bar->setPercent(
            hpMax > 0 ? std::clamp(static_cast<float>(hp) * 100.0f / static_cast<float>(hpMax), 0.0f, 100.0f) : 0.0f);
    };
    // Undoes the rise that boxPicture() may have added on an earlier draw. Since every rise starts
    // from the resting height, a picture resting at 120 stands at 150 after each redraw and does
    // not climb further.
    auto restY = [&] {
        if (!pic) return;
        pic->setPositionY(restY_[m]);
    };
    auto stagePictures = [&] {
        if (title) title->setString(stage ? stage->fbname : "");
        restY();
        if (pic && !pictures.empty()) pic->loadTexture(pictures[0]);
        // The first picture belongs to image_pic, so image_pic_2 takes pictures[1] and so on. A
        // stage with three pictures shows numbers 2 and 3 and hides 4 and 5.
        for (size_t n = 2; n <= 5; ++n) {
            auto extra =
                std::dynamic_pointer_cast<engine::ImageView>(p->seekNodeByName("image_pic_" + std::to_string(n)));
            if (!extra) continue;
            extra->setVisible(n <= pictures.size());
            if (n <= pictures.size()) extra->loadTexture(pictures[n - 1]);
        }
    };
    auto boxPicture = [&](bool ready) {
        if (title) title->setString(box ? box->boxname : "");
        if (pic && box) pic->loadTexture(ready ? box->icon1 : box->icon2);
        restY();
        for (int n = 2; n <= 5; ++n) {
            // A box is drawn on the main picture alone, so the stage's further pictures are hidden
            // whatever their number.
            if (auto extra = p->seekNodeByName("image_pic_" + std::to_string(n))) extra->setVisible(false);
        }
        if (pic && pictures.size() > 1) pic->setPositionY(pic->getPositionY() + kBoxRise);
    };
    // Tested before the box state, which is ignored for a locked mission. A record without the
    // field counts as locked.
    if (!JsonRecord::getBool(record, "unlock", false)) {
        if (lock) lock->setVisible(true);
        showBar(true);
        stagePictures();
        return;
    }
    if (lock) lock->setVisible(false);
    // State 0 is a mission still to be fought, 1 a box ready to open, 2 a box already taken. A
    // missing state reads as -1 and falls to the default, where only the lock has been hidden and
    // taps are off.
    switch (getInt(record, "boxState", -1)) {
        case 2:
            showBar(false);
            boxPicture(false);
            break;
        case 1:
            showBar(false);
            boxPicture(true);
            responds_[m] = true;
            break;
        case 0:
            showBar(true);
            stagePictures();
            responds_[m] = true;
            break;
        default:
            engine::logf("ArmyGroupFBDetail: mission {} has box state {}; the panel stays as drawn", m,
                         JsonRecord::dump(JsonRecord::field(record, "boxState")));
            break;
    }
}

void ArmyGroupFBDetail::tapMission(int missionId) {
    if (!responds(missionId) || closing_) return;
    // Never null here, since responds_ is set only after drawPanel() has stored a record. For a
    // fight, the overview is copied into this shared record, so the detail window finds the
    // attempt counts and the chapter beside the mission.
    auto record = missions_[missionId];
    if (getInt(*record, "boxState") == 1) {
        openBox(missionId);
        return;
    }
    (*record)["overview"] = overview_;
    auto self = std::static_pointer_cast<ArmyGroupFBDetail>(shared_from_this());
    std::weak_ptr<ArmyGroupFBDetail> weak = self;
    auto pic = panel(missionId)->seekNodeByName("image_pic");
    // May run only after the colour effect, by which time the window can have been closed, hence
    // the second check. The record is held strongly, so a redraw in between does not take it away.
    auto open = [weak, record] {
        if (auto w = weak.lock(); w && w->getParent()) ArmyGroupFBDetailInfo::show(w, record);
    };
    if (pic) {
        NodeTranslator::changeColor(pic, open);
    } else {
        open();
    }
}

void ArmyGroupFBDetail::openBox(int missionId) {
    // Only the fifth mission's box asks first, naming the contribution: 6 in chapter 2, for
    // example. The boxes of missions 1 to 4 are requested at once.
    if (missionId != kMissions) {
        sendBox(missionId);
        return;
    }
    std::weak_ptr<ArmyGroupFBDetail> weak = std::static_pointer_cast<ArmyGroupFBDetail>(shared_from_this());
    PromptView::type2(StringRes::text("notice"),
                      StringRes::format("get_box_info", ArmyGroupFB::cost(charId_).value_or(0)), StringRes::text("ok"),
                      StringRes::text("cancel"), [weak, missionId] {
                          if (auto w = weak.lock()) w->sendBox(missionId);
                      });
}

void ArmyGroupFBDetail::sendBox(int missionId) {
    std::weak_ptr<ArmyGroupFBDetail> weak = std::static_pointer_cast<ArmyGroupFBDetail>(shared_from_this());
    Connect::sendMsg(ArmyGroupFB::kAction, "getBoxReward", Json{{"charId", charId_}, {"missionId", missionId}},
                     [weak, missionId](const Json& reply) {
                         auto w = weak.lock();
                         if (!w || !w->getParent()) return;
                         // The panel stops answering and takes the picture of a taken box, as
                         // drawPanel() would give it for state 2, without waiting for the reload
                         // requested below.
                         w->responds_[missionId] = false;
                         const std::string key = gGuildFb::key(w->charId_, missionId);
                         if (const auto* box = gGuildFbReward::get(key)) {
                             if (auto pic = std::dynamic_pointer_cast<engine::ImageView>(
                                     w->panel(missionId)->seekNodeByName("image_pic")))
                                 pic->loadTexture(box->icon2);
                         }
                         const auto* item = gItem::get(static_cast<int>(getInt(reply, "templatId")));
                         // An item without a row leaves the name blank, so a count of 3 then reads
                         // "*3".
                         FlyWordPrompt::prompt((item ? StringRes::text(item->name) : std::string()) + "*" +
                                               std::to_string(getInt(reply, "count")));
                         // The list's counts of opened boxes change too, so it reloads first and
                         // passes the new overview on to this window.
                         if (auto l = w->list_.lock()) {
                             l->getFBData(false);
                         } else {
                             w->loadMissions(false);
                         }
                     });
}

void ArmyGroupFBDetail::close() {
    // tapMission() tests the same flag, so no mission or box can be opened while the window is on
    // its way out.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> node = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [node] {
        if (auto n = node.lock()) n->removeFromParent();
    });
}
