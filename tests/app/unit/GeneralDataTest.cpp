/*
 * Checks that the request for the generals goes out as expected and that its reply replaces the
 * whole cache.
 */
#include "app/unit/GeneralData.h"

#include <gtest/gtest.h>

#include "app/support/UiKitFixture.h"

namespace {

using engine::Json;

class GeneralDataInit : public UiKitFixture {
protected:
    void TearDown() override {
        // The cache outlives a single test, so it is emptied for the next one.
        GeneralData::reset(Json::array());
        UiKitFixture::TearDown();
    }
};

TEST_F(GeneralDataInit, AsksForTheGeneralsWithTheWaitLayerAndReplacesTheCache) {
    GeneralData::reset(Json::parse(R"([{"templateId":1}])"));
    GeneralData::init();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "WarCollegeAction");
    EXPECT_EQ(sent[0].method, "openWorldTroopCommander");
    EXPECT_TRUE(sent[0].data.is_null());
    EXPECT_TRUE(sent[0].isShowUI);
    // Calling the recorded callback plays the server's reply. General 1, cached before, must be
    // gone afterwards.
    sent[0].callback(Json{{"recruitCommanderVOs", Json::parse(R"([{"templateId":5,"send":0}])")}});
    EXPECT_EQ(GeneralData::get(1), nullptr);
    ASSERT_NE(GeneralData::get(5), nullptr);
    // A reply without the list leaves the cache as it was.
    sent[0].callback(Json::object());
    EXPECT_NE(GeneralData::get(5), nullptr);
}

}  // namespace
