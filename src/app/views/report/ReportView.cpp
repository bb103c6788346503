#include "app/views/report/ReportView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/SpecialView.h"
#include "app/views/report/ReportInterface.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

int64_t ownId() { return PlayerData::getInstanse()->basic().playerId; }

}  // namespace

void ReportView::open(const engine::NodePtr& parent, int kind, const Json& record, std::optional<int64_t>, bool chat) {
    if (kind != kArenaReport) {
        NotOpenYet::show("ReportView");
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("ArenaAction", "getArenaRecordInfo",
                     Json{{"id", JsonRecord::getInt(record, "id")}, {"pid", ownId()}, {"type", 0}},
                     [weak, chat, record](const Json& info) {
                         auto p = weak.lock();
                         if (!p) return;
                         if (auto view = openByInfo(p, info, chat)) view->record_ = record;
                     });
}

std::shared_ptr<ReportView> ReportView::openByInfo(const engine::NodePtr& parent, const Json& info, bool) {
    if (!parent) return nullptr;
    std::shared_ptr<ReportView> view(new ReportView());
    view->build(parent, info);
    parent->addChild(view, kZOrder);
    return view;
}

void ReportView::build(const engine::NodePtr& parent, const Json& info) {
    setName("ReportView");
    parent_ = parent;
    info_ = info;
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("ReportView: no layout {}; nothing shown", kLayout);
        return;
    }
    addChild(ui_.root);
    const int64_t type = JsonRecord::getInt(info, "type");
    const bool won = JsonRecord::getInt(info, "result") == 1;
    CardUtil::setText(ui_, "Text_title", StringRes::text("arena_report"));
    CardUtil::setText(ui_, "Text_atk", JsonRecord::getText(info, "atkName"));
    CardUtil::setText(ui_, "Text_def", JsonRecord::getText(info, "defName"));
    CardUtil::setText(ui_, "Text_vs", "VS");
    // `result` is the challenger's: the player's own outcome follows the report type.
    const bool ownWin = type == kDefendedReport ? !won : won;
    CardUtil::setText(ui_, "Text_result", StringRes::text(ownWin ? "arena_report_won" : "arena_report_lost"));
    CardUtil::setTextColor(ui_.find("Text_result"), ownWin ? CommonColor::Green : CommonColor::Red);
    const int64_t change = JsonRecord::getInt(info, "rankChange");
    CardUtil::setText(ui_, "Text_rank",
                      change == 0 ? StringRes::text("not_change") : StringRes::format("arena_report_rank", change));
    CardUtil::setText(ui_, "Text_time", JsonRecord::getText(info, "recordTime"));
    for (const auto& [name, key] : {std::pair{"Button_delete", "arena_delete"},
                                    {"Button_share", "arena_share"},
                                    {"Button_replay", "arena_replay"}}) {
        if (auto b = ui_.find<engine::Button>(name)) b->setTitleText(StringRes::text(key));
    }
    if (auto replay = ui_.find<engine::Button>("Button_replay"))
        SpecialView::setEnabled(replay, JsonRecord::getInt(info, "haveReplay") == 1);

    std::weak_ptr<ReportView> weak = std::static_pointer_cast<ReportView>(shared_from_this());
    auto on = [&](const char* name, void (ReportView::*fn)()) {
        DialogUtil::addClickEvent(ui_.find(name), [weak, fn] {
            if (auto v = weak.lock()) ((*v).*fn)();
        });
    };
    on("Button_close", &ReportView::close);
    on("Button_delete", &ReportView::tapDelete);
    on("Button_share", &ReportView::tapShare);
    on("Button_replay", &ReportView::tapReplay);
}

void ReportView::close() { removeFromParent(); }

void ReportView::tapDelete() {
    auto self = shared_from_this();
    if (auto log = std::dynamic_pointer_cast<CombatLogView>(parent_.lock()))
        log->remove(record_.is_object() ? record_ : info_);
    close();
}

void ReportView::tapShare() {
    if (JsonRecord::getInt(info_, "type") < kChallengedReport) return;
    Connect::sendMsg("ArenaAction", "addPubRecord", Json{{"id", JsonRecord::getInt(info_, "id")}, {"pid", ownId()}},
                     [](const Json&) { FlyWordPrompt::prompt(StringRes::text("arena_shared")); });
}

void ReportView::tapReplay() { ReportInterface::play(info_); }
