#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Button;
class ImageView;
class Scene;
class Text;
}  // namespace engine

// The standard full-screen window: a frame with a title and a close button
// and up to three tab buttons, each able to carry a number badge and a lock
// icon. Window kinds derive from it, build their content after the base
// construction (create<Kind>), register one function per tab and, when they
// have something to do on closing, a close function; they may override close.
class PanelTabLayer : public engine::Layer {
public:
    struct Data {
        std::string title;
        std::optional<std::vector<std::string>> tabs;
    };
    using TabFn = std::function<void()>;
    using CloseFn = std::function<void(const engine::NodePtr& parent)>;
    // The main city's shortcut refresh (freshQuick, then getGametips), which
    // the screen registry installs at start-up; closing calls it while
    // gWorldScene is set.
    using CityRefresh = std::function<void(const std::shared_ptr<engine::Scene>& city)>;

    static constexpr const char* kLayoutNoTabs = "csd/public/PanelBgLarge.csb";
    static constexpr const char* kLayout2Tabs = "csd/public/Panel2Tab.csb";
    static constexpr const char* kLayout3Tabs = "csd/public/Panel3Tab.csb";
    static constexpr const char* kGuideAction = "PanelTabLayer";

    // Builds a window of the kind T (PanelTabLayer or a class derived from it
    // that PanelTabLayer may construct). The caller adds it to a parent.
    template <typename T = PanelTabLayer>
    static std::shared_ptr<T> create(const engine::NodePtr& parent, const Data& data, bool unDestroy = false) {
        std::shared_ptr<T> view(new T());
        view->initPanel(parent, data, unDestroy);
        return view;
    }
    // The layout used for a number of tab titles.
    static const char* layoutFor(size_t tabCount);

    // The most recently constructed window; it may have closed since.
    static std::weak_ptr<PanelTabLayer> __CurView;
    static void setCityRefresh(CityRefresh refresh);

    std::string typeName() const override { return "PanelTabLayer"; }

    void setTitle(std::string_view text);
    // Index 1 to 3; registering again replaces the earlier function.
    void registerTabEvent(int index, TabFn fn);
    // The function of the "close" key, given the parent of construction.
    void registerCloseEvent(CloseFn fn);
    // Marks the tab current (not tappable), runs its function, tells the guide.
    void setTabSelect(int index);
    void setWarningCount(int index, int count);
    void addWarningCount(int index, int amount);
    int getWarningCount(int index) const;
    // The height of the tabbed content background; nothing without tabs.
    void setContentHeight(float height);
    void setLocked(int index, bool locked);
    bool isLocked(int index) const;
    // What the close button calls: city refresh, hide (keep-alive) or destroy, guide event.
    virtual void close();
    // Runs the close function, then slides the window out and removes it.
    void _destroy();

    engine::NodePtr parent() const { return _parent.lock(); }
    bool isKeepAlive() const { return un_destroy; }
    const std::vector<std::shared_ptr<engine::Button>>& tabs() const { return _Tabs; }
    const engine::LayoutResult& layout() const { return layout_; }
    std::shared_ptr<engine::ImageView> Imageback;

protected:
    PanelTabLayer() = default;
    void initPanel(const engine::NodePtr& parent, const Data& data, bool unDestroy);

    struct Badge {
        int count = 0;
        engine::NodePtr node;
        std::shared_ptr<engine::Text> number;
    };

    std::weak_ptr<engine::Node> _parent;
    bool un_destroy = false;
    std::vector<std::shared_ptr<engine::Button>> _Tabs;
    std::map<int, TabFn> _tab_events;
    CloseFn closeFn_;
    std::map<int, Badge> _warning_count;
    std::map<int, engine::NodePtr> _LabLockedTable;
    std::shared_ptr<engine::Text> title_;
    engine::LayoutResult layout_;

private:
    std::shared_ptr<engine::Button> tabAt(int index) const;
};
