/*
 * Types into an edit box through the text field it owns and checks the text kept, the events sent
 * and the focus. A tap or openKeyboard focuses the field, and inserted text then passes the mode
 * and flag filter and the length limit before the box reports it. The fixture records each event
 * in order, so tests can compare whole sequences.
 */
#include <gtest/gtest.h>

#include "engine/EditBox.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 200 x 40 box centred at (100, 100).
class EditBoxTest : public EngineFixture {
protected:
    // The base fixture goes first, because the box is added to the scene it prepares.
    void SetUp() override {
        EngineFixture::SetUp();
        box = EditBox::create({200, 40}, "ui/edit_bg.png");
        box->setPosition(100, 100);
        box->addEventListener([this](EditBox*, EditBox::EventType e) { events.push_back(e); });
        scene()->addChild(box);
    }
    // Touches down and up at the box's centre, which counts as a tap inside it.
    void tap() {
        director().getTouchDispatcher().touchBegan(1, {100, 100});
        director().getTouchDispatcher().touchEnded(1, {100, 100});
    }
    std::shared_ptr<EditBox> box;
    std::vector<EditBox::EventType> events;
};

}  // namespace

TEST_F(EditBoxTest, TouchAttachesItsFieldAndTypingGoesThroughIt) {
    box->setPlaceHolder("Nickname");
    EXPECT_EQ(box->getTextField()->getContentSize(), Size(200, 40));
    tap();
    ASSERT_EQ(TextField::getFocused(), box->getTextField());
    EXPECT_TRUE(box->isEditing());
    TextField::getFocused()->insertText("Tank");
    TextField::getFocused()->deleteBackward();
    EXPECT_EQ(box->getText(), "Tan");
    EXPECT_EQ(box->textContent(), "Tan");
    // The line break is not stored: the k arrives as text, then the input closes.
    TextField::getFocused()->insertText("k\n");  // the return key ends the input
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "Tank");
    using E = EditBox::EventType;
    // One change event per insert or delete, however many characters it carries: "Tank", the
    // deletion and the final k make three. The end of editing is reported before the return.
    EXPECT_EQ(events, (std::vector<E>{E::EDITING_DID_BEGIN, E::TEXT_CHANGED, E::TEXT_CHANGED, E::TEXT_CHANGED,
                                      E::EDITING_DID_END, E::RETURN}));
}

TEST_F(EditBoxTest, ModesFlagsAndLimits) {
    struct Case {
        EditBox::InputMode mode;
        EditBox::InputFlag flag;
        const char* typed;
        const char* kept;
    } cases[] = {
        {EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, "a1b2 3", "123"},
        {EditBox::InputMode::DECIMAL, EditBox::InputFlag::SENSITIVE, "-1.5.2x", "-1.52"},
        {EditBox::InputMode::PHONE_NUMBER, EditBox::InputFlag::SENSITIVE, "+86 (10) x", "+86 (10) "},
        {EditBox::InputMode::EMAIL_ADDRESS, EditBox::InputFlag::SENSITIVE, "a b@c", "ab@c"},
        {EditBox::InputMode::ANY, EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS, "abc", "ABC"},
        {EditBox::InputMode::ANY, EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS, "AbC", "abc"},
        {EditBox::InputMode::SINGLE_LINE, EditBox::InputFlag::INITIAL_CAPS_SENTENCE, "hi there", "hi there"},
    };
    for (const auto& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        box->setInputFlag(c.flag);
        box->openKeyboard();
        TextField::getFocused()->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << c.typed;
        // The static filter must give the same result as typing through the field.
        EXPECT_EQ(EditBox::filterText(c.typed, c.mode, c.flag), c.kept) << c.typed;
        // Ends the input so that the next case opens the keyboard afresh under its own mode and
        // flag.
        box->closeKeyboard();
    }

    // The loop leaves its last mode and flag set; they are replaced so that the length limit alone
    // decides below.
    box->setInputMode(EditBox::InputMode::ANY);
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    box->setMaxLength(4);
    box->setText("abcdef");
    EXPECT_EQ(box->getText(), "abcd");
    box->openKeyboard();
    // The box is already full at 4 characters, so typing adds nothing and replaces nothing.
    TextField::getFocused()->insertText("zz");
    EXPECT_EQ(box->getText(), "abcd");
}

TEST_F(EditBoxTest, PasswordShowsMasksInDumps) {
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    EXPECT_TRUE(box->isPasswordEnabled());
    box->setText("secret");
    EXPECT_EQ(box->getText(), "secret");
    // The mask applies to textContent, one star per character, while getText still returns the
    // real text.
    EXPECT_EQ(box->textContent(), "******");
    box->setText("");
    EXPECT_EQ(box->textContent(), "");
}

TEST_F(EditBoxTest, DisabledBoxTakesNoInput) {
    box->setEnabled(false);
    tap();
    EXPECT_FALSE(box->isEditing());
    // Opening the keyboard from code is refused as well, not just the tap.
    box->openKeyboard();
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxTest, CopyTypesThroughItsOwnField) {
    box->setText("12");
    box->setMaxLength(3);
    auto copy = nodeCast<EditBox>(box->clone());
    ASSERT_TRUE(copy);
    // One child means the copy has its own field and did not also receive a duplicate of the
    // original's.
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getText(), "12");
    EXPECT_NE(copy->getTextField(), box->getTextField());
    std::vector<EditBox::EventType> copyEvents;
    copy->addEventListener([&](EditBox*, EditBox::EventType e) { copyEvents.push_back(e); });
    copy->setPosition(400, 100);
    scene()->addChild(copy);
    copy->openKeyboard();
    TextField::getFocused()->insertText("345");
    // The limit of 3 was copied too: after "12" there is room for one character of "345".
    EXPECT_EQ(copy->getText(), "123");
    EXPECT_FALSE(copyEvents.empty());
    copy->addEventListener(nullptr);  // the listener's vector goes with this scope
}
