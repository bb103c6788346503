/*
 * Runs a window of three study courses on top of one server record. show requests that record,
 * build keeps it in state_ and wires the buttons, and the update methods draw from state_. study
 * and claim send requests whose replies first change state_ and then the affected widgets, so
 * state_ and the screen stay in step. selected_ links the parts: it decides the preview, the
 * prices, the free study and the group sent with a study.
 */
#include "app/views/activity/MilitaryForum.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/militaryforum.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Courses are numbered from 1 and this array from 0, so course c is kCourses[c - 1]: course 1 is
// panel_theory, course 3 is panel_check.
const char* const kCourses[] = {"panel_theory", "panel_course", "panel_check"};

}  // namespace

// The activity id and the time are accepted but not used here. The parent is held weakly while the
// request is out, so a parent that has gone by then is not kept alive and the reply is dropped.
void MilitaryForum::show(const engine::NodePtr& parent, int64_t, const std::string&) {
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("ActivityMilitaryforumAction", "openActivityMilitaryforum", Json::object(),
                     [weakParent](const Json& reply) {
                         auto parent = weakParent.lock();
                         if (!parent) return;
                         auto view = create(parent, reply);
                         if (!view) return;
                         parent->addChild(view);
                         NodeTranslator::transUp(view);
                     });
}

// build reports no failure, so a window without its layout is still returned and show still adds
// it.
std::shared_ptr<MilitaryForum> MilitaryForum::create(const engine::NodePtr& parent, const Json& reply) {
    auto view = PanelTabLayer::create<MilitaryForum>(
        parent, Data{StringRes::text("activitydes_42"),
                     std::vector<std::string>{StringRes::text("militarypulpit001"), StringRes::text("ranking_list")}});
    view->setName("MilitaryForum");
    view->build(reply);
    return view;
}

// The closed mark is set before the base class closes the window, the same order as in
// MonthGeneralStarView::close.
void MilitaryForum::close() {
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void MilitaryForum::build(const Json& reply) {
    // A reply that is not an object is replaced by an empty one, because study and claim later
    // write into state_ by key.
    state_ = reply.is_object() ? reply : Json::object();
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("MilitaryForum: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(page_.root);
    // This must come before the list is emptied: the shared pointer keeps the row alive for
    // addRankItem after the list has let go of it.
    rankTemplate_ = page_.find("panel_rank_row");
    // The template row leaves the list; its copies fill it.
    if (auto list = page_.find<engine::ListView>("listview_rank")) list->removeAllItems();
    initTabs();
    // The click handlers are stored on nodes inside this window. A shared pointer captured there
    // would make the window own itself and never be freed, so they capture a weak one and lock it
    // on each click.
    std::weak_ptr<MilitaryForum> weak = std::static_pointer_cast<MilitaryForum>(shared_from_this());
    CardUtil::setText(page_, "text_header", StringRes::text("militarypulpit003"));
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, "militarypulpit004");
    });
    CardUtil::setText(page_, "text_study_time",
                      JsonRecord::getText(state_, "startTime") + "~" + JsonRecord::getText(state_, "endTime"));
    CardUtil::setText(page_, "text_claim_time",
                      JsonRecord::getText(state_, "getStartTime") + "~" + JsonRecord::getText(state_, "getEndTime"));
    CardUtil::setText(page_, "text_study_label", StringRes::text("militarypulpit013"));
    CardUtil::setText(page_, "text_claim_label", StringRes::text("militarypulpit014"));
    // The text key ends in the course number minus one: course 1 reads militarypulpit010, course 3
    // reads militarypulpit012.
    for (int c = 1; c <= 3; ++c)
        if (auto p = page_.find(kCourses[c - 1]))
            CardUtil::setText(p->seekNodeByName("text_course"),
                              StringRes::text("militarypulpit01" + std::to_string(c - 1)));
    // c is captured by value, since the loop variable is gone by the time a panel is clicked.
    for (int c = 1; c <= 3; ++c)
        DialogUtil::addClickEvent(page_.find(kCourses[c - 1]), [weak, c] {
            if (auto self = weak.lock()) self->selectIndex(c);
        });
    // The argument of study is a flag and not a number of studies: 0 is the single study, anything
    // else the tenfold one.
    DialogUtil::addClickEvent(page_.find("btn_one"), [weak] {
        if (auto self = weak.lock()) self->study(0);
    });
    DialogUtil::addClickEvent(page_.find("btn_ten"), [weak] {
        if (auto self = weak.lock()) self->study(1);
    });
    if (auto ten = page_.find<engine::Button>("btn_ten")) ten->setTitleText(StringRes::text("militarypulpit002"));
    auto claimButton = page_.find<engine::Button>("btn_claim");
    if (claimButton) {
        claimButton->setTitleText(StringRes::text("militarypulpit015"));
        showShader::buttonToGray(claimButton);
        // rankGet 1 means the ranking reward can be collected. claim sets it to 0 after a success
        // and disables the button itself, as this line runs once, at build time.
        SpecialView::setEnabled(claimButton, JsonRecord::getInt(state_, "rankGet") == 1);
    }
    DialogUtil::addClickEvent(claimButton, [weak] {
        if (auto self = weak.lock()) self->claim();
    });
    DialogUtil::addClickEvent(page_.find("btn_rank_info"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, "militarypulpit007");
    });
    // With a free study waiting, the window opens on the course it applies to, otherwise on course
    // 1. The call also fills the preview, the prices and the single button, so it has to follow
    // the loading of the page.
    selectIndex(JsonRecord::getInt(state_, "freeCount") > 0 ? kFreeCourse : 1);
    updateRankInfo();
}

