#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The friends window: the friend list or one search result, each row opening
// the role card. A closed window is released; the next opening builds anew.
class FriendMainView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/friend/ui_friend_main.csb";

    static std::shared_ptr<FriendMainView> open(const engine::NodePtr& parent);
    // The window while it stands on its parent.
    static std::shared_ptr<FriendMainView> current();

    std::string typeName() const override { return "FriendMainView"; }
    void getFriends();
    void search(const std::string& name);
    void updateList(const engine::Json& friends, bool isFriend);
    void setRoleItem(const std::shared_ptr<engine::Widget>& row, const engine::Json& record, bool isFriend);
    void close() override;
    std::shared_ptr<engine::ListView> list() const;
    bool showsFriends() const { return showsFriends_; }

private:
    friend class PanelTabLayer;
    FriendMainView() = default;
    void build();

    engine::LayoutResult ui_;
    engine::NodePtr rowTemplate_;
    bool showsFriends_ = true;
};
