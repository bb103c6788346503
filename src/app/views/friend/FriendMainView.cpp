#include "app/views/friend/FriendMainView.h"

#include "app/views/public/NotOpenYet.h"

void FriendMainView::open(const engine::NodePtr&) { NotOpenYet::show("FriendMainView"); }
