/*
 * Runs the recruit page from one state record that the server's replies fill. The opening reply
 * makes the page, build() clones a row per table entry, and a one-second timer counts the state
 * down and redraws the rows it flags. A tap sends recruitCommander; its reply replaces the whole
 * state, stores the gold, refreshes the parent's hint and starts a chain of result pop-ups, each
 * one's confirm leading to the next. Drawing reads only state_, the table and the player's gold,
 * so these must be up to date before drawRow is called. Timer, taps and replies hold the page
 * weakly and do nothing once it is gone.
 */
#include "app/views/academy/AcademyRecruit.h"

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/data/gRecruit.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/academy/AcademyMain.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using AcademyCommon::RecruitState;
using engine::Json;

using AcademyWindow::child;

std::shared_ptr<engine::Button> buttonIn(const engine::NodePtr& root, std::string_view name) {
    return engine::nodeCast<engine::Button>(child(root, name));
}

// A null node is passed over, so drawRow can hand in whatever the lookup gave, even when the
// layout lacks that child.
void setShown(const engine::NodePtr& node, bool on) {
    if (node) node->setVisible(on);
}

// Read anew at each call and not kept, so the price colour and the check in tapGold both go by the
// balance of the moment.
long long playerGold() { return PlayerData::getInstanse()->basic().gold; }

// The record of one result of a recruit; absent (logged) for a result the
// tables cannot show.
std::optional<AcademyCommon::RecruitSuccessInfo> resultRecord(const Json& result, std::function<void()> next) {
    // Type 1 is looked up among the items, types 2 to 4 among the generals. `next` is moved into
    // the record as its callback; when nullopt is returned it is dropped unrun, and showResult
    // moves on by itself.
    const long long type = JsonRecord::getInt(result, "type");
    const long long id = JsonRecord::getInt(result, "templateId");
    const long long count = JsonRecord::getInt(result, "count");
    // An id outside int's positive range becomes 0, which skips the table lookup. A plain
    // narrowing could turn 4294967297 into 1 and show the wrong row.
    const int rowId = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
    if (type == 1) {
        const gItem::Row* item = rowId ? gItem::get(rowId) : nullptr;
        if (!item) {
            engine::logf("AcademyRecruit: a result names the unknown item {}; not shown", id);
            return std::nullopt;
        }
        // The empty data object matters: without a `que` the pop-up shows the item icon instead of
        // the general's portrait.
        return AcademyCommon::initRecruitScsData(StringRes::format("aca_get_success", StringRes::text("prop")),
                                                 fmt::format("{}x{}", StringRes::text(item->name), count), "",
                                                 item->icon, std::move(next), Json::object());
    }
    if (type < 2 || type > 4) {
        engine::logf("AcademyRecruit: a result of the unknown type {}; not shown", type);
        return std::nullopt;
    }
    const gGeneral::Row* general = rowId ? gGeneral::get(rowId) : nullptr;
    if (!general) {
        engine::logf("AcademyRecruit: a result names the unknown general {}; not shown", id);
        return std::nullopt;
    }
    // Formations see a new general or new fragments at once.
    GeneralData::init();
    // Here `que` is present but 0, so the pop-up still draws a general, with the first frame and
    // the stars hidden.
    if (type == 2) {
        return AcademyCommon::initRecruitScsData(
            StringRes::format("aca_get_success", StringRes::text("aca_item")),
            fmt::format("{}{}x{}", general->generalname, StringRes::text("aca_item2"), count), "", general->icon,
            std::move(next), Json{{"que", 0}});
    }
    const std::string des1 = StringRes::format("aca_get_success", StringRes::text("aca_general"));
    // The quality comes from the type: type 3 gives 1 and type 4 gives 2.
    const Json data{{"que", type - 2}};
    // In this case the second line is the bare name without a count, and the third line, empty in
    // the other cases, carries `piraceCount`.
    if (JsonRecord::getInt(result, "ispirace") == 1) {
        return AcademyCommon::initRecruitScsData(
            des1, general->generalname,
            StringRes::format("aca_hava_general", JsonRecord::getInt(result, "piraceCount")), general->icon,
            std::move(next), data);
    }
    return AcademyCommon::initRecruitScsData(des1, fmt::format("{}x{}", general->generalname, count), "", general->icon,
                                             std::move(next), data);
}

}  // namespace

void AcademyRecruit::show(const engine::NodePtr& parent) {
    AcademyWindow::openOnReply(
        parent, "openCommanderRecruit",
        [](const engine::NodePtr& p, const Json& reply) { return create(p, RecruitState::from(reply)); }, kName);
}

