#pragma once

#include <memory>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Widget;
}

// The level-up window of a general: his attributes with the next level's
// values, the experience still needed and its bar, and the three experience
// books with the counts held; one request per tap on a book's use button.
// It works on the general list's reply (the general at `tag_index`).
class AcademyManageLevelUp : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "AcademyManageLevelUp";
    static constexpr const char* kLayout = "res/csd/academy/manage/ui_academy_level_upgrade.csb";
    // The books in row order: the item shown, the id field and the count field of the list reply.
    struct Book {
        int item;
        const char* idField;
        const char* countField;
    };
    static constexpr Book kBooks[3] = {{67, "juniorExpBookId", "juniorExpBookCount"},
                                       {68, "middleExpBookId", "middleExpBookCount"},
                                       {69, "seniorExpBookId", "seniorExpBookCount"}};

    // Opens the window for the general at `tag_index` over the parent (the
    // detail window) and slides it in; a place with no general opens nothing.
    static void show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list);
    static std::shared_ptr<AcademyManageLevelUp> create(const engine::NodePtr& parent,
                                                        const std::shared_ptr<Json>& list);

    std::string typeName() const override { return "AcademyManageLevelUp"; }

    void tapUse(size_t book);
    const std::vector<std::shared_ptr<engine::Widget>>& bookRows() const { return bookRows_; }
    const engine::LayoutResult& content() const { return content_; }

private:
    AcademyManageLevelUp() = default;
    friend class PanelTabLayer;

    Json* general() const;
    void build();
    void drawBody();
    void drawCounts();
    void takeReply(const Json& reply);

    std::shared_ptr<Json> list_;
    engine::LayoutResult content_;
    std::vector<std::shared_ptr<engine::Widget>> bookRows_;
};
