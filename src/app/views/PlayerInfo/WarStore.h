#pragma once

#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The war store: military merit exchanged for units, an ordinary and a rare
// page, built from the server's openWarShop reply and rebuilt from a fresh one
// after each exchange.
class WarStore : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/player/ui_store_military_exploit_main.csb";
    static constexpr float kStockGap = 10;

    // Builds the store from the reply, adds it to the parent and slides it in.
    static std::shared_ptr<WarStore> show(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return "WarStore"; }
    void setWarcon(long long warcon);
    // 1 the ordinary list, 2 the rare one.
    void updateList(int which);
    std::shared_ptr<engine::ListView> list(int which) const { return which == 2 ? gemList_ : commonList_; }
    int shownTab() const { return shownTab_; }

private:
    friend class PanelTabLayer;
    WarStore() = default;
    void init(const engine::Json& reply);
    void showTab(int index);
    void updateItem(const std::shared_ptr<engine::Widget>& row, const engine::Json& offer);
    void exchange(const engine::Json& offer);
    void reload(const engine::Json& reply);

    engine::Json data_;
    engine::LayoutResult content_;
    std::shared_ptr<engine::ListView> commonList_;
    std::shared_ptr<engine::ListView> gemList_;
    engine::NodePtr rowTemplate_;
    int shownTab_ = 1;
};
