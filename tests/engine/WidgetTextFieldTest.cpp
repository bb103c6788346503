/*
 * Drives a text field through its public calls and through simulated touches, then checks the
 * text, the focus and the events that come out. The fixture's helper builds a field with a fixed
 * box and a listener that appends to one shared list, so a test can compare the order of events
 * across two fields. Text goes in through insertText, which reports an event when something was
 * inserted, or through setString, which reports none; both keep to the length limit. Non-ASCII
 * text is spelled as UTF-8 bytes, since limits, masks and deletions are counted in characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Guard.h"
#include "engine/TextField.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class WidgetTextFieldTest : public EngineFixture {
protected:
    // The text would otherwise decide the size, so that is turned off before the box is given.
    // With the default centre the field covers x 100..300 and y 280..320, which the touch test
    // relies on. The listener captures the fixture but not the field, so it does not keep the
    // field alive.
    std::shared_ptr<TextField> field(const Vec2& centre = {200, 300}) {
        auto f = TextField::create("placeholder", "Arial", 20);
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize({200, 40});
        f->setPosition(centre);
        scene()->addChild(f);
        f->addEventListener([this](TextField* tf, TextField::EventType e) { events.push_back({tf, e}); });
        return f;
    }
    struct Event {
        // Compared by address and not followed, so an entry may outlive its field.
        TextField* field;
        TextField::EventType type;
        bool operator==(const Event& o) const { return field == o.field && type == o.type; }
    };
    std::vector<Event> events;
    using E = TextField::EventType;
};

}  // namespace

TEST_F(WidgetTextFieldTest, PasswordFieldMasksItsDisplayButReturnsThePlainText) {
    auto f = field();
    f->setPasswordEnabled(true);
    f->setString("s3cr\xE5\xAF\x86");  // "s3cr密": five characters
    EXPECT_EQ(f->getString(), "s3cr\xE5\xAF\x86");
    EXPECT_EQ(f->getDisplayText(), "*****");
    EXPECT_EQ(f->textContent(), "*****");  // dumps never show a password
    EXPECT_EQ(f->getTextLayout().lines.at(0).text, "*****");
    f->setPasswordStyleText("\xE2\x80\xA2x");  // "•x": only the first character is used
    EXPECT_EQ(f->getPasswordStyleText(), "\xE2\x80\xA2");
    // The mask is rebuilt with the new length: five characters become six, each shown as the
    // three-byte bullet.
    f->insertText("!");
    EXPECT_EQ(f->getDisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(f->getString(), "s3cr\xE5\xAF\x86!");
    f->setPasswordEnabled(false);
    EXPECT_EQ(f->getDisplayText(), f->getString());
}

TEST_F(WidgetTextFieldTest, InsertTextRespectsMaxLengthInCharacters) {
    auto f = field();
    f->setMaxLengthEnabled(true);
    f->setMaxLength(5);
    f->insertText("\xE4\xBD\xA0\xE5\xA5\xBD");  // "你好"
    // Six bytes but two characters: it is the character count that is held against the limit of 5.
    EXPECT_EQ(f->getStringLength(), 2u);
    // "世界ab!" is five more: only three fit.
    f->insertText(
        "\xE4\xB8\x96\xE7\x95\x8C"
        "ab!");
    // The literal is split before "a" because a hex escape takes in every hex digit that follows
    // it.
    EXPECT_EQ(f->getString(),
              "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C"
              "a");
    EXPECT_EQ(f->getStringLength(), 5u);
    // An insert that is cut short reports one event, just like one that fits whole.
    EXPECT_EQ(events, (std::vector<Event>{{f.get(), E::INSERT_TEXT}, {f.get(), E::INSERT_TEXT}}));
    // Full: nothing inserted, no event.
    f->insertText("\xE5\x95\x8A");
    EXPECT_EQ(f->getStringLength(), 5u);
    EXPECT_EQ(events.size(), 2u);
    // setString is cut to the limit as well.
    f->setString("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD");  // 一二三四五六
    EXPECT_EQ(f->getString(), "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTextFieldTest, InsertTextCleansItsInput) {
    auto f = field();
    // Attached first, so that the newline further down has a focus to give up.
    f->attachWithIME();
    f->insertText(
        "a\tb\x01"
        "c\xFF");  // controls dropped, an invalid byte replaced
    EXPECT_EQ(f->getString(), "abc\xEF\xBF\xBD");
    // A newline ends the input: the text before it goes in and the field detaches.
    f->insertText("de\nfg");
    EXPECT_EQ(f->getString(),
              "abc\xEF\xBF\xBD"
              "de");
    EXPECT_FALSE(f->isAttachedWithIME());
    // The detach is reported last, and "fg" after the newline is dropped.
    EXPECT_EQ(events.back(), (Event{f.get(), E::DETACH_WITH_IME}));
}

TEST_F(WidgetTextFieldTest, DeleteBackwardRemovesWholeCharacters) {
    auto f = field();
    f->setString("a\xE4\xB8\xAD\xF0\x9F\x98\x80\xE6\x96\x87");  // "a中😀文"
    std::vector<std::string> after;
    // Five passes over four characters of 3, 4, 3 and 1 bytes, taken from the end; the fifth finds
    // the field empty.
    for (int i = 0; i < 5; ++i) {
        f->deleteBackward();
        after.push_back(f->getString());
    }
    EXPECT_EQ(after, (std::vector<std::string>{"a\xE4\xB8\xAD\xF0\x9F\x98\x80", "a\xE4\xB8\xAD", "a", "", ""}));
    // One event for each character removed, none on the empty field.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(f->isPlaceholderShown());
}

TEST_F(WidgetTextFieldTest, OneFieldIsFocusedAtATime) {
    auto a = field({200, 300});
    auto b = field({200, 600});
    EXPECT_EQ(TextField::getFocused(), nullptr);
    a->attachWithIME();
    EXPECT_EQ(TextField::getFocused(), a);
    b->attachWithIME();
    EXPECT_EQ(TextField::getFocused(), b);
    EXPECT_FALSE(a->isAttachedWithIME());
    // The order matters: the old field reports its detach before the new one reports its attach.
    EXPECT_EQ(events,
              (std::vector<Event>{
                  {a.get(), E::ATTACH_WITH_IME}, {a.get(), E::DETACH_WITH_IME}, {b.get(), E::ATTACH_WITH_IME}}));
    b->detachWithIME();
    EXPECT_EQ(TextField::getFocused(), nullptr);
    // Held weakly.
    a->attachWithIME();
    a->removeFromParent();  // leaving the scene detaches it
    EXPECT_EQ(TextField::getFocused(), nullptr);
    b->attachWithIME();
    std::weak_ptr<TextField> weak = b;
    b->removeFromParent();
    b.reset();
    // Expiry is checked after a frame, so the field need not die at the moment it is removed.
    frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(TextField::getFocused(), nullptr);
}

TEST_F(WidgetTextFieldTest, TouchDownAttachesAnEnabledField) {
    auto f = field({200, 300});
    std::vector<TouchEventType> touches;
    f->addTouchEventListener([&](Widget*, TouchEventType t) { touches.push_back(t); });
    auto& d = director().getTouchDispatcher();
    d.touchBegan(1, {210, 305});
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_EQ(touches, (std::vector<TouchEventType>{TouchEventType::BEGAN}));
    // Ends the gesture so that touch id 1 is free for the next one.
    d.touchEnded(1, {210, 305});
    f->detachWithIME();
    f->setEnabled(false);
    d.touchBegan(1, {210, 305});
    d.touchEnded(1, {210, 305});
    EXPECT_FALSE(f->isAttachedWithIME());
    // Outside the field.
    f->setEnabled(true);
    d.touchBegan(1, {400, 305});
    EXPECT_FALSE(f->isAttachedWithIME());
}

TEST_F(WidgetTextFieldTest, ListenerExceptionsAreSwallowed) {
    auto f = field();
    f->addEventListener([](TextField*, TextField::EventType) { throw std::runtime_error("boom"); });
    std::vector<std::string> errors;
    setErrorHandler(
        [&](std::string_view, std::string_view message, const std::string&) { errors.emplace_back(message); });
    f->insertText("x");
    EXPECT_EQ(f->getString(), "x");
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    // The handler refers to the local error list, so it has to be taken out before the test
    // returns.
    setErrorHandler({});
}

TEST_F(WidgetTextFieldTest, ContentSizeFollowsTheTextUnlessGiven) {
    // Created directly, because the fixture's helper turns off the sizing that is measured here.
    auto f = TextField::create("name", "Arial", 20);
    // "name": 0.52 + 0.52 + 0.85 + 0.52 em at 20, one line of 25.
    EXPECT_FLOAT_EQ(f->getContentSize().width, 48.2f);
    EXPECT_FLOAT_EQ(f->getContentSize().height, 25);
    f->setString("\xE4\xB8\xAD\xE6\x96\x87");  // "中文"
    // Two characters of one full em each: 2 x 20.
    EXPECT_FLOAT_EQ(f->getContentSize().width, 40);
    f->ignoreContentAdaptWithSize(false);
    f->setContentSize({300, 50});
    EXPECT_EQ(f->getContentSize(), Size(300, 50));
}
