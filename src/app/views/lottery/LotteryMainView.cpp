#include "app/views/lottery/LotteryMainView.h"

#include "app/views/public/NotOpenYet.h"

void LotteryMainView::open(const engine::NodePtr&) { NotOpenYet::show("LotteryMainView"); }
