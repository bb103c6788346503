#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine
class ExpandListView;

// The VIP screen: the player's level, the experience still needed, the
// privileges of every level and, in the tabbed form, the VIP packages (free
// ones to claim, others sold for gold). The server decides every claim and
// purchase; the client refuses only what it can see (level, gold) with a toast.
class VipInfo : public engine::Layer {
public:
    static constexpr const char* kTabbedLayout = "res/csd/vip/ui_vip_main.csb";
    static constexpr const char* kPlainLayout = "res/csd/vip/ui_vip_info.csb";
    static constexpr const char* kPackagePool = "vipPkg";
    static constexpr int WithTab = 1;
    static constexpr int kPrivilegesTab = 1;
    static constexpr int kPackagesTab = 2;
    static constexpr int kMaxLevel = 10;
    // Packages are listed up to this many levels above the player's.
    static constexpr int kLevelsAhead = 2;

    std::string typeName() const override { return "VipInfo"; }

    // The privileges-only form, at once, slid up on the parent.
    static std::shared_ptr<VipInfo> show(const engine::NodePtr& parent);
    // Asks for the packages; the tabbed form opens on the privileges tab
    // (showWithTab) or the packages tab (showPackageTab) with the reply.
    static void showWithTab(const engine::NodePtr& parent);
    static void showPackageTab(const engine::NodePtr& parent);

    int type = 0;
    bool showPackage = false;
    engine::Json vipPackages;

    int selectedTab() const { return tab_; }
    void selectTab(int tab);
    std::shared_ptr<engine::ListView> privilegesList() const { return listview_des; }
    std::shared_ptr<engine::ListView> packageList() const { return listview_package; }
    const engine::LayoutResult& layout() const { return layout_; }
    // The package row of that id in the list; null when it is not listed.
    std::shared_ptr<engine::Widget> packageRow(int id) const;
    // What a tap on a row's button does (the button calls it).
    void tapPackage(int id);
    void close();

private:
    VipInfo() = default;
    static void request(const engine::NodePtr& parent, bool packagesTab);
    static std::shared_ptr<VipInfo> build(const engine::NodePtr& parent, int type, bool packagesTab,
                                          const engine::Json& packages);
    bool init();
    void fillHeader();
    void buildPrivileges();
    void buildPackages();
    void fillPackage(const std::shared_ptr<engine::Widget>& row, const engine::Json& entry);
    const engine::Json* entryOf(int id) const;
    void removePackage(int id);
    std::shared_ptr<engine::ListView> copyList() const;

    engine::LayoutResult layout_;
    std::shared_ptr<engine::ListView> listview_des;
    std::shared_ptr<engine::ListView> listview_package;
    std::shared_ptr<ExpandListView> expand_;
    int tab_ = 0;
    int64_t vipLvAtBuild_ = 0;
    bool closing_ = false;
};
