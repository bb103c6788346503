#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

// The featured-general recruit (activities 61 to 64, 97 to 99 and 200): one
// free recruit while the server grants one, else a single or ten recruits
// for gold, the results shown card by card, the event's stars and the record.
// The server decides the price; the client makes no gold check.
class AcademyGeneralCollection : public EventWindow::Window {
public:
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/general_part_collection/"
        "ui_general_part_collection_main.csb";
    static constexpr int kStars = 4;
    enum RecruitType { kFree = 1, kSingle = 2, kTen = 3 };

    // Asks for the event; on the reply builds the view and adds it to the parent.
    static void show(const engine::NodePtr& parent, int64_t activityId, const std::string& time);
    // The view of an open reply (with ac_time and ac_id added); null without layouts.
    static std::shared_ptr<AcademyGeneralCollection> create(const engine::Json& reply);
    std::string typeName() const override { return "AcademyGeneralCollection"; }

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& state() const { return state_; }
    // The single button's current type: free while freeCount is above 0.
    int singleType() const { return singleType_; }
    void recruitGeneral(int type);
    // The record text of one row: get_reward and the item or general with its count.
    static std::string initRecordInfo(const engine::Json& row);
    // The card lines and look of one result, as the card record.
    static engine::Json cardOf(const engine::Json& result);

private:
    AcademyGeneralCollection() = default;
    bool build();
    void updateActStar(int64_t stars);
    void updateActGeneral(int64_t id, int64_t que);
    void updateCostInfo();
    void updateRecordInfo();

    engine::LayoutResult page_;
    engine::Json state_;
    int singleType_ = kSingle;
};