// Both handlers are registered before tab 1 is selected, so that a selection that calls its
// handler finds it in place.
void MilitaryForum::initTabs() {
    std::weak_ptr<MilitaryForum> weak = std::static_pointer_cast<MilitaryForum>(shared_from_this());
    for (int tab = 1; tab <= 2; ++tab)
        registerTabEvent(tab, [weak, tab] {
            if (auto self = weak.lock()) self->showTab(tab);
        });
    setTabSelect(1);
}

// Tab 1 shows the courses and tab 2 the ranking; another number would hide both panels.
void MilitaryForum::showTab(int tab) {
    CardUtil::setVisible(page_, "panel_study", tab == 1);
    CardUtil::setVisible(page_, "panel_rank", tab == 2);
}

// This does not know which button was pressed. study adds that test itself, and the tenfold price
// ignores the free count.
bool MilitaryForum::singleIsFree() const {
    return JsonRecord::getInt(state_, "freeCount") > 0 && selected_ == kFreeCourse;
}

// selected_ indexes the keys without a check, so it must stay within 1 to 3. It starts at 1, and
// selectIndex, its one writer, turns other values away.
int64_t MilitaryForum::coursePrice() const {
    static const char* const keys[] = {"costone", "costtwo", "costthree"};
    return JsonRecord::getInt(state_, keys[selected_ - 1]);
}

// An invalid course leaves the old selection untouched, which protects both the preview lookup
// below and the key lookup in coursePrice. After a valid one, the marks, the preview, the prices
// and the single button are all redrawn.
void MilitaryForum::selectIndex(int course) {
    if (course < 1 || course > 3) return;
    selected_ = course;
    for (int c = 1; c <= 3; ++c) {
        auto panel = page_.find(kCourses[c - 1]);
        if (!panel) continue;
        if (auto mark = panel->seekNodeByName("icon_check")) mark->setVisible(c == course);
        if (auto light = panel->seekNodeByName("icon_light")) light->setVisible(c == course);
    }
    if (auto list = page_.find<engine::ListView>("listview_preview")) {
        list->removeAllItems();
        const auto previews = militaryforum::previews();
        for (const militaryforum::Row* row : previews[static_cast<size_t>(course - 1)]) {
            auto icon = engine::ImageView::create();
            icon->setContentSize({96, 96});
            auto count = engine::Text::create("", "", 20);
            // The same name is passed in the options of initSignItem below; change both together.
            count->setName("text_num");
            count->setPosition({48, 8});
            icon->addChild(count);
            ActUtils::initSignItem(icon, Json{{"type", 1}, {"baseId", row->id}, {"num", row->count}},
                                   ActUtils::Options{false, "text_num"});
            list->pushBackCustomItem(icon);
        }
        list->refreshView();
    }
    selectIndexCost();
    updateFreeInfo();
}

// Called after a new selection and after a study, as either can start or end the free state. The
// textures change only when the table has an entry for the key, while the title and the prices are
// set regardless.
void MilitaryForum::updateFreeInfo() {
    const bool free = singleIsFree();
    if (auto one = page_.find<engine::Button>("btn_one")) {
        const auto images = gButtonTextures.get(free ? 5 : 4);
        if (images) {
            one->loadTextureNormal(std::string(images->normal));
            one->loadTexturePressed(std::string(images->pressed));
        }
        one->setTitleText(StringRes::text(free ? "free_search_part" : "militarypulpit001"));
    }
    selectIndexCost();
}

// With a course price of 20 the fields show 20 and 180, as ten studies cost nine times the single
// price. When the single study is free they show 0 and still 180.
void MilitaryForum::selectIndexCost() {
    CardUtil::setText(page_, "text_one_price", singleIsFree() ? "0" : std::to_string(coursePrice()));
    CardUtil::setText(page_, "text_ten_price", std::to_string(coursePrice() * kTenPriceFactor));
}

