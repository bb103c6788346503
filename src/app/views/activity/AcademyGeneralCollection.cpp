/*
 * Shows a recruit event page drawn from one JSON state, which starts as the open reply plus the
 * activity's id and time. A recruit request goes out with a free, single or ten type, and its
 * reply is merged into that state before the stars, the price and the latest record are redrawn.
 * The results then appear as a chain of cards, each confirmation opening the next, until they run
 * out or the view is closed. Taps read the state at the moment they happen, so their handlers are
 * set up once.
 */
#include "app/views/activity/AcademyGeneralCollection.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/unit/AcademyCommon.h"
#include "app/unit/GeneralData.h"
#include "app/util/ColorMgr.h"
#include "app/util/JsonRecord.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "app/views/academy/GeneralDetailView4Cfg.h"
#include "app/views/activity/AcademyGeneralCollectionRecord.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

std::string countText(const Json& record) { return "x" + ShopEventKit::numText(record, "count"); }

// The results of one recruit, shown one card at a time on the view; a card
// confirmed after the view has gone shows nothing more.
struct CardChain {
    // Weak because the confirm callback of the open card holds the chain; a strong pointer here
    // would keep the view alive through it.
    std::weak_ptr<engine::Node> view;
    Json results;
    size_t next = 0;
};

// Each card's callback calls this again, so three results open as cards 0, 1 and 2, and the call
// with next at 3 returns. Closing is tested apart from the lock, since a closed view can still be
// alive for a while.
void showNext(const std::shared_ptr<CardChain>& chain) {
    auto view = chain->view.lock();
    if (!view || EventWindow::isClosed(view.get()) || !chain->results.is_array() ||
        chain->next >= chain->results.size())
        return;
    // The index moves on before the card opens, so the confirm callback finds the following result
    // and not this one again.
    const Json& result = chain->results[chain->next++];
    const int64_t type = JsonRecord::getInt(result, "type");
    // A general result may have changed the player's generals.
    if (type >= 2 && type <= 4) GeneralData::init();
    const Json card = AcademyGeneralCollection::cardOf(result);
    AcademyRecruitSuccess::show(view, AcademyCommon::initRecruitScsData(
                                          JsonRecord::getText(card, "des1"), JsonRecord::getText(card, "des2"),
                                          JsonRecord::getText(card, "des3"), JsonRecord::getText(card, "icon"),
                                          [chain] { showNext(chain); }, JsonRecord::field(card, "data")));
}

}  // namespace

void AcademyGeneralCollection::show(const engine::NodePtr& parent, int64_t activityId, const std::string& time) {
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("ActivityWarCommanderAction", "openWarCommander", Json{{"type", activityId}},
                     [weakParent, activityId, time](const Json& reply) {
                         auto parent = weakParent.lock();
                         if (!parent) return;
                         // The caller's time and activity id are put into the state because later
                         // steps look for them there: build() reads ac_time and recruitGeneral()
                         // sends ac_id.
                         Json state = reply.is_object() ? reply : Json::object();
                         state["ac_time"] = time;
                         state["ac_id"] = activityId;
                         if (auto view = create(state)) parent->addChild(view);
                     });
}

std::shared_ptr<AcademyGeneralCollection> AcademyGeneralCollection::create(const Json& reply) {
    // The shared pointer has to exist before build() runs, since build() calls shared_from_this(),
    // which can't work inside a constructor. The view is returned without a parent, and the caller
    // adds it.
    std::shared_ptr<AcademyGeneralCollection> view(new AcademyGeneralCollection());
    view->state_ = reply.is_object() ? reply : Json::object();
    if (!view->build()) return nullptr;
    return view;
}

