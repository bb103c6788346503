/*
 * Sets up a small stage on which single battle units can be placed and watched. Preparation loads
 * table rows, builds two grounds and a set of interface templates, and routes replay log records
 * into a list. Units placed afterwards share one field object and one random generator. What they
 * do is then read back through three channels: the log records, the field's recorded calls and the
 * armatures attached to a node. The tables, the armature factory and the log sink outlive a single
 * test, so teardown empties them.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/data/GameTables.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/data/gTankskill.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/scenes/battle/Unit.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/ClippingNode.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

// What the units asked of their replay layer.
class FieldDouble : public BattleField {
public:
    // Only the key is noted; this call detaches nothing, so tests compare the recorded keys and
    // their order.
    void removeUnitWithKey(const std::string& key) override { removed.push_back(key); }
    void shakeScreen(const engine::NodePtr& ground) override { shaken.push_back(ground); }
    std::vector<std::string> removed;
    std::vector<engine::NodePtr> shaken;
};

// Battle units on the two grounds of a small layer, drawn with the test armatures of
// tests/fixtures/battle/units (the unit's box is 100 wide, its markers at known points), on
// unit rows 1 to 4 of kinds 1 to 4. The replay log is recorded.
class UnitFixture : public EngineFixture {
protected:
    static constexpr float kBuffMargin = 4;
    // The test armature's markers, in the unit's space.
    static inline const engine::Vec2 kUpGun{-30, -10}, kDownGun{30, 10};
    // The gun markers are opposite in both axes, while the number markers differ only in the sign
    // of x, so a mixed-up side shows in the position.
    static inline const engine::Vec2 kUpNum{20, 30}, kDownNum{-20, 30};
    static inline const engine::Vec2 kUpBody{5, -5};
    static constexpr float kUnitWidth = 100;

    // A failed ASSERT returns from here at once, leaving later members null. GoogleTest then skips
    // the test body but still runs TearDown, which must cope with that half-built state.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath(TANK_FIXTURES_DIR "/battle/units/");
        const auto noText = [](std::string_view) { return std::optional<std::string>(); };
        ASSERT_TRUE(GameTables::loadText("Tank.json", tankRows(), noText));
        ASSERT_TRUE(GameTables::loadText("General.json", R"({"7": {"id": 7, "icon": "pic/head_7.png"}})", noText));
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        BattleLog::setSink([this](const BattleLog::Event& e) { events.push_back(e); });

        layer = engine::Node::create();
        scene()->addChild(layer);
        topGround = engine::Node::create();
        // The lower z-order draws first, so the top ground at -200 lies beneath the clipped bottom
        // ground at -100. Both stay under children added to the layer at the default order of 0.
        layer->addChild(topGround, -200);
        auto clip = engine::ClippingNode::create();
        layer->addChild(clip, -100);
        bottomGround = engine::Node::create();
        clip->addChild(bottomGround);
        content = makeContent();
        field = std::make_shared<FieldDouble>();
        // The fixed seed repeats the same sequence on each run. All units draw from this one
        // generator, so placing an extra unit can shift the numbers later ones get.
        random = std::make_shared<std::mt19937>(7);
    }
    // The sink goes first, so nothing is recorded while the nodes are released, and the base
    // fixture goes last because it was set up first.
    void TearDown() override {
        BattleLog::setSink({});
        layer.reset();
        Tank::clear();
        gGeneral::clear();
        gTankskill::clear();
        engine::ArmatureFactory::getInstance().clear();
        EngineFixture::TearDown();
    }

    // A failed ASSERT leaves only this helper; the calling test carries on unless it checks for a
    // fatal failure itself.
    void loadSkills(const std::string& rows) {
        ASSERT_TRUE(GameTables::loadText("tankskill.json", rows,
                                         [](std::string_view) { return std::optional<std::string>(); }));
    }

    // Unit rows 1 to 4 (kinds 1 to 4; the rocket launcher throws no shell), and 9 whose art is missing.
    static std::string tankRows() {
        std::string rows = "{";
        for (int kind = 1; kind <= 4; ++kind) {
            const std::string k = std::to_string(kind);
            // The kind serves as key, id and type alike: kind 2 gives row "2" with id 2, type 2
            // and the sounds fire_2 and hit_2.
            rows += "\"" + k + "\": {\"id\": " + k + ", \"type\": " + k +
                    R"(, "anim_base": "unit;tunit;up_idle", "anim_fog": "fx;tfog;loop_play",
                    "anim_recoil": "fx;trecoil;long_play", "anim_shell": ")" +
                    (kind == 4 ? std::string("0") : std::string("fx;tshell;one_play")) +
                    R"(", "anim_fire": "fx;tfire;long_play", "anim_bullet": "fx;tbullet;loop_play",
                    "anim_hit": "fx;thit;one_play", "anim_miss": "fx;tmiss;one_play",
                    "anim_shield1": "fx;tshield1;one_play", "anim_shield2": "fx;tshield2;long_play",
                    "anim_die": "fx;tdie;long_play", "deathwreckage": "fx;twreck;one_play",
                    "atkAudio": "sound/fire_)" +
                    k + R"(.mp3", "hitAudio": "sound/hit_)" + k + R"(.mp3"},)";
        }
        // Each row from the loop ends in a comma, so this last one must follow them and close the
        // whole object. It shares type 1 with row 1, so the two differ in art and sounds, not in
        // kind.
        rows += R"("9": {"id": 9, "type": 1, "anim_base": "nowhere;nothing;up_idle", "anim_fog": "0",
                  "anim_recoil": "0", "anim_shell": "0", "anim_fire": "0", "anim_bullet": "0", "anim_hit": "0",
                  "anim_miss": "0", "anim_shield1": "0", "anim_shield2": "0", "anim_die": "0",
                  "deathwreckage": "0", "atkAudio": "sound/fire_9.mp3", "hitAudio": "sound/hit_9.mp3"}})";
        return rows;
    }

    // The three templates the units clone, as the battle layout holds them.
    static engine::NodePtr makeContent() {
        auto root = engine::Node::create();
        auto badge = engine::ImageView::create();
        badge->setName("icon_numBg");
        badge->setVisible(false);
        auto num = engine::Text::create("0", "", 20);
        num->setName("text_num");
        badge->addChild(num);
        root->addChild(badge);

        auto buffs = engine::ListView::create();
        buffs->setName("listview_buffs");
        buffs->setDirection(engine::ScrollView::Direction::HORIZONTAL);
        // Neighbouring items of width w start w + 4 apart.
        buffs->setItemsMargin(kBuffMargin);
        buffs->setContentSize({120, 40});
        root->addChild(buffs);

        auto general = engine::Layout::create();
        general->setName("panel_general");
        auto stars = engine::Node::create();
        stars->setName("Image_star_bg");
        // Star names count from 1, panel_star_1 to panel_star_5.
        for (int i = 1; i <= 5; ++i) {
            auto star = engine::Layout::create();
            star->setName("panel_star_" + std::to_string(i));
            stars->addChild(star);
        }
        general->addChild(stars);
        auto outline = engine::ImageView::create();
        outline->setName("panel_outline");
        general->addChild(outline);
        auto avatar = engine::ImageView::create();
        avatar->setName("icon_avatar");
        general->addChild(avatar);
        root->addChild(general);
        return root;
    }

    // The defaults give ten of row 1 in slot 1 of the bottom ground. SetUp loads only General row
    // 7, so that is the commander id with data behind it.
    struct Placing {
        int64_t baseId = 1;
        bool isTop = false;
        int index = 1;
        int64_t num = 10;
        int64_t commander = 0;
        int qua = 0;
    };
    // A unit on its ground at its rest position, its idle motion stopped so that only the
    // behaviour under test moves it.
    std::shared_ptr<Unit> place(const Placing& p, bool idle = false) {
        Unit::Data data;
        data.slot.baseId = p.baseId;
        data.slot.index = p.index;
        data.slot.num = p.num;
        data.slot.commander = p.commander;
        data.slot.qua = p.qua;
        data.isTop = p.isTop;
        data.content = content;
        data.field = field;
        data.random = random;
        auto unit = Unit::create(data);
        // A failed creation is passed on as null, before any ground is touched, so a test can
        // check for it.
        if (!unit) return nullptr;
        (p.isTop ? topGround : bottomGround)->addChild(unit, 100);
        // The spot depends on the side alone, not on the slot index: two units placed on one side
        // coincide until a test moves one.
        unit->setPos(p.isTop ? 400.0f : 200.0f, p.isTop ? 800.0f : 300.0f);
        if (!idle) unit->stopActionByTag(Unit::kIdleTag);
        return unit;
    }
    // Passing the kind as the row id works because rows 1 to 4 have equal id and type. Top units
    // take slot 3 and bottom units slot 1.
    std::shared_ptr<Unit> unitOfKind(int kind, bool isTop = false) {
        return place({.baseId = kind, .isTop = isTop, .index = isTop ? 3 : 1});
    }

    // Log records of a kind, and their details.
    std::vector<BattleLog::Event> of(const std::string& kind) const {
        std::vector<BattleLog::Event> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [&](const BattleLog::Event& e) { return e.kind == kind; });
        return out;
    }
    // Order and duplicates are kept, so one comparison checks a whole sequence of records.
    std::vector<std::string> details(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : of(kind)) out.push_back(e.detail);
        return out;
    }
    double now() const { return engine::Clock::instance().now(); }

    // The children of a node that are the armature of that name, in the order added.
    static std::vector<engine::NodePtr> armatures(const engine::NodePtr& parent, const std::string& name) {
        std::vector<engine::NodePtr> out;
        for (const auto& c : parent->getChildren()) {
            // The cast yields null for children of other types, which drops them. Only direct
            // children are searched, so an armature nested deeper is not found.
            auto a = engine::nodeCast<engine::Armature>(c);
            if (a && a->getArmatureName() == name) out.push_back(c);
        }
        return out;
    }
    static size_t count(const engine::NodePtr& parent, const std::string& armature) {
        return armatures(parent, armature).size();
    }

    // The order is hurt, then remain. Both are plain integers, so swapped arguments would still
    // compile.
    static Battle::Aim aim(int type, int64_t hurt, int64_t remain, int restrain = 0) {
        Battle::Aim a;
        a.type = type;
        a.hurt = hurt;
        a.remain = remain;
        a.restrain = restrain;
        return a;
    }
    // The aims are identical: shotOf(3) holds three, each with hurt 10 and remain 5, so remain
    // does not fall from one to the next. Zero gives a shot without aims.
    static Battle::Shot shotOf(int aims) {
        Battle::Shot s;
        for (int i = 0; i < aims; ++i) s.aims.push_back(aim(0, 10, 5));
        return s;
    }

    engine::NodePtr layer, topGround, bottomGround, content;
    std::shared_ptr<FieldDouble> field;
    std::shared_ptr<std::mt19937> random;
    // Records pile up for the whole test; GoogleTest builds a new fixture object per test, so each
    // starts with an empty list.
    std::vector<BattleLog::Event> events;
};
