#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/views/public/ViewManager.h"

// The screen fixture with the game tables and an empty open-window registry,
// for the buff and warehouse windows: answers to the recorded requests, a
// node's visibility and the toasts shown.
class BuffWindowFixture : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        ViewManager::reset();
    }
    void TearDown() override {
        ViewManager::reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Answers the request sent at that position.
    void answer(size_t i, const engine::Json& data) {
        ASSERT_LT(i, sent.size());
        ASSERT_TRUE(sent[i].callback) << sent[i].method;
        sent[i].callback(data);
    }
    bool visible(const engine::NodePtr& root, const std::string& name) {
        auto n = root ? root->seekNodeByName(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n && n->isVisible();
    }
    bool toastShown(const std::string& text) {
        for (auto& t : director().getNotificationNode()->getChildren()) {
            auto label = t->findByPath("pop_notification/Text_content");
            if (label && label->textContent() == std::optional<std::string>(text)) return true;
        }
        return false;
    }
};
