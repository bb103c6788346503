/*
 * Helpers that open a window once the server has replied and fill its common parts. openOnReply
 * sends the request and passes the reply to the caller's `make`, which can use loadList to get a
 * content layout with its row templates ready for cloning. The drawing helpers then fill tiles and
 * heads by child name, passing over what the layout or the tables lack. Ids and places from the
 * JSON are checked for range before they index anything.
 */
#include "app/views/academy/AcademyWindow.h"

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/unit/AcademyCommon.h"
#include "app/util/ColorMgr.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/public/CardUtil.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace AcademyWindow {

// `who` is used only for the log line before sending and is not captured, so its text need not
// outlive the call.
void openOnReply(const engine::NodePtr& parent, const char* method, Make make, std::string_view who) {
    if (!parent) {
        engine::logf("{}: no parent to open on", who);
        return;
    }
    // Held weakly so that a pending request does not keep a closed parent alive.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("WarCollegeAction", method, engine::Json::object(),
                     [weakParent, make = std::move(make)](const engine::Json& reply) {
                         auto p = weakParent.lock();
                         if (!p) return;
                         auto window = make(p, reply);
                         if (!window) return;
                         p->addChild(window);
                         NodeTranslator::transUp(window);
                     });
}

ListLayout loadList(const engine::NodePtr& window, const char* path, std::string_view list,
                    const std::vector<std::string_view>& rows, std::string_view who) {
    ListLayout out;
    out.layout = engine::LayoutLoader::load(path);
    if (!out.layout) {
        engine::logf("{}: no layout {}; the window stays empty", who, path);
        return out;
    }
    window->addChild(out.layout.root);
    out.list = out.layout.find<engine::ListView>(list);
    if (!out.list) engine::logf("{}: the layout {} lacks {}", who, path, list);
    for (std::string_view name : rows) {
        auto row = out.layout.find(name);
        if (!row) engine::logf("{}: the layout {} lacks the row {}; those rows are not shown", who, path, name);
        // A missing template is pushed as null too, so that each place in out.rows matches the
        // same place in `rows`.
        out.rows.push_back(row);
    }
    // Taken out only after all names are looked up, so removing one cannot hide another nested in
    // it, and before the list is emptied, so that clearing the items leaves the templates alone.
    for (const auto& row : out.rows) {
        if (row) row->removeFromParent(false);
    }
    if (out.list) out.list->removeAllItems();
    return out;
}

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

// The result points into the shared list: edits through it change that list, and it must not be
// used after the list is freed or its array resized.
engine::Json* generalAt(const std::shared_ptr<engine::Json>& list) {
    if (!list || !list->is_object()) return nullptr;
    const long long place = JsonRecord::getInt(*list, "tag_index");
    auto it = list->find("recruitCommanderVOs");
    // Places count from 1: with three records, place 3 is element 2 and place 4 gives null. The
    // test below 1 is needed because 0 would pass the size check and then index one before the
    // start.
    if (it == list->end() || !it->is_array() || place < 1 || static_cast<size_t>(place) > it->size()) return nullptr;
    engine::Json& record = (*it)[static_cast<size_t>(place - 1)];
    return record.is_object() ? &record : nullptr;
}

bool drawCostTile(const engine::NodePtr& tile, long long item, long long held, long long needed) {
    auto text = child(tile, "Text_count");
    // The count and its colour are set before the table lookup, so an unknown item still shows
    // what is needed and still counts towards the answer. Holding 5 of 5 is white and enough.
    CardUtil::setText(text, fmt::format("{}/{}", held, needed));
    CardUtil::setTextColor(text, held < needed ? CommonColor::Red : CommonColor::White);
    const gItem::Row* row = item > 0 && item <= INT32_MAX ? gItem::get(static_cast<int>(item)) : nullptr;
    if (!row) {
        engine::logf("AcademyWindow: a cost names the unknown item {}", item);
        return held >= needed;
    }
    CardUtil::changePic(child(tile, "Image_icon"), row->icon);
    engine::Json info{{"icon", row->icon},
                      {"title", StringRes::text(row->name)},
                      {"des", StringRes::text(row->desc)},
                      {"count", held}};
    // The tap shows the count as it was when the tile was drawn, since `info` is copied, but looks
    // up the running scene at the moment of the tap.
    DialogUtil::addClickEvent(tile, [info] { ItemDetail::show(engine::Director::getInstance().getRunningScene(), info); });
    return held >= needed;
}

long long wholeNumber(const std::string& text) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        // std::stoll stops at the first character that does not fit, so the used length is
        // compared: "25" uses 2 of 2 and gives 25, "25a" uses 2 of 3 and gives 0. Empty or too
        // large text throws and gives 0 as well, so a caller cannot tell these from a real "0".
        return used == text.size() ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void drawGeneralHead(const engine::NodePtr& root, const engine::Json& general, long long que,
                     std::string_view starPrefix, std::string_view who) {
    if (!root) return;
    const long long id = JsonRecord::getInt(general, "templateId");
    auto name = child(root, "Text_name");
    // The id picks only name and portrait. Name colour, frame and stars follow `que`, which the
    // caller passes apart from the record, so they are drawn for an unknown general too.
    if (const gGeneral::Row* row = id > 0 && id <= INT32_MAX ? gGeneral::get(static_cast<int>(id)) : nullptr) {
        CardUtil::setText(name, row->generalname);
        CardUtil::changePic(child(root, "Image_portrait"), row->icon);
    } else {
        engine::logf("{}: the unknown general {}; no name or portrait", who, id);
    }
    if (auto colour = ColorMgr::getByQuality(que)) CardUtil::setTextColor(name, *colour);
    if (que >= 1 && que <= 5) {
        if (auto frame = gGeneralQualityIcon.get(static_cast<int>(que)))
            CardUtil::changePic(child(root, "Image_frame"), std::string(*frame));
    }
    AcademyCommon::showStar(root, starPrefix, que);
}

}  // namespace AcademyWindow
