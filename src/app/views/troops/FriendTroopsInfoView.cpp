#include "app/views/troops/FriendTroopsInfoView.h"

#include "app/views/public/NotOpenYet.h"

void FriendTroopsInfoView::open(const engine::NodePtr&, const FriendTroopVO&) {
    NotOpenYet::show("FriendTroopsInfoView");
}