std::shared_ptr<AcademyRecruit> AcademyRecruit::create(const engine::NodePtr& parent, const RecruitState& state) {
    auto page = PanelTabLayer::create<AcademyRecruit>(parent, Data{StringRes::text("maname_1"), std::nullopt});
    page->setName(kName);
    // Must be set before build(), whose drawRow calls read it.
    page->state_ = state;
    ViewManager::OpenView(page);
    page->build();
    // The page holds its timer's callback, so a strong pointer in it would keep the page alive
    // through itself.
    std::weak_ptr<AcademyRecruit> weak = page;
    // Node timers wait while the page is off the running scene and stop with it.
    page->schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->tick(dt);
        },
        kTick, "countdown");
    return page;
}

std::shared_ptr<engine::Widget> AcademyRecruit::row(int kind) const {
    auto it = rows_.find(kind);
    return it == rows_.end() ? nullptr : it->second;
}

void AcademyRecruit::build() {
    auto ui = AcademyWindow::loadList(shared_from_this(), kLayout, "ListView_recruit", {"Panel_recruit"}, kName);
    content_ = ui.layout;
    if (content_) CardUtil::setText(content_, "Text_header", StringRes::text("recruittitle_1"));
    // The header is already set when the list or the row template is missing. rows_ then stays
    // empty, and later drawRow calls return at once.
    if (!ui) return;
    auto list = ui.list;
    auto templ = ui.rows.front();
    std::weak_ptr<AcademyRecruit> weak = std::static_pointer_cast<AcademyRecruit>(shared_from_this());
    for (const auto& [id, kind] : gRecruit::rows()) {
        // Each row is a clone of the same template, so one failed clone ends the loop.
        auto r = CardUtil::cloneRow(templ);
        if (!r) break;
        r->setTag(id);
        r->setName("Panel_recruit_" + std::to_string(id));
        CardUtil::changePic(child(r, "Image_icon"), kind.icon);
        CardUtil::setText(child(r, "Text_title"), kind.trecruittitle);
        CardUtil::setText(child(r, "Text_des"), kind.recruitdes);
        if (auto free = buttonIn(r, "Button_free")) showShader::buttonToGray(free);
        CardUtil::setText(child(r, "Text_label"), StringRes::text("aca_free_btn"));
        // Each row gets this handler, but drawRow shows the free button on the common row alone;
        // that is why tapFree needs no kind.
        DialogUtil::addClickEvent(child(r, "Button_free"), [weak] {
            if (auto self = weak.lock()) self->tapFree();
        });
        // A plain copy to capture: `id` is a structured binding, which not every language standard
        // lets a lambda capture.
        const int kindId = id;
        DialogUtil::addClickEvent(child(r, "Button_gold"), [weak, kindId] {
            if (auto self = weak.lock()) self->tapGold(kindId);
        });
        // Entered before drawRow, which finds the row through rows_.
        rows_[id] = r;
        list->pushBackCustomItem(r);
        drawRow(id);
    }
}

// Sets a row anew from the present state, so it can be called any number of times: once from
// build(), then from tick() and recruited(). A kind without a row or a table entry is left alone.
void AcademyRecruit::drawRow(int kind) {
    auto r = row(kind);
    const gRecruit::Row* table = gRecruit::get(kind);
    if (!r || !table) return;
    auto freeBtn = buttonIn(r, "Button_free");
    auto goldBtn = buttonIn(r, "Button_gold");
    auto freeText = child(r, "Text_free");
    auto line = child(r, "Image_line");
    const auto showFree = [&](std::string text) {
        CardUtil::setText(freeText, text);
        setShown(freeText, true);
        setShown(line, true);
    };
    const auto hideFree = [&] {
        setShown(freeText, false);
        setShown(line, false);
    };
    // For the common kind the table's price is not gold but the total beside the free uses: 2 uses
    // left and a price of 5 read "2/5".
    if (kind == gRecruit::kCommon) {
        setShown(freeBtn, true);
        setShown(goldBtn, false);
        const bool some = state_.freeCommonRecruitCount > 0;
        auto number = child(r, "Text_count");
        CardUtil::setText(number, fmt::format("{}/{}", state_.freeCommonRecruitCount, table->price));
        CardUtil::setTextColor(number, some ? CommonColor::Yellow : CommonColor::Red);
        // With no use left there is nothing to wait for, so the countdown is hidden even if time
        // remains. With uses left, a time of 0 or less says it is free now, and a time of 30 shows
        // the countdown.
        if (!some) {
            hideFree();
        } else if (state_.freeCommonRecruitTime <= 0) {
            showFree(StringRes::text("free_recruiting"));
        } else {
            showFree(StringRes::format("time_to_free", StringTemp::toTime(state_.freeCommonRecruitTime)));
        }
        // The same test guards tapFree, so the button and the tap agree.
        if (freeBtn) SpecialView::setEnabled(freeBtn, state_.commonUsable());
        return;
    }
    setShown(freeBtn, false);
    setShown(goldBtn, true);
    auto price = child(r, "Text_price");
    CardUtil::setText(price, std::to_string(table->price));
    // Equal counts as enough, as in tapGold: at a price of 100, a balance of 100 is yellow and
    // goes through, while 99 is red and is refused.
    CardUtil::setTextColor(price, table->price > playerGold() ? CommonColor::Red : CommonColor::Yellow);
    if (kind == gRecruit::kElite) {
        if (state_.eliteUsable()) {
            showFree(StringRes::text("aca_free_recruit"));
        } else if (state_.freeEliteRecruitTime > 0) {
            showFree(StringRes::format("time_to_free", StringTemp::toTime(state_.freeEliteRecruitTime)));
        }
        // Neither: the free text stays as it was.
        return;
    }
    // Kinds other than common and elite have no free use, so their free text and line are hidden.
    hideFree();
}