bool AcademyGeneralCollection::build() {
    setName("AcademyGeneralCollection");
    if (!initPanel(StringRes::text("activitydes_39"), EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("AcademyGeneralCollection: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    std::weak_ptr<AcademyGeneralCollection> weak =
        std::static_pointer_cast<AcademyGeneralCollection>(shared_from_this());
    CardUtil::setText(page_, "text_time", JsonRecord::getText(state_, "ac_time"));
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, "newgeneral006");
    });
    CardUtil::setText(page_, "text_header", StringRes::text("newgeneral001"));
    const Json& featured = JsonRecord::field(state_, "commanderId");
    CardUtil::setText(page_, "text_desc", StringRes::format("newgeneral002", ShopEventKit::generalName(featured)));
    updateActStar(JsonRecord::getInt(state_, "start"));
    const gGeneral::Row* general = ShopEventKit::general(featured);
    // A featured id that is not in the table is passed as id 0 and que 0, which draws an empty
    // card that gets no tap handler.
    updateActGeneral(general ? general->id : 0, general ? general->que : 0);
    CardUtil::setText(page_, "text_one_price", ShopEventKit::numText(state_, "cost"));
    CardUtil::setText(page_, "text_ten_price", ShopEventKit::numText(state_, "tencost"));
    updateCostInfo();
    if (auto ten = page_.find<engine::Button>("btn_ten")) ten->setTitleText(StringRes::text("newgeneral011"));
    DialogUtil::addClickEvent(page_.find("btn_one"), [weak] {
        // singleType_ is read at the tap, not when the handler is set. After the last free recruit
        // the same button therefore sends the paid type without a new handler.
        if (auto self = weak.lock()) self->recruitGeneral(self->singleType_);
    });
    DialogUtil::addClickEvent(page_.find("btn_ten"), [weak] {
        if (auto self = weak.lock()) self->recruitGeneral(kTen);
    });
    updateRecordInfo();
    // Shared by the panel and the book button. The records are taken from the state at the tap, so
    // the list includes those of the latest recruit.
    auto openRecord = [weak] {
        if (auto self = weak.lock())
            AcademyGeneralCollectionRecord::show(self, JsonRecord::field(self->state_, "warCommanderRecodVOs"));
    };
    DialogUtil::addClickEvent(page_.find("panel_record"), openRecord);
    DialogUtil::addClickEvent(page_.find("btn_book"), openRecord);
    return true;
}

// Both looks are set each time, because this also runs after a recruit, when the count may have
// gone down as well as up. With stars at 3, icons 1 to 3 are normal and the later ones grey.
void AcademyGeneralCollection::updateActStar(int64_t stars) {
    for (int i = 1; i <= kStars; ++i) {
        auto star = page_.find("icon_star_" + std::to_string(i));
        if (!star) continue;
        if (stars >= i)
            showShader::toNormal(star);
        else
            showShader::toGray(star);
    }
}

void AcademyGeneralCollection::updateActGeneral(int64_t id, int64_t que) {
    auto card = page_.find("panel_general");
    if (!card) return;
    // Without a row the name, description and picture are cleared, so nothing of the layout's
    // sample content is left on the card.
    const gGeneral::Row* row = id > 0 ? ShopEventKit::general(Json(id)) : nullptr;
    auto name = card->seekNodeByName("text_general_name");
    CardUtil::setText(name, row ? row->generalname : std::string());
    if (auto colour = ColorMgr::getByQuality(que)) CardUtil::setTextColor(name, *colour);
    CardUtil::setText(card->seekNodeByName("text_lifedes"), row ? row->lifedes : std::string());
    CardUtil::changePic(card->seekNodeByName("icon_general"), row ? row->icon : std::string());
    CardUtil::changePic(card->seekNodeByName("icon_frame"), std::string(gGeneralQualityIcon.get(que).value_or("")));
    // Stars up to que are visible: que 4 shows 1 to 4 and hides 5.
    for (int i = 1; i <= 5; ++i)
        if (auto star = card->seekNodeByName("icon_gstar_" + std::to_string(i))) star->setVisible(i <= que);
    if (auto strip = card->seekNodeByName("panel_star")) AcademyCommon::showStar(strip, "panel_star_", que);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    if (row)
        DialogUtil::addClickEvent(card, [weak, id] {
            if (auto self = weak.lock()) GeneralDetailView4Cfg::open(self, id);
        });
}

void AcademyGeneralCollection::updateCostInfo() {
    auto one = page_.find<engine::Button>("btn_one");
    const bool free = JsonRecord::getInt(state_, "freeCount") > 0;
    // Set ahead of the button check, and from the same flag as the title and the price. This keeps
    // the type that is sent in step with what the player sees: a free count of 1 sends kFree and
    // hides the price, 0 sends kSingle and shows it.
    singleType_ = free ? kFree : kSingle;
    if (one) {
        one->loadTextureNormal(ResIconCfg::path(free ? "btn_positive" : "btn_negative"));
        one->loadTexturePressed(ResIconCfg::path(free ? "btn_positivePress" : "btn_negativePress"));
        one->setTitleText(StringRes::text(free ? "newgeneral008" : "newgeneral007"));
    }
    CardUtil::setVisible(page_, "text_one_price", !free);
    CardUtil::setVisible(page_, "icon_one_gold", !free);
}

// An item id wins over a general's id when both are set, and with neither only the leading text is
// returned. An item row with count 3 reads as the leading text, the item's name and "x3"; a
// general's row with pirace 1 puts the aca_item2 text before the count.
std::string AcademyGeneralCollection::initRecordInfo(const Json& row) {
    std::string text = StringRes::text("get_reward");
    if (JsonRecord::getInt(row, "itemsId") > 0) {
        text += ShopEventKit::itemName(JsonRecord::field(row, "itemsId")) + countText(row);
    } else if (JsonRecord::getInt(row, "commanderId") > 0) {
        text += ShopEventKit::generalName(JsonRecord::field(row, "commanderId"));
        if (JsonRecord::getInt(row, "pirace") == 1) text += StringRes::text("aca_item2");
        text += countText(row);
    }
    return text;
}

