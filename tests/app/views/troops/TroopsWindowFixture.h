#pragma once

#include <string>

#include "app/util/MyAudio.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "engine/UserDefault.h"

// The window fixture with the button sound switched on and a full-screen
// editor node on the scene, on which the formation editor's pop-up windows
// open.
class TroopsWindowFixture : public BuffWindowFixture {
protected:
    static constexpr const char* kButtonSound = "res/sound/Button.mp3";

    void SetUp() override {
        BuffWindowFixture::SetUp();
        engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
        editor = engine::Node::create();
        editor->setName("TroopsSetView");
        editor->setContentSize({640, 1136});
        scene()->addChild(editor, 10);
    }
    void TearDown() override {
        editor.reset();
        BuffWindowFixture::TearDown();
    }
    // The window of that name on the editor; null when none is open.
    engine::NodePtr window(const std::string& name) const { return editor->getChildByName(name); }

    engine::NodePtr editor;
};