// The freeCount sent is a yes or no for this study, not the number of free studies left. On course
// 2 with a free count of 3, study(0) sends group 2, freeCount 1, ten 0, and study(1) sends group
// 2, freeCount 0, ten 1.
void MilitaryForum::study(int ten) {
    const bool free = ten == 0 && singleIsFree();
    auto self = std::static_pointer_cast<MilitaryForum>(shared_from_this());
    EventWindow::send<MilitaryForum>(
        self, "ActivityMilitaryforumAction", "study",
        Json{{"group", selected_}, {"freeCount", free ? 1 : 0}, {"ten", ten == 0 ? 0 : 1}},
        [](MilitaryForum& view, const Json& reply) {
            ShopEventKit::takeGold(reply);
            // Fields that the reply leaves out keep their old values. The merge has to come before
            // the two updates below, because they read state_ and not the reply.
            for (const char* key : {"freeCount", "activityMilitaryforumRankVO", "activityMilitaryforumRankVOs"}) {
                const Json& v = JsonRecord::field(reply, key);
                if (!v.is_null()) view.state_[key] = v;
            }
            view.updateFreeInfo();
            view.updateRankInfo();
            RewardPromptView::reward4MilitaryForum(StringRes::text("militarypulpit008"), 1,
                                                   JsonRecord::field(reply, "studyVOs"));
        });
}

// The list is rebuilt from nothing, with the player's own row first and the ranking after it. A
// player who is also in the ranking therefore appears twice.
void MilitaryForum::updateRankInfo() {
    const Json& own = JsonRecord::field(state_, "activityMilitaryforumRankVO");
    CardUtil::setText(page_, "text_credit", StringRes::format("militarypulpit006", JsonRecord::getInt(own, "credit")));
    auto list = page_.find<engine::ListView>("listview_rank");
    if (!list) return;
    list->removeAllItems();
    addRankItem(own);
    const Json& rows = JsonRecord::field(state_, "activityMilitaryforumRankVOs");
    if (rows.is_array())
        for (const Json& row : rows) addRankItem(row);
    list->refreshView();
}

// Records that are not objects or have playerId 0 are skipped, so a missing own record simply lets
// the list start with the ranking.
void MilitaryForum::addRankItem(const Json& row) {
    auto list = page_.find<engine::ListView>("listview_rank");
    if (!list || !rankTemplate_ || !row.is_object() || JsonRecord::getInt(row, "playerId") == 0) return;
    // The template stays out of the list and unchanged; each record gets its own copy, which is
    // made visible explicitly.
    auto item = CardUtil::cloneRow(rankTemplate_);
    if (!item) return;
    item->setVisible(true);
    // A rank with a medal shows the picture and no number. Without one, rank 0 reads "30+" and any
    // other rank its number, so 12 reads "12".
    const int64_t rank = JsonRecord::getInt(row, "rank");
    const auto medal = gRankListIcon.get(rank);
    auto medalIcon = item->seekNodeByName("icon_rank");
    if (medalIcon) medalIcon->setVisible(medal.has_value());
    if (medal) CardUtil::changePic(medalIcon, std::string(*medal));
    CardUtil::setText(item->seekNodeByName("text_rank"), medal ? "" : rank == 0 ? "30+" : std::to_string(rank));
    CardUtil::setText(item->seekNodeByName("text_name"), JsonRecord::getText(row, "name"));
    CardUtil::setText(item->seekNodeByName("text_lv"), ShopEventKit::numText(row, "lv"));
    CardUtil::setText(item->seekNodeByName("text_combat"), ShopEventKit::numText(row, "combat"));
    CardUtil::setText(item->seekNodeByName("text_credit"), ShopEventKit::numText(row, "credit"));
    list->pushBackCustomItem(item);
}

void MilitaryForum::claim() {
    auto self = std::static_pointer_cast<MilitaryForum>(shared_from_this());
    EventWindow::send<MilitaryForum>(self, "ActivityMilitaryforumAction", "getRankReward", Json::object(),
                                     [](MilitaryForum& view, const Json& reply) {
                                         // Any other answer changes nothing: the button and
                                         // rankGet stay as they were and no rewards are shown.
                                         if (JsonRecord::getInt(reply, "rankRewardGet") != 1) return;
                                         view.state_["rankGet"] = 0;
                                         if (auto b = view.page_.find<engine::Button>("btn_claim"))
                                             SpecialView::setEnabled(b, false);
                                         Json gifts = Json::array();
                                         const Json& got = JsonRecord::field(reply, "activityMilitaryforumRankGetVOs");
                                         if (got.is_array())
                                             for (const Json& g : got) {
                                                 // The reward prompt gets other type numbers than the
                                                 // server sends: 2 becomes 5, 3 becomes 2, the rest
                                                 // pass through. Choosing in one expression matters,
                                                 // as two steps in a row could turn 3 into 2 and then
                                                 // into 5. For example, type 3, templateId 7, count 2
                                                 // becomes type 2, baseId 7, num 2.
                                                 const int64_t type = JsonRecord::getInt(g, "type");
                                                 gifts.push_back({{"type", type == 2   ? 5
                                                                           : type == 3 ? 2
                                                                                       : type},
                                                                  {"baseId", JsonRecord::field(g, "templateId")},
                                                                  {"num", JsonRecord::field(g, "count")}});
                                             }
                                         RewardPromptView::showRewards(StringRes::text("militarypulpit009"), gifts);
                                     });
}