void AcademyGeneralCollection::updateRecordInfo() {
    const Json& rows = JsonRecord::field(state_, "warCommanderRecodVOs");
    if (!rows.is_array() || rows.empty()) {
        CardUtil::setText(page_, "text_record", StringRes::text("newgeneral005"));
        return;
    }
    // Only the first row is shown on the page; the whole list is left to the record window.
    CardUtil::setText(page_, "text_record", JsonRecord::getText(rows[0], "reTime") + " " + initRecordInfo(rows[0]));
}

Json AcademyGeneralCollection::cardOf(const Json& result) {
    const int64_t type = JsonRecord::getInt(result, "type");
    const Json& id = JsonRecord::field(result, "templateId");
    // All keys are filled in at the start, so a result of an unknown type still gives a complete,
    // blank card that showNext can read.
    Json card{{"des1", ""}, {"des2", ""}, {"des3", ""}, {"icon", ""}, {"data", Json::object()}};
    if (type == 1) {
        const gItem::Row* item = ShopEventKit::item(id);
        card["des1"] = StringRes::format("aca_get_success", StringRes::text("prop"));
        card["des2"] = ShopEventKit::itemName(id) + countText(result);
        card["icon"] = item ? item->icon : std::string();
    } else if (type >= 2 && type <= 4) {
        const gGeneral::Row* general = ShopEventKit::general(id);
        const std::string name = general ? general->generalname : std::string();
        card["icon"] = general ? general->icon : std::string();
        if (type == 2) {
            card["des1"] = StringRes::format("aca_get_success", StringRes::text("aca_item"));
            card["des2"] = name + StringRes::text("aca_item2") + countText(result);
            // Type 2 has its que fixed at 0 whatever the general's own is, while types 3 and 4
            // take it from the table below.
            card["data"]["que"] = 0;
        } else {
            card["des1"] = StringRes::format("aca_get_success", StringRes::text("aca_general"));
            const bool pieces = JsonRecord::getInt(result, "ispirace") == 1;
            // When ispirace is 1, the count is left out of this line and the number from
            // piraceCount goes into the third one.
            card["des2"] = pieces ? name : name + countText(result);
            if (pieces) card["des3"] = StringRes::format("aca_hava_general", JsonRecord::getInt(result, "piraceCount"));
            // An unknown general keeps the fragment look rather than a frame it has no quality for.
            card["data"]["que"] = general ? general->que : 0;
        }
    }
    const Json& star = JsonRecord::field(result, "start");
    // The key is added only when the result has a star value, so a card without one has no
    // recruitStar at all instead of a zero.
    if (!star.is_null()) card["data"]["recruitStar"] = star;
    return card;
}

void AcademyGeneralCollection::recruitGeneral(int type) {
    auto self = std::static_pointer_cast<AcademyGeneralCollection>(shared_from_this());
    // The message holds two kinds of type: recruitType is the free, single or ten choice, while
    // type is the activity id, the same value that show() sent to open the page.
    EventWindow::send<AcademyGeneralCollection>(
        self, "ActivityWarCommanderAction", "recruit",
        Json{{"recruitType", type}, {"type", JsonRecord::field(state_, "ac_id")}},
        [](AcademyGeneralCollection& view, const Json& reply) {
            ShopEventKit::takeGold(reply);
            for (const char* key : {"freeCount", "start"}) {
                const Json& v = JsonRecord::field(reply, key);
                // Only numbers overwrite the state, so a reply that leaves out one of these keys
                // keeps the value shown before. The redraws below read the merged state and have
                // to come after this loop.
                if (v.is_number()) view.state_[key] = v;
            }
            view.updateActStar(JsonRecord::getInt(view.state_, "start"));
            view.updateCostInfo();
            // Replaced whole and without a type check. If the new value is not a filled array,
            // updateRecordInfo falls back to the newgeneral005 text.
            view.state_["warCommanderRecodVOs"] = JsonRecord::field(reply, "warCommanderRecodVOs");
            view.updateRecordInfo();
            // The chain is shared because it must outlive this callback: each open card holds it
            // until it is confirmed. It takes its own copy of the results for the same reason. The
            // first card opens last, over a page that is already up to date.
            auto chain = std::make_shared<CardChain>();
            chain->view = view.shared_from_this();
            chain->results = JsonRecord::field(reply, "recruitVOs");
            showNext(chain);
        });
}
