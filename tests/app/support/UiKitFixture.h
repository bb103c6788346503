#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/net/Connect.h"
#include "engine/Button.h"
#include "support/EngineFixture.h"

// The engine fixture with what the shared views need: the bundle's "res/" and
// "src/" in the search paths, the screens' hooks registered, a notification node, a fresh text lookup, no
// current dialog, no player state, requests recorded instead of sent, and a
// probe button under everything to learn whether a tap gets through.
class UiKitFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A touch began and ended at the node's world centre.
    void tap(const engine::NodePtr& node, int touchId = 1);
    void tapAt(const engine::Vec2& world, int touchId = 1);
    // The node of that name on the running scene (depth first); fails the test when missing.
    engine::NodePtr node(const std::string& name);
    template <typename T>
    std::shared_ptr<T> nodeAs(const std::string& name) {
        return std::dynamic_pointer_cast<T>(node(name));
    }
    // The text of the node at the path below root; "<none>" when it shows
    // none, and a missing node fails the test.
    static std::string textAt(const engine::NodePtr& root, const std::string& path);
    // The string of the first Text of that name below root (depth first); "<none>" without one.
    static std::string textNamed(const engine::NodePtr& root, const std::string& name);
    // Taps the probe (the centre of the screen); true when the tap reached it.
    bool probeTapGetsThrough();
    // Effects played so far ("playEffect" lines of the audio record) with this name.
    int effectsPlayed(const std::string& name) const;
    void setPlayerRecord(const engine::Json& record);
    // The text at the path below the current dialog ("<none>" without one), and a tap on it.
    std::string dialogTextAt(const std::string& path);
    void tapDialogAt(const std::string& path);

    // The last request sent with that method; null when none was.
    const Connect::Request* lastSent(const std::string& method) const;
    // Runs the callback of the last request of that method with the body, as its reply would.
    void answer(const std::string& method, const engine::Json& body);

    std::vector<Connect::Request> sent;
    std::shared_ptr<engine::Button> probe;
    int probeTaps = 0;
};
