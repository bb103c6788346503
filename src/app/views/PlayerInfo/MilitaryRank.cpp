/*
 * Requests a ranking from the server and lists its first entries. init() prepares the hidden row
 * template and sends the request; the reply is kept in reply_, from which Fresh() draws, so a
 * redraw needs no new request.
 */
#include "app/views/PlayerInfo/MilitaryRank.h"

#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/PlayerInfo/PlainWindow.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "engine/ListView.h"

using namespace PlayerInfoUtil;

std::shared_ptr<MilitaryRank> MilitaryRank::create() {
    std::shared_ptr<MilitaryRank> window(new MilitaryRank());
    window->init();
    return window;
}

void MilitaryRank::init() {
    setName("MilitaryRank");
    content_ = PlainWindow::build(std::static_pointer_cast<engine::Layer>(shared_from_this()), "shouxun", kLayout);
    if (content_) {
        list_ = content_.find<engine::ListView>("listview");
        rowTemplate_ = content_.find("Panel_row");
        if (rowTemplate_) rowTemplate_->setVisible(false);
    }
    // Sent even if the layout failed to load; Fresh() then returns for lack of a list. The weak
    // pointer lets a late reply to a closed window lapse.
    std::weak_ptr<MilitaryRank> weak = std::static_pointer_cast<MilitaryRank>(shared_from_this());
    Connect::sendMsg("RankAction", "getRank", engine::Json{{"type", kRankType}}, [weak](const engine::Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->reply_ = reply;
        self->Fresh();
    });
}

void MilitaryRank::Fresh() {
    if (!list_ || !rowTemplate_) return;
    // Cleared before the reply is checked, so one without a ranks array leaves an empty list.
    list_->removeAllItems();
    const engine::Json& ranks = JsonRecord::field(reply_, "ranks");
    if (!ranks.is_array()) return;
    // With 55 entries the loop stops after index 39, which is shown as rank 40.
    for (size_t i = 0; i < ranks.size() && i < static_cast<size_t>(kMaxRows); ++i) {
        const engine::Json& entry = ranks[i];
        if (!entry.is_object()) continue;  // the position stays empty; the next keeps its number
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setVisible(true);
        setText(row, "Text_rank", std::to_string(i + 1));
        setText(row, "Text_name", JsonRecord::getText(entry, "name"));
        setText(row, "Text_lv", lvText(JsonRecord::getInt(entry, "lv")));
        setText(row, "Text_num", StringTemp::toNumText(JsonRecord::getNumber(entry, "num")));
        list_->pushBackCustomItem(row);
    }
}
