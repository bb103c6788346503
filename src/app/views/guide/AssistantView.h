#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The assistant's menu: type 1 lists the topics, type 2 the walkthroughs of
// one topic (the record: their first step ids), three to a row.
class AssistantView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/common/layer_assistant.csb";
    static constexpr int kTopics = 1;
    static constexpr int kWalkthroughs = 2;
    static constexpr int kPerRow = 3;

    // Adds a menu to the parent; an empty title shows `little_assistant`.
    static std::shared_ptr<AssistantView> open(const engine::NodePtr& parent, const std::string& title, int type,
                                               std::vector<int> record = {});
    std::string typeName() const override { return "AssistantView"; }

    // Shrinks the menu away, removes it, then runs the callback.
    void close(std::function<void()> callback = {});
    // The portrait: closes; from a walkthrough menu the topic menu opens again.
    void returnBack();

    int type() const { return type_; }
    const engine::LayoutResult& layout() const { return layout_; }
    // The item buttons, in menu order.
    const std::vector<engine::NodePtr>& items() const { return items_; }

private:
    AssistantView() = default;
    void init(const std::string& title);
    void fill();
    void choose(size_t index);

    engine::LayoutResult layout_;
    std::weak_ptr<engine::Node> parent_;
    int type_ = kTopics;
    std::vector<int> record_;
    std::vector<engine::NodePtr> items_;
    bool closing_ = false;
};
