/*
 * Fetches the player's favourites and shows them in a window as editable rows. The reply is read
 * into a working list and a copy of it as opened; rows are cloned from a template for the entries
 * that pass the current filter, and their controls write back into the working list by index.
 * Deleting goes to the server at once and changes the list only on success, whereas name and tag
 * edits wait for close, which compares the two lists and sends the whole working list as one
 * string. Jumping to a cell drops pending edits.
 */
#include "app/views/Field/CollectionInfo.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/Field/Field.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/TextField.h"

using engine::Json;

namespace {

constexpr const char* kFilterBoxes[] = {"btn_all", "btn_resource", "btn_enemy", "btn_friend"};
constexpr const char* kFilterTexts[] = {"favorite_all", "favorite_resource", "favorite_enemy", "favorite_friend"};

// Passes a null root through, so lookups can be nested without a check at each level.
engine::NodePtr below(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

}  // namespace

void CollectionInfo::show() {
    Connect::sendMsg("WorldAction", "collectWorldInfo", Json(), [](const Json& reply) {
        // Looked up when the reply arrives, since the scene may have gone while the request was
        // away.
        auto scene = gWorldScene.lock();
        if (!scene) {
            engine::log("CollectionInfo: no main city scene to open the favourites on");
            return;
        }
        create(scene, reply);
    });
}

std::shared_ptr<CollectionInfo> CollectionInfo::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) {
        engine::log("CollectionInfo: no parent to open the favourites on");
        return nullptr;
    }
    auto view = PanelTabLayer::create<CollectionInfo>(parent, {StringRes::text("collection"), std::nullopt});
    view->setName("CollectionInfo");
    // Runs on the finished object and not in the constructor, because build and the rows call
    // shared_from_this.
    view->build(reply);
    parent->addChild(view);
    return view;
}

std::vector<WorldCollectVO> CollectionInfo::readList(const Json& reply) {
    std::vector<WorldCollectVO> out;
    if (!reply.is_array()) {
        engine::logf("CollectionInfo: the favourites reply is no list: {}", reply.dump());
        return out;
    }
    for (const Json& e : reply) {
        // The id is what deletes and edits name a favourite by, so an entry without one could not
        // be changed later.
        if (!e.is_object() || !JsonRecord::toIntIfAny(JsonRecord::field(e, "id"))) {
            engine::logf("CollectionInfo: a favourite without an id is left out: {}", e.dump());
            continue;
        }
        out.push_back(JsonRecord::read<WorldCollectVO>(e));
    }
    return out;
}

std::string CollectionInfo::editStr(const std::vector<WorldCollectVO>& list) {
    std::string out;
    for (const auto& e : list) {
        std::string name = e.name;
        // '#' parts the fields and '_' ends a record, so either one inside a name would split it.
        // Id 7 named "a_b#c" and tagged only as resource gives "7#abc#1#0#0_".
        std::erase_if(name, [](char c) { return c == '#' || c == '_'; });
        out += std::to_string(e.id) + "#" + name + "#" + std::to_string(e.resType) + "#" +
               std::to_string(e.armyType) + "#" + std::to_string(e.friendType) + "_";
    }
    return out;
}

