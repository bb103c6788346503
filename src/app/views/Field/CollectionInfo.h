#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class CheckBox;
class ListView;
class Widget;
}  // namespace engine

// One bookmarked cell of the world map, as the server keeps it.
struct WorldCollectVO {
    int64_t id = 0;
    std::string name;
    int64_t x = 0;  // server coordinates; the map cell is x + 1, y + 1
    int64_t y = 0;
    int64_t resType = 0;  // 1 when tagged resource
    int64_t armyType = 0;  // 1 when tagged enemy
    int64_t friendType = 0;  // 1 when tagged friend
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("name", s.name);
        v("x", s.x);
        v("y", s.y);
        v("resType", s.resType);
        v("armyType", s.armyType);
        v("friendType", s.friendType);
    }

    bool operator==(const WorldCollectVO&) const = default;
};

// The favourites window: the player's bookmarks filtered by tag, renamed,
// re-tagged, deleted (one request each) or used to jump the map to their cell.
// Name and tag edits stay in the working list until the close button sends
// them all at once, and only when something differs from the list as opened.
class CollectionInfo : public PanelTabLayer {
public:
    static constexpr const char* kContentLayout = "csd/world/ui_world_favorite.csb";
    enum Filter { kAll = 1, kResource = 2, kEnemy = 3, kFriend = 4 };

    // The map header's button: WorldAction collectWorldInfo (wait layer), then
    // the window over the reply, added to gWorldScene.
    static void show();
    // Builds the window over a collectWorldInfo reply (a list of favourites)
    // and adds it to the parent.
    static std::shared_ptr<CollectionInfo> create(const engine::NodePtr& parent, const engine::Json& reply);

    // The favourites of a reply in its order; entries without an id are left out (logged).
    static std::vector<WorldCollectVO> readList(const engine::Json& reply);
    // "id#name#res#army#friend_" for every favourite in order, '#' and '_' dropped from names.
    static std::string editStr(const std::vector<WorldCollectVO>& list);

    std::string typeName() const override { return "CollectionInfo"; }
    const std::vector<WorldCollectVO>& list() const { return list_; }
    int filter() const { return filter_; }
    const engine::LayoutResult& content() const { return content_; }

    // Sends the edits when the list differs from the one opened, then removes the window at once.
    void close() override;
    // For the favourite at that place of the working list: asks, then sends
    // WorldAction deleteWorldCollect {id}; state 1 drops it and redraws.
    void askDelete(size_t index);
    // Centres the map on the favourite's cell, fetches around it and removes the window unsaved.
    void goTo(size_t index);

private:
    friend class PanelTabLayer;
    CollectionInfo() = default;
    void build(const engine::Json& reply);
    void chooseFilter(int filter);
    void redraw();
    bool matches(const WorldCollectVO& entry) const;
    void fillRow(const std::shared_ptr<engine::Widget>& row, size_t index);
    WorldCollectVO* entry(size_t index);

    std::vector<WorldCollectVO> list_;
    std::vector<WorldCollectVO> opened_;
    int filter_ = kAll;
    engine::LayoutResult content_;
    std::weak_ptr<engine::ListView> listView_;
    // The filter boxes, kept: the rows have tag boxes of the same names.
    std::weak_ptr<engine::CheckBox> filterBoxes_[4];
    engine::NodePtr rowTemplate_;
};
