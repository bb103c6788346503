/*
 * Adds no behaviour of its own: the constructor hands kTwin to NewServerRanking, which reads its
 * layout, requests and texts from there.
 */
#pragma once

#include "app/views/activity/New_Server_Chapter.h"

// Activity 5: honour. The twin of New_Server_Chapter with its own configuration.
class New_Server_Honor : public NewServerRanking {
public:
    static constexpr Twin kTwin{"New_Server_Honor",
                                5,
                                "res/csd/mainmap_left/activity_announcement/activity/new_server_honor_competition/"
                                "ui_new_server_honor_competition_main.csb",
                                "openHonourRank",
                                "getHonourRankGift",
                                "New_Server_honor_shuoming"};
    static std::shared_ptr<New_Server_Honor> create() { return make<New_Server_Honor>(); }

private:
    // The base's make() calls the private constructor below, so without this friendship create()
    // would not compile.
    friend class NewServerRanking;
    New_Server_Honor() : NewServerRanking(kTwin) {}
};
