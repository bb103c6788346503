#include "app/views/system/SystemSetView.h"

#include "app/views/public/NotOpenYet.h"

void SystemSetView::open(const engine::NodePtr&) { NotOpenYet::show("SystemSetView"); }

std::shared_ptr<SystemSetView> SystemSetView::create() { return std::shared_ptr<SystemSetView>(new SystemSetView()); }

bool SystemSetView::canUpdate() const { return getParent() != nullptr; }

void SystemSetView::update() { ++updates_; }
