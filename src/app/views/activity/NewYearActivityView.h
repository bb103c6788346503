#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace NewYearTask {
struct Row;
}

// The two new-year events on one view: type 1 the spring blessing (activity
// 44), type 2 the lucky chest (activity 43). Tab 1 draws gold for gold a
// limited number of times with a record; tab 2 draws items with the free
// draws that the round's tasks earn.
class NewYearActivityView : public PanelTabLayer {
public:
    static constexpr int kTaskRows = 9;

    // The per-type configuration: layout, texts, server action, task table.
    struct Config {
        int type;
        const char* layout;
        const char* title;
        const char* tab1;
        const char* tab2;
        const char* help1;
        const char* help2;
        const char* goldDesc;
        const char* goldLeft;
        const char* gain;
        const char* record;
        const char* goldButton;
        const char* goldToast;
        const char* taskLeft;
        const char* taskButton;
        const char* taskToast;
        const char* action;
    };
    // The configuration of type 1 or 2; null for another type.
    static const Config* config(int type);
    static const NewYearTask::Row* taskRow(int type, int64_t taskId);

    // Sends the type's open; on the reply builds the window, adds it (no slide) and selects the tab.
    static void open(const engine::NodePtr& parent, int type, int tab = 1);
    static std::shared_ptr<NewYearActivityView> create(const engine::NodePtr& parent, int type);
    std::string typeName() const override { return "NewYearActivityView"; }
    void close() override;

    void initData(const engine::Json& data);
    void selectLabel(int tab);
    // A draw: the gold-draw tab with its price, or the task tab with price 0 and method taskTreasure.
    void blessing(int tab, int64_t cost, const std::string& method);
    void update(int tab, bool withTasks);

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& state() const { return state_; }
    int type() const { return cfg_ ? cfg_->type : 0; }

private:
    NewYearActivityView() = default;
    friend class PanelTabLayer;
    void setBaseView(const Config& cfg);

    const Config* cfg_ = nullptr;
    engine::LayoutResult page_;
    engine::Json state_;
};
