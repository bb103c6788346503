/*
 * Runs short text scripts against a small scene and checks what the script driver makes of them:
 * taps, waits, expectations, typing, drags, tree dumps and screenshots. The fixture's scene holds
 * a clickable widget, a visible text inside a panel and a hidden text; a click raises a counter
 * and rewrites the visible text, so both a script and the C++ side can observe it. Many tests go
 * through run(), which starts a driver and steps frames until it finishes, while those about
 * timing create the driver themselves and step the clock with advance(). Openers are registered on
 * the class, not on a driver, so they are not tied to the life of one test's driver.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/devtools/NodeTreeDump.h"
#include "app/devtools/ScriptDriver.h"
#include "engine/TextField.h"
#include "engine/Widget.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// A node that shows a text, as labels do.
class TextNode : public engine::Node {
public:
    // Public, so that the click listener and the tests can change what is shown without a setter.
    std::string text;
    std::string typeName() const override { return "TextNode"; }
    // Gives a value even for an empty text, whereas a plain node has none and is dumped with a
    // null text.
    std::optional<std::string> textContent() const override { return text; }
};

class ScriptDriverTest : public EngineFixture {
protected:
    // The engine fixture must be up before scene() is used. A failing-command test also calls this
    // again for each of its cases, so it has to rebuild the whole scene; it leaves clicks as it
    // was.
    void SetUp() override {
        EngineFixture::SetUp();
        base = std::make_unique<AppBase>();
        auto s = scene();
        button = engine::Widget::create();
        button->setName("Button_ok");
        button->setTouchEnabled(true);
        button->setContentSize({100, 40});
        // With the anchor in the middle, the position is the centre: the box spans x 270 to 370
        // and y 180 to 220, around (320, 200).
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(320, 200);
        // title is still null when the listener is added. That is fine because the listener reads
        // the member at click time, after SetUp has filled it.
        button->addClickEventListener([this](engine::Widget*) {
            ++clicks;
            title->text = "Clicked";
        });
        s->addChild(button, 1);

        title = std::make_shared<TextNode>();
        title->setName("Label_title");
        title->text = "Hello world";
        auto panel = engine::Node::create();
        panel->setName("Panel");
        // The offset matters to no lookup; the panel is here to give the title a parent, so that
        // paths such as Panel/Label_title can be tried.
        panel->setPosition(10, 20);
        panel->addChild(title, 0);
        s->addChild(panel, 2);

        // Has a name and a text like the title, so its visibility is what makes a lookup miss it.
        hidden = std::make_shared<TextNode>();
        hidden->setName("Hidden");
        hidden->text = "behind";
        hidden->setVisible(false);
        s->addChild(hidden, 3);
    }
    // Takes things down in the reverse order of their creation: the driver, then the base, then
    // the engine under both.
    void TearDown() override {
        driver.reset();
        base.reset();
        EngineFixture::TearDown();
    }

    // Runs a script until it finishes or the seconds pass.
    ScriptDriver& run(const std::string& script, double seconds = 2.0) {
        // The driver is kept in the fixture, so the returned reference holds until the next run()
        // or reset of the member.
        driver = std::make_unique<ScriptDriver>(script, "test.txt");
        driver->start();
        // Time is counted in engine frames, not on the wall clock: at 60 frames a second, 2
        // seconds are about 120 calls of frame(). When the time runs out the unfinished driver is
        // returned without an error, so callers that care must check isFinished().
        for (double t = 0; t < seconds && !driver->isFinished(); t += director().getAnimationInterval()) frame();
        return *driver;
    }

    std::unique_ptr<AppBase> base;
    std::shared_ptr<engine::Widget> button;
    std::shared_ptr<TextNode> title, hidden;
    std::unique_ptr<ScriptDriver> driver;
    int clicks = 0;
};

TEST_F(ScriptDriverTest, CommandsThatSucceed) {
    struct Case {
        const char* script;
        int clicks;
    };
    // Between them the rows show that the seconds of a wait may be left out, that an expected text
    // is the rest of the line with or without quotes, and that blank, indented and comment lines
    // are skipped.
    const Case cases[] = {
        {"wait Button_ok", 0},
        {"wait Panel/Label_title 1", 0},
        {"tap Button_ok", 1},
        {"tap Button_ok\ntap Button_ok", 2},
        {"expect Label_title Hello world", 0},
        {"expect Panel/Label_title \"Hello world\"", 0},
        {"tap Button_ok\nexpect Label_title Clicked", 1},
        {"# a comment\n\n   \n  # another\nwait Button_ok 0", 0},
        {"sleep 0.2\nkey back", 0},
        {"shot out.png", 0},
        {"usage start", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases share one scene, and a tap in one leaves the title at "Clicked", so the
        // counter and the text are put back before each run.
        clicks = 0;
        title->text = "Hello world";
        auto& d = run(c.script);
        EXPECT_TRUE(d.isFinished());
        EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
        EXPECT_EQ(d.exitStatus(), 0);
        EXPECT_EQ(clicks, c.clicks);
        // Reaching the end of a script without quit leaves the program running.
        EXPECT_FALSE(director().isEnding());
    }
}

TEST_F(ScriptDriverTest, CommandsThatFailNameTheLineAndEndTheProgram) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Messages are matched as substrings. The full form is "script file:line: command: reason",
    // and the line counts blank and comment lines too, so jump in the fourth row of its script is
    // reported at 4. Label_title/Panel fails because a path runs from ancestor to descendant.
    const Case cases[] = {
        {"wait Missing 0.2", "script test.txt:1: wait Missing 0.2: no visible node \"Missing\" after 0.2 s"},
        {"wait Hidden 0.1", "no visible node \"Hidden\""},
        {"wait Label_title/Panel 0.1", "no visible node"},
        {"tap Missing", "script test.txt:1: tap Missing: no visible node \"Missing\""},
        {"expect Label_title Bye", "\"Label_title\" shows \"Hello world\", not \"Bye\""},
        {"expect Button_ok Hello", "shows no text"},
        {"type Button_ok abc", "not a text field"},
        {"\n# comment\nwait Button_ok\njump Button_ok", "script test.txt:4: jump Button_ok: unknown command \"jump\""},
        {"wait", "test.txt:1: wait: wait needs a name"},
        {"scene WorldScene 0.1", "the running scene is \"\", not \"WorldScene\", after 0.1 s"},
        {"scene", "scene needs a name"},
        {"usage", "usage takes one label"},
        {"wait Button_ok soon", "wait takes a name and seconds"},
        {"sleep -1", "sleep takes seconds"},
        {"key home", "the only key is back"},
        {"tap", "tap takes one node name"},
        {"drag Button_ok 10", "drag takes a node name and two distances"},
        {"drag Button_ok 10 far", "drag takes a node name and two distances"},
        {"expect Label_title", "takes a node name and a text"},
        {"quit now", "quit takes nothing"},
        {"dump", "dump takes a file name"},
        {"open", "open takes a window name"},
        {"open NoSuchWindow 3", "no opener \"NoSuchWindow\""},
        {"open Refusing x", "script test.txt:1: open Refusing x: cannot read x"},
    };
    // What the opener throws becomes the reason in the failure message, as the last case expects.
    ScriptDriver::addOpener("Refusing", [](const std::string& text) {
        throw std::runtime_error("cannot read " + text);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A failed script ends the director, so each case needs a fresh engine; otherwise the
        // isEnding() check below could pass on the state the case before left. The driver goes
        // first, as in TearDown.
        driver.reset();
        EngineFixture::TearDown();
        SetUp();
        auto& d = run(c.script);
        EXPECT_TRUE(d.isFinished());
        EXPECT_TRUE(d.hasFailed());
        EXPECT_EQ(d.exitStatus(), 1);
        EXPECT_NE(d.failureMessage().find(c.message), std::string::npos) << d.failureMessage();
        EXPECT_TRUE(logContains(c.message));
        EXPECT_TRUE(director().isEnding());
    }
}

// The opener receives the text after the window name unchanged, quotes included, and an empty
// string when nothing follows. The closing tap shows that the script goes on after an opener
// returns.
TEST_F(ScriptDriverTest, OpenGivesTheRestOfTheLineToTheOpenerOfItsWindow) {
    std::vector<std::string> opened;
    ScriptDriver::addOpener("Window", [&](const std::string& text) { opened.push_back(text); });
    auto& d = run("open Window 3 \"1_2\"\nopen Window\ntap Button_ok");
    EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
    EXPECT_EQ(opened, (std::vector<std::string>{"3 \"1_2\"", ""}));
    EXPECT_EQ(clicks, 1);
    // The opener above refers to the local vector, so one that refers to nothing is registered
    // under the same name before the vector goes away.
    ScriptDriver::addOpener("Window", [](const std::string&) {});
}

TEST_F(ScriptDriverTest, AFailingWaitNamesItsLineAfterItsTimeOnTheEngineClock) {
    driver = std::make_unique<ScriptDriver>("# waits\nwait Button_ok\n\nwait Missing 0.5\nquit\n", "demo.txt");
    driver->start();
    advance(0.4);
    EXPECT_FALSE(driver->isFinished());
    advance(0.3);
    EXPECT_TRUE(driver->hasFailed());
    EXPECT_EQ(driver->failureMessage(), "script demo.txt:4: wait Missing 0.5: no visible node \"Missing\" after 0.5 s");
    EXPECT_FALSE(driver->quitRequested());
}

// The hidden node holds the script at its first line for a whole second, so no click has happened;
// showing it lets both the wait and the tap go through within 0.2 s.
TEST_F(ScriptDriverTest, AWaitEndsWhenTheNodeAppearsOrBecomesVisible) {
    driver = std::make_unique<ScriptDriver>("wait Hidden 5\ntap Button_ok\nwait Late 5\n", "t");
    driver->start();
    advance(1);
    EXPECT_EQ(clicks, 0);
    hidden->setVisible(true);
    advance(0.2);
    EXPECT_EQ(clicks, 1);
    auto late = engine::Node::create();
    late->setName("Late");
    // Late hangs under the notification node, outside the running scene, so the lookup has to
    // search that tree as well.
    auto note = engine::Node::create();
    director().setNotificationNode(note);
    note->addChild(late);
    advance(0.2);
    EXPECT_TRUE(driver->isFinished());
    EXPECT_FALSE(driver->hasFailed()) << driver->failureMessage();
}

// Checked on both sides of the second: no click at 0.9 s, one at 1.2 s, with some slack for the
// frames the commands themselves take.
TEST_F(ScriptDriverTest, SleepCountsOnTheEngineClock) {
    driver = std::make_unique<ScriptDriver>("sleep 1\ntap Button_ok", "t");
    driver->start();
    advance(0.9);
    EXPECT_EQ(clicks, 0);
    advance(0.3);
    EXPECT_EQ(clicks, 1);
}

// The blocker covers the button's centre at (320, 200) and lies far above it in z order. The tap
// is thus delivered by position, not to the named node, and the command still counts as a success
// when another widget takes it.
TEST_F(ScriptDriverTest, ATapGoesToTheTopmostListenerAsAFingerWould) {
    auto blocker = engine::Widget::create();
    blocker->setName("Blocker");
    blocker->setTouchEnabled(true);
    blocker->setContentSize({640, 1136});
    int blocked = 0;
    blocker->addClickEventListener([&](engine::Widget*) { ++blocked; });
    scene()->addChild(blocker, 99999);
    auto& d = run("tap Button_ok");
    EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(blocked, 1);
}

// The finger starts at the pad's centre (200, 600), and the distance (-150, -300) takes it to (50,
// 300).
TEST_F(ScriptDriverTest, ADragPutsAFingerDownOnTheNodeAndMovesItByTheDistance) {
    auto pad = engine::Widget::create();
    pad->setName("Pad");
    pad->setTouchEnabled(true);
    pad->setContentSize({200, 200});
    pad->setPosition(100, 500);  // centre (200, 600)
    std::vector<engine::Vec2> moves;
    engine::Vec2 ended;
    pad->addTouchEventListener([&](engine::Widget* w, engine::TouchEventType type) {
        if (type == engine::TouchEventType::MOVED) moves.push_back(w->getTouchMovePosition());
        // The end point lies outside the pad's box, and either kind of ending is accepted, since
        // the position is what is tested.
        if (type == engine::TouchEventType::ENDED || type == engine::TouchEventType::CANCELED)
            ended = w->getTouchEndPosition();
    });
    scene()->addChild(pad, 5);
    auto& d = run("drag Pad -150 -300");
    EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
    // Stops the test here if no move arrived, because back() on an empty vector is undefined.
    ASSERT_FALSE(moves.empty());
    EXPECT_FLOAT_EQ(moves.back().x, 50);
    EXPECT_FLOAT_EQ(moves.back().y, 300);
    EXPECT_FLOAT_EQ(ended.x, 50);
    EXPECT_FLOAT_EQ(ended.y, 300);
}

// Both twins match by name, so visibility decides first and then tree order: the one at z 10 wins
// over the one at z 11 once it is shown. Panel/Button_ok finds nothing because the button is the
// panel's sibling, not its child.
TEST_F(ScriptDriverTest, TheFirstVisibleNodeOfANameIsTheOneFound) {
    auto first = std::make_shared<TextNode>();
    first->setName("Twin");
    first->text = "first";
    first->setVisible(false);
    auto second = std::make_shared<TextNode>();
    second->setName("Twin");
    second->text = "second";
    scene()->addChild(first, 10);
    scene()->addChild(second, 11);
    EXPECT_EQ(ScriptDriver::findNode("Twin"), second);
    first->setVisible(true);
    EXPECT_EQ(ScriptDriver::findNode("Twin"), first);
    EXPECT_EQ(ScriptDriver::findNode("Panel/Label_title"), title);
    EXPECT_EQ(ScriptDriver::findNode("Panel/Button_ok"), nullptr);
    EXPECT_EQ(ScriptDriver::findNode("Nothing"), nullptr);
}

// The typed text runs to the end of the line, space included, and expect reads it back through the
// field's textContent().
TEST_F(ScriptDriverTest, TypeTapsTheFieldAndInsertsTheText) {
    auto field = engine::TextField::create();
    field->setName("TextField_account");
    field->setContentSize({200, 40});
    field->setPosition(100, 500);
    scene()->addChild(field, 5);
    auto& d = run("type TextField_account player one\nexpect TextField_account player one");
    EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
    EXPECT_EQ(field->textContent(), "player one");
}

TEST_F(ScriptDriverTest, QuitEndsTheProgramWithStatusZeroAndTheRestDoesNotRun) {
    auto& d = run("quit\ntap Button_ok");
    EXPECT_TRUE(d.quitRequested());
    EXPECT_EQ(d.exitStatus(), 0);
    EXPECT_TRUE(director().isEnding());
    // Gives the tap on the second line time to run, so the zero clicks below mean something.
    advance(0.5);
    EXPECT_EQ(clicks, 0);
}

// The script is over long before the second has passed, so a callback repeated on later frames
// would push the count above one.
TEST_F(ScriptDriverTest, TheEndOfTheScriptIsReportedOnce) {
    int ends = 0;
    driver = std::make_unique<ScriptDriver>("wait Button_ok", "t");
    driver->setOnEnd([&] { ++ends; });
    driver->start();
    advance(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(director().isEnding());
}

// fromFile() returns a driver even when the file cannot be read; the failure shows after start(),
// before a single frame.
TEST_F(ScriptDriverTest, AMissingScriptFileFailsAtStart) {
    driver = ScriptDriver::fromFile((tempDir() / "none.txt").string());
    driver->start();
    EXPECT_TRUE(driver->hasFailed());
    EXPECT_TRUE(logContains("cannot read the file"));
}

TEST_F(ScriptDriverTest, DumpWritesTheTreeWithTheRegisteredSceneNameAtItsRoot) {
    // The built scene is given no name here, so the "LoginScene" found at the root of the dump
    // comes from the registration.
    base->registerScene("LoginScene", [](const Json&) { return engine::Scene::create(); });
    auto login = base->enterScene("LoginScene");
    frame();
    auto label = std::make_shared<TextNode>();
    label->setName("Label_server");
    label->text = "S1";
    label->setTag(7);
    label->setContentSize({80, 20});
    label->setPosition(5, 6);
    auto holder = engine::Node::create();
    holder->setName("Holder");
    holder->setPosition(100, 200);
    holder->addChild(label, 3);
    login->addChild(holder, 900);
    auto note = engine::Node::create();
    note->setName("NotificationNode");
    director().setNotificationNode(note);

    const auto path = (tempDir() / "tree.json").string();
    auto& d = run("dump " + path);
    EXPECT_FALSE(d.hasFailed()) << d.failureMessage();
    std::ifstream in(path);
    auto j = Json::parse(in);
    EXPECT_EQ(j["scene"], "LoginScene");
    EXPECT_EQ(j["root"]["type"], "Scene");
    EXPECT_EQ(j["root"]["name"], "LoginScene");
    EXPECT_EQ(j["notification"]["name"], "NotificationNode");
    const auto& h = j["root"]["children"].at(0);
    EXPECT_EQ(h["name"], "Holder");
    EXPECT_EQ(h["z"], 900);
    EXPECT_EQ(h["text"], nullptr);
    const auto& l = h["children"].at(0);
    // contains() tells a key that is absent from one whose value is null, which a plain comparison
    // would not.
    for (const char* key : {"type", "name", "tag", "visible", "text", "position", "size", "z", "children"}) {
        EXPECT_TRUE(l.contains(key)) << key;
    }
    EXPECT_EQ(l["type"], "TextNode");
    EXPECT_EQ(l["name"], "Label_server");
    EXPECT_EQ(l["tag"], 7);
    EXPECT_EQ(l["visible"], true);
    EXPECT_EQ(l["text"], "S1");
    // The label sits at (5, 6) in a holder at (100, 200), so the dump shows (105, 206).
    EXPECT_EQ(l["position"]["x"], 105);  // world position
    EXPECT_EQ(l["position"]["y"], 206);
    EXPECT_EQ(l["size"]["width"], 80);
    EXPECT_EQ(l["size"]["height"], 20);
    EXPECT_EQ(l["z"], 3);
    EXPECT_TRUE(l["children"].is_array());
}

// The fixture's scene did not come through enterScene(), so there is no registered name to report,
// and without a notification node that entry is null.
TEST_F(ScriptDriverTest, TheDumpOfASceneNotEnteredByNameHasAnEmptySceneName) {
    auto j = NodeTreeDump::tree();
    EXPECT_EQ(j["scene"], "");
    EXPECT_EQ(j["root"]["type"], "Scene");
    EXPECT_EQ(j["notification"], nullptr);
}

// A screenshot that cannot be taken is logged and no file appears, but the script is not failed,
// so the same script can run with or without a display.
TEST_F(ScriptDriverTest, AShotOnTheHeadlessBackendIsLoggedAndDoesNotFail) {
    auto& d = run("shot " + (tempDir() / "s.png").string());
    EXPECT_FALSE(d.hasFailed());
    EXPECT_TRUE(logContains("the headless backend cannot save a screenshot"));
    EXPECT_FALSE(fs::exists(tempDir() / "s.png"));
}

}  // namespace
