#include "app/views/activity/ExchangeView.h"

#include "app/views/public/NotOpenYet.h"

void ExchangeView::open(const engine::NodePtr&) { NotOpenYet::show("ExchangeView"); }
