#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

// The dialogs of a tapped world tile. Not built yet: each is added to the
// main city scene and, given its cell record, shows the window's stand-in
// toast and removes itself.
class TileDialog : public engine::Node {
public:
    std::string typeName() const override { return window_; }
    void initData(const engine::Json& record);

protected:
    explicit TileDialog(std::string window) : window_(std::move(window)) {}

private:
    std::string window_;
};

// A resource point.
class ResourceInfo : public TileDialog {
public:
    static std::shared_ptr<ResourceInfo> create();

protected:
    ResourceInfo() : TileDialog("ResourceInfo") {}
};

// A rebel camp.
class WorldNpc : public TileDialog {
public:
    static std::shared_ptr<WorldNpc> create();

protected:
    WorldNpc() : TileDialog("WorldNpc") {}
};

// The player's own base.
class MySelfInfo : public TileDialog {
public:
    static std::shared_ptr<MySelfInfo> create();

protected:
    MySelfInfo() : TileDialog("MySelfInfo") {}
};

// Another player's base.
class ElsePersonInfo : public TileDialog {
public:
    static std::shared_ptr<ElsePersonInfo> create();

protected:
    ElsePersonInfo() : TileDialog("ElsePersonInfo") {}
};
