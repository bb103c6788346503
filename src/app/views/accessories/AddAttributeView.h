#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/unit/AccessoryItem.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

class StrengthView;
class RemakeView;

// The part upgrade window of one owned part: tab 1 strengthens it, tab 2
// reforms it. Closing runs the opener's callback, so it can redraw the part.
class AddAttributeView : public PanelTabLayer {
public:
    using Callback = std::function<void()>;
    static constexpr int kStrengthTab = 1;
    static constexpr int kReformTab = 2;

    // Makes the window, adds it to the parent and selects the tab (1 or 2).
    static std::shared_ptr<AddAttributeView> open(const engine::NodePtr& parent, const PartPtr& part,
                                                  Callback callback = {}, int tab = kStrengthTab);

    std::string typeName() const override { return "AddAttributeView"; }
    const std::shared_ptr<StrengthView>& strengthPage() const { return strength_; }
    const std::shared_ptr<RemakeView>& remakePage() const { return remake_; }
    const PartPtr& part() const { return part_; }

private:
    AddAttributeView() = default;
    friend class PanelTabLayer;
    void build(const PartPtr& part, Callback callback);
    void show(int tab);

    PartPtr part_;
    std::shared_ptr<StrengthView> strength_;
    std::shared_ptr<RemakeView> remake_;
};

// What the two pages draw alike: the part's frame, picture and name, and its
// bonus lines with the change one step makes beside each.
namespace PartPageHead {
// Loads a page's layout, names its root and draws the part on it; no root (logged) when it does not load.
engine::LayoutResult load(const char* layoutPath, const char* name, const PartPtr& part);
// The material card of a part material: source 1 names the supply line as its way to get, 2 events.
void materialCard(int64_t templateId, int source);
// The quality frame, the picture and the name.
void drawPart(const engine::LayoutResult& layout, const PartEntry& part);
// Text_attr_N with the bonus of the Nth attribute (up to two); Text_attr_add_N
// with "  ↑ +x%" of `gain` (a fraction per attribute).
void drawAttributes(const engine::LayoutResult& layout, const PartEntry& part,
                    const std::function<double(const std::string& attr)>& gain);
// Puts `side` right after `main`, with the given text.
void besides(const engine::LayoutResult& layout, std::string_view main, std::string_view side, std::string_view text);
// The value of an attribute in a "name:value,..." text; 0 when absent.
double valueOf(const std::vector<parts::Bonus>& list, const std::string& attr);
}  // namespace PartPageHead
