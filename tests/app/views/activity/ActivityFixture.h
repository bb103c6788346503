#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/activity/ActivityEntries.h"
#include "app/views/kit/CityView.h"
#include "engine/UserDefault.h"

// The activity windows' fixture: the game tables, the fixture's scene as the
// main city, and helpers to answer recorded requests and read the toasts.
class ActivityFixture : public UiKitFixture {
protected:
    using Json = engine::Json;

    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        gWorldScene = scene();
        ActivityEntries::resetOpeners();
        ActivityEntries::clearRecorded();
    }
    void TearDown() override {
        ActivityEntries::resetOpeners();
        ActivityEntries::clearRecorded();
        gWorldScene.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // The index of the last request of that method; -1 without one.
    long lastSent(const std::string& method) const {
        for (long i = static_cast<long>(sent.size()) - 1; i >= 0; --i) {
            if (sent[static_cast<size_t>(i)].method == method) return i;
        }
        return -1;
    }
    size_t countSent(const std::string& method) const {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == method ? 1 : 0;
        return n;
    }
    // Answers the last request of that method with code 1.
    void answer(const std::string& method, const Json& data) {
        const long i = lastSent(method);
        ASSERT_GE(i, 0) << "no " << method << " sent";
        ASSERT_TRUE(sent[static_cast<size_t>(i)].callback) << method;
        sent[static_cast<size_t>(i)].callback(data);
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    std::shared_ptr<PlayerData> pd() { return PlayerData::getInstanse(); }
};