void AcademyRecruit::tapFree() {
    if (!state_.commonUsable()) return;
    recruit(gRecruit::kCommon);
}

void AcademyRecruit::tapGold(int kind) {
    const gRecruit::Row* table = gRecruit::get(kind);
    if (!table) return;
    // The free elite use is tested before the gold, so a player who could not pay can still take
    // it. The request is the same either way and carries only the kind.
    if (kind == gRecruit::kElite && state_.eliteUsable()) {
        recruit(kind);
        return;
    }
    const long long gold = playerGold();
    if (gold < table->price) {
        PromptView::goldUnenought(table->price, gold);
        return;
    }
    recruit(kind);
}

void AcademyRecruit::tick(float elapsed) {
    const auto ticked = state_.tick(elapsed);
    if (ticked.common) drawRow(gRecruit::kCommon);
    if (ticked.elite) drawRow(gRecruit::kElite);
}

// Nothing is deducted here: the free uses and the gold change only when the reply arrives.
void AcademyRecruit::recruit(int kind) {
    std::weak_ptr<AcademyRecruit> weak = std::static_pointer_cast<AcademyRecruit>(shared_from_this());
    Connect::sendMsg(kAction, "recruitCommander", Json{{"recruitType", kind}}, [weak, kind](const Json& reply) {
        if (auto self = weak.lock()) self->recruited(kind, reply);
    });
}

void AcademyRecruit::recruited(int kind, const Json& reply) {
    state_ = RecruitState::from(reply);
    // Stored before drawRow below, so that the price is coloured by the balance after the recruit.
    PlayerData::getInstanse()->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
    if (auto entry = std::dynamic_pointer_cast<AcademyMain>(parent())) {
        entry->updateHaveFree(state_);
    } else {
        engine::log("AcademyRecruit: not opened on the war-college window; its hint is not updated");
    }
    drawRow(kind);
    const Json& list = JsonRecord::field(reply, "recruitVOs");
    // A null list passes silently as a recruit without results; another type is logged. State,
    // gold and row have been updated by then in both cases.
    if (!list.is_array()) {
        if (!list.is_null()) engine::log("AcademyRecruit: the results are no list; none shown");
        return;
    }
    std::weak_ptr<AcademyRecruit> weak = std::static_pointer_cast<AcademyRecruit>(shared_from_this());
    // The list is copied to shared storage because the callbacks of the pop-ups read it long after
    // this reply is gone.
    showResult(weak, std::make_shared<const Json>(list), 0);
}

// Each call shows at most one result and leaves the rest to the confirm callback. With three
// results of which the second is unknown, index 0 is shown, its confirm calls with 1, the loop
// skips to 2 and shows that, and the last confirm calls with 3 and ends. A page that is gone also
// ends the chain.
void AcademyRecruit::showResult(const std::weak_ptr<AcademyRecruit>& page, const std::shared_ptr<const Json>& results,
                                size_t index) {
    auto self = page.lock();
    // Results the tables cannot show are passed over.
    for (; self && index < results->size(); ++index) {
        // `page` and `results` are references here but are captured by copy, so the callback owns
        // what it needs until the confirm.
        auto record = resultRecord((*results)[index], [page, results, index] { showResult(page, results, index + 1); });
        if (!record) continue;
        AcademyRecruitSuccess::show(self, std::move(*record));
        return;
    }
}
