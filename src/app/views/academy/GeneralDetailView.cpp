#include "app/views/academy/GeneralDetailView.h"

#include "app/views/public/NotOpenYet.h"

void GeneralDetailView::open(const engine::NodePtr&, long long) { NotOpenYet::show("GeneralDetailView"); }
