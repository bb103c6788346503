#include "app/views/Field/TileDialogs.h"

#include "app/views/public/NotOpenYet.h"

void TileDialog::initData(const engine::Json& /*record*/) {
    NotOpenYet::show(window_);
    removeFromParent();
}

std::shared_ptr<ResourceInfo> ResourceInfo::create() { return std::shared_ptr<ResourceInfo>(new ResourceInfo()); }
std::shared_ptr<WorldNpc> WorldNpc::create() { return std::shared_ptr<WorldNpc>(new WorldNpc()); }
std::shared_ptr<MySelfInfo> MySelfInfo::create() { return std::shared_ptr<MySelfInfo>(new MySelfInfo()); }
std::shared_ptr<ElsePersonInfo> ElsePersonInfo::create() {
    return std::shared_ptr<ElsePersonInfo>(new ElsePersonInfo());
}