void CollectionInfo::build(const Json& reply) {
    list_ = readList(reply);
    // The copy must be taken before any control can edit the working list, as close measures
    // changes against it.
    opened_ = list_;
    content_ = engine::LayoutLoader::load(kContentLayout);
    if (!content_) return;
    addChild(content_.root);
    auto outline = content_.find("panel_world_favorite_outline");
    rowTemplate_ = below(outline, "panel_favorite");
    // The template leaves the layout so that it does not show as a row itself; rowTemplate_ holds
    // it alive for cloning.
    if (rowTemplate_) rowTemplate_->removeFromParent();
    listView_ = engine::nodeCast<engine::ListView>(below(outline, "listview_favorite_list"));
    if (listView_.expired() || !rowTemplate_) {
        engine::logf("CollectionInfo: layout {} lacks the list or its row; no favourites shown", content_.path);
    }
    // The listeners hold the window weakly. A strong pointer in a control that the window itself
    // owns would form a cycle and keep both alive.
    std::weak_ptr<CollectionInfo> weak = std::static_pointer_cast<CollectionInfo>(shared_from_this());
    for (int i = 0; i < 4; ++i) {
        auto box = engine::nodeCast<engine::CheckBox>(outline ? outline->getChildByName(kFilterBoxes[i]) : nullptr);
        if (!box) {
            engine::logf("layout {}: filter box \"{}\" not found", content_.path, kFilterBoxes[i]);
            continue;
        }
        filterBoxes_[i] = box;
        CardUtil::setText(box->getChildByName("text_label"), StringRes::text(kFilterTexts[i]));
        box->setSelected(i == 0);
        // Filter numbers start at 1 in the order of the boxes, matching the Filter enum: the box
        // at index 2 is kEnemy, 3.
        const int filter = i + 1;
        box->addEventListener([weak, filter](engine::CheckBox*, engine::CheckBox::EventType type) {
            // Tapping the marked box only unmarks it.
            if (type != engine::CheckBox::EventType::SELECTED) return;
            if (auto self = weak.lock()) self->chooseFilter(filter);
        });
    }
    redraw();
}

// Makes the four boxes act as one choice by marking the chosen one and unmarking the rest, then
// rebuilds the rows.
void CollectionInfo::chooseFilter(int filter) {
    for (int i = 0; i < 4; ++i) {
        if (auto box = filterBoxes_[i].lock()) box->setSelected(i + 1 == filter);
    }
    filter_ = filter;
    redraw();
}

bool CollectionInfo::matches(const WorldCollectVO& e) const {
    switch (filter_) {
        case kResource: return e.resType == 1;
        case kEnemy: return e.armyType == 1;
        case kFriend: return e.friendType == 1;
        default: return true;
    }
}

// The pointer leads into list_ and is stale once an entry is erased, so callers look it up anew
// and do not keep it.
WorldCollectVO* CollectionInfo::entry(size_t index) { return index < list_.size() ? &list_[index] : nullptr; }

// Rebuilds all rows from the working list. This must follow every erase, because each row's
// listeners keep the index they were made with. Tag edits do not come through here, so a row that
// no longer fits the filter stays visible until the next redraw.
void CollectionInfo::redraw() {
    auto list = listView_.lock();
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    for (size_t i = 0; i < list_.size(); ++i) {
        if (!matches(list_[i])) continue;
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) return;
        // Passes the place in list_, not the place among the visible rows. With entries 0 and 2
        // passing the filter, the second row still edits entry 2.
        fillRow(row, i);
        list->pushBackCustomItem(row);
    }
}

void CollectionInfo::fillRow(const std::shared_ptr<engine::Widget>& row, size_t index) {
    const WorldCollectVO& e = list_[index];
    std::weak_ptr<CollectionInfo> weak = std::static_pointer_cast<CollectionInfo>(shared_from_this());
    auto bg = below(row, "panel_favorite_bg");
    if (!bg) bg = row;
    if (auto name = engine::nodeCast<engine::TextField>(below(below(bg, "favorite_outline"), "textfield_name"))) {
        name->setString(e.name);
        // The event type is not looked at: any event of the field copies its whole current text
        // into the entry.
        name->addEventListener([weak, index](engine::TextField* field, engine::TextField::EventType) {
            auto self = weak.lock();
            if (!self || !field) return;
            if (auto* entry = self->entry(index)) entry->name = field->getString();
        });
    }
    CardUtil::setText(below(bg, "text_coordinate"), "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ")");
    using Tag = int64_t WorldCollectVO::*;
    // Pairs each box with the member it sets, so one loop and one listener body serve all three
    // tags. The tags are independent, and a favourite may carry several.
    const std::pair<const char*, Tag> tags[] = {{"btn_resource", &WorldCollectVO::resType},
                                                {"btn_enemy", &WorldCollectVO::armyType},
                                                {"btn_friend", &WorldCollectVO::friendType}};
    for (const auto& [boxName, tag] : tags) {
        auto box = engine::nodeCast<engine::CheckBox>(below(bg, boxName));
        if (!box) continue;
        box->setSelected(e.*tag == 1);
        box->addEventListener([weak, index, tag](engine::CheckBox*, engine::CheckBox::EventType type) {
            auto self = weak.lock();
            auto* entry = self ? self->entry(index) : nullptr;
            if (entry) entry->*tag = type == engine::CheckBox::EventType::SELECTED ? 1 : 0;
        });
    }
    DialogUtil::addClickEvent(below(bg, "btn_delete"), [weak, index] {
        if (auto self = weak.lock()) self->askDelete(index);
    });
    DialogUtil::addClickEvent(below(bg, "btn_search"), [weak, index] {
        if (auto self = weak.lock()) self->goTo(index);
    });
}

