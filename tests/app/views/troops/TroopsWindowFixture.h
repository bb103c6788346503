#pragma once

#include <string>

#include "app/views/kit/CityView.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Scene.h"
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

// The troops window fixture with a player record, no unit bonuses, no
// generals and a stand-in city scene as gWorldScene; every window left open
// is closed at the end.
class TroopsCityFixture : public TroopsWindowFixture {
protected:
    void setUpCity(const engine::Json& record) {
        setPlayerRecord(record);
        PlayerData::getInstanse()->warUnitAddAttrs.assign(4, WarUnitAddAttrVO{});
        GeneralData::reset(engine::Json::array());
        city = engine::Scene::create();
        gWorldScene = city;
    }
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        gWorldScene.reset();
        city.reset();
        PlayerData::Relese();
        TroopsWindowFixture::TearDown();
    }

    std::shared_ptr<engine::Scene> city;
};