void CollectionInfo::askDelete(size_t index) {
    const WorldCollectVO* e = entry(index);
    if (!e) return;
    // The id is copied out because the answer to the prompt comes later, when the entry may have
    // moved or gone.
    const int64_t id = e->id;
    std::weak_ptr<CollectionInfo> weak = std::static_pointer_cast<CollectionInfo>(shared_from_this());
    PromptView::type2(StringRes::text("notice"), StringRes::text("collection_1") + e->name, StringRes::text("ok"),
                      StringRes::text("cancel"), [weak, id] {
                          Connect::sendMsg("WorldAction", "deleteWorldCollect", Json{{"id", id}},
                                           [weak, id](const Json& reply) {
                                               if (JsonRecord::getInt(reply, "state") != 1) return;
                                               auto self = weak.lock();
                                               if (!self) return;
                                               // By id: the list may have changed while the reply was away.
                                               auto& l = self->list_;
                                               auto it = std::find_if(l.begin(), l.end(),
                                                                      [id](const auto& f) { return f.id == id; });
                                               if (it == l.end()) return;
                                               // Only the working list shrinks; opened_ keeps the
                                               // deleted favourite, which the comparison in close
                                               // then meets.
                                               l.erase(it);
                                               self->redraw();
                                           });
                      });
}

void CollectionInfo::goTo(size_t index) {
    const WorldCollectVO* e = entry(index);
    if (!e) return;
    if (auto field = gField.lock()) {
        // The entry holds server coordinates, while the map counts cells from 1: server (0,0) is
        // map cell (1,1). The fetch after it asks for the new centre, so the move has to come
        // first.
        field->setCurCenterCell(static_cast<int>(e->x + 1), static_cast<int>(e->y + 1));
        field->getData(true, true);
    } else {
        engine::log("CollectionInfo: no world map to go to the favourite on");
    }
    // Removal may drop the parent's reference, the last one, while this method still runs; the
    // local pointer holds the window until it returns.
    auto self = shared_from_this();
    removeFromParent();
}

void CollectionInfo::close() {
    auto self = shared_from_this();
    // Place by place over the working list: deleting the last favourite alone is no change.
    bool changed = false;
    // With A, B, C opened and B deleted, place 1 holds C against B, which counts as a change and
    // sends the remaining list.
    for (size_t i = 0; i < list_.size() && !changed; ++i) changed = i >= opened_.size() || list_[i] != opened_[i];
    if (changed) {
        // The reply handler captures nothing of the window, which is already removed by the time
        // the answer comes.
        Connect::sendMsg("WorldAction", "editWorldCollect", Json{{"editStr", editStr(list_)}}, [](const Json& reply) {
            if (JsonRecord::getInt(reply, "state") == 1) FlyWordPrompt::prompt(StringRes::text("shouchang_success"));
        });
    }
    removeFromParent();
}
