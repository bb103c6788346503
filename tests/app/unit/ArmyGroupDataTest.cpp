// The army group's shared rules: the rights of the member card for every
// viewer and target, the join condition read and written exactly, the one
// overview record and the activity bar.
#include "app/unit/ArmyGroupData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ArmyGroupData::Slot;

// One expected button position of the card. The title is compared for hidden positions too, where
// it must be empty.
struct SlotCase {
    Slot slot;
    std::string title;
};

// The ranks alone do not identify a row: a deputy on himself and a deputy on another deputy are
// both 2 and 2, and only self tells them apart.
struct RightsCase {
    const char* what;
    int viewer, target;
    bool self;
    // The index is the position on the card, so the order matters: leave or transfer first, then
    // impeach or self-promotion, then kick, then promote or dismiss.
    SlotCase slots[4];
};

// The rights as the card must offer them: 1 leader, 2 deputy, 3 member.
const RightsCase kRights[] = {
    {"leader on self", 1, 1, true,
     {{Slot::Leave, "quite_army_group"}, {Slot::Hidden, ""}, {Slot::Hidden, ""}, {Slot::Hidden, ""}}},
    {"leader on deputy", 1, 2, false,
     {{Slot::Transfer, "transfer_leader"}, {Slot::Hidden, ""}, {Slot::Kick, "kick_army_group"}, {Slot::Dismiss, "kick_2_leader"}}},
    {"leader on member", 1, 3, false,
     {{Slot::Transfer, "transfer_leader"}, {Slot::Hidden, ""}, {Slot::Kick, "kick_army_group"}, {Slot::Promote, "promote"}}},
    {"deputy on self", 2, 2, true,
     {{Slot::Leave, "quite_army_group"}, {Slot::Hidden, ""}, {Slot::Hidden, ""}, {Slot::Hidden, ""}}},
    {"deputy on leader", 2, 1, false,
     {{Slot::Off, "transfer_leader"}, {Slot::Impeach, "accuse"}, {Slot::Off, "kick_army_group"}, {Slot::Off, "promote"}}},
    {"deputy on deputy", 2, 2, false,
     {{Slot::Off, "transfer_leader"}, {Slot::Hidden, ""}, {Slot::Off, "kick_army_group"}, {Slot::Off, "promote"}}},
    {"deputy on member", 2, 3, false,
     {{Slot::Off, "transfer_leader"}, {Slot::Hidden, ""}, {Slot::Kick, "kick_army_group"}, {Slot::Off, "promote"}}},
    {"member on self", 3, 3, true,
     {{Slot::Leave, "quite_army_group"}, {Slot::SelfPromote, "promote2"}, {Slot::Hidden, ""}, {Slot::Hidden, ""}}},
    {"member on leader", 3, 1, false,
     {{Slot::Off, "transfer_leader"}, {Slot::ImpeachInfo, "accuse"}, {Slot::Off, "kick_army_group"}, {Slot::Off, "promote"}}},
    {"member on deputy", 3, 2, false,
     {{Slot::Off, "transfer_leader"}, {Slot::Impeach, "accuse"}, {Slot::Off, "kick_army_group"}, {Slot::Off, "promote"}}},
    {"member on member", 3, 3, false,
     {{Slot::Off, "transfer_leader"}, {Slot::Hidden, ""}, {Slot::Off, "kick_army_group"}, {Slot::Off, "promote"}}},
};

TEST(ArmyGroupDataTest, EveryViewerAndTargetGetsTheSlotsOfTheRightsTable) {
    for (const RightsCase& c : kRights) {
        SCOPED_TRACE(c.what);
        // A position whose right the viewer lacks comes back as Off and keeps its title, while
        // Hidden has none. A deputy looking at a member thus gets a working kick between two Off
        // entries, transfer and promote.
        const auto rights = ArmyGroupData::rightsFor(c.viewer, c.target, c.self);
        for (size_t i = 0; i < 4; ++i) {
            // Positions are reported from 1, so a failure names the slot as it is counted on the
            // card.
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(rights[i].slot, c.slots[i].slot);
            EXPECT_EQ(std::string(rights[i].title), c.slots[i].title);
        }
    }
    // A second leader that is not the viewer is outside the table: nothing offered.
    for (const auto& r : ArmyGroupData::rightsFor(1, 1, false)) EXPECT_EQ(r.slot, Slot::Hidden);
}

TEST(ArmyGroupDataTest, EachWorkingSlotNamesItsRequestAndTheFieldOfTheTarget) {
    struct Case {
        Slot slot;
        std::string method, field, confirm, success;
    };
    // An empty field means that the request names no target, as when leaving or promoting oneself,
    // and an empty confirm key means that no question is asked first. Dismiss and Impeach share
    // the field resignId but call different methods. ImpeachInfo and Off send nothing, so
    // everything about them is empty.
    const Case cases[] = {
        {Slot::Leave, "quitGuild", "", "", "quite_army_group_success"},
        {Slot::Transfer, "attornGuild", "attornId", "comfirm_transfer_leader", "transfer_leader_success"},
        {Slot::Kick, "kickGuildPlayer", "kickId", "comfirm_kick", "kick_success"},
        {Slot::Promote, "promoteGuildPlayer", "promoteId", "", "promote_success"},
        {Slot::Dismiss, "resignationDeputy", "resignId", "", "kick_2_leader_success"},
        {Slot::Impeach, "impeGuildLeader", "resignId", "", "accuse_success"},
        {Slot::SelfPromote, "promotion", "", "", "promote2_successs"},
        {Slot::ImpeachInfo, "", "", "", ""},
        {Slot::Off, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = ArmyGroupData::requestOf(c.slot);
        // Method, field and text keys are matched letter for letter, so a changed spelling on
        // either side fails here.
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.idField, c.field) << c.method;
        EXPECT_EQ(r.confirmKey, c.confirm) << c.method;
        EXPECT_EQ(r.successKey, c.success) << c.method;
    }
}

TEST(ArmyGroupDataTest, TheJoinConditionIsWrittenExactlyWithinItsBoundsAndAnythingElseIsRefused) {
    struct Case {
        // Both values are passed as text, which lets the cases cover input that is not a number at
        // all.
        const char *level, *combat;
        const char* written;  // null: refused
    };
    // The bounds are inclusive: level 0 to 100 and combat power 0 to 9999999999999999. Only plain
    // digits pass, so signs, spaces, fractions and exponents are refused. 9007199254740993 is 2^53
    // + 1, which would come back as ...992 if it went through a double, and the last value exceeds
    // 64 bits and must be refused, not wrapped.
    const Case cases[] = {
        {"100", "9999999999999999", "100,9999999999999999"},
        {"0", "0", "0,0"},
        {"7", "9007199254740993", "7,9007199254740993"},  // above a double's exact range
        {"101", "0", nullptr},
        {"0", "10000000000000000", nullptr},
        {"-1", "0", nullptr},
        {"0", "-1", nullptr},
        {"", "0", nullptr},
        {"1.5", "0", nullptr},
        {"0", "1e3", nullptr},
        {"+5", "0", nullptr},
        {" 5", "0", nullptr},
        {"0", "99999999999999999999999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " / " + c.combat);
        const auto written = ArmyGroupData::writeCond(c.level, c.combat);
        if (c.written) {
            // The assertion ends the test on an empty result, because the next line dereferences
            // it.
            ASSERT_TRUE(written);
            EXPECT_EQ(*written, c.written);
        } else {
            EXPECT_FALSE(written);
        }
    }
}

TEST(ArmyGroupDataTest, TheConditionTextSplitsIntoItsTwoPartsAndEmptyMeansNoLimit) {
    using P = std::pair<std::string, std::string>;
    // A missing part reads as "0" wherever it is missing, before or after the comma. The parts
    // stay text, so splitting cannot lose digits of a large combat value.
    EXPECT_EQ(ArmyGroupData::splitCond(""), (P{"0", "0"}));
    EXPECT_EQ(ArmyGroupData::splitCond("20,50000"), (P{"20", "50000"}));
    EXPECT_EQ(ArmyGroupData::splitCond("20"), (P{"20", "0"}));
    EXPECT_EQ(ArmyGroupData::splitCond(",5"), (P{"0", "5"}));
}

TEST(ArmyGroupDataTest, OneRecordIsSharedAndAPushMergesOnlyOnceItExists) {
    // The record is shared by the whole program, so one left by another test has to go before the
    // empty state can be checked.
    ArmyGroupData::drop();
    // A push that arrives before the overview was loaded is refused and must not create a partial
    // record, which would hold an activity value but no guild name.
    EXPECT_FALSE(ArmyGroupData::merge({{"active", 5}}));
    EXPECT_EQ(ArmyGroupData::overview(), nullptr);

    auto record = ArmyGroupData::hold({{"guildName", "Iron"}, {"active", 1}, {"activeMax", 10}});
    auto other = ArmyGroupData::overview();
    ASSERT_EQ(record, other) << "handles, not copies";
    // Merging overwrites the fields it is given, adds new ones and leaves the rest, so guildName
    // survives. The change shows through the handle taken earlier.
    EXPECT_TRUE(ArmyGroupData::merge({{"active", 7}, {"fbActive", 3}}));
    EXPECT_EQ((*other)["active"], 7);
    EXPECT_EQ((*other)["fbActive"], 3);
    EXPECT_EQ((*other)["guildName"], "Iron");
    // Only an object has fields to merge; a list is refused even though a record exists.
    EXPECT_FALSE(ArmyGroupData::merge(engine::Json::array({1})));
    // Dropping gives up only the shared handle. The record itself lives on for as long as someone
    // else still holds it.
    ArmyGroupData::drop();
    EXPECT_EQ(ArmyGroupData::overview(), nullptr);
    EXPECT_EQ((*record)["active"], 7) << "a card holding the old record keeps it";
}

TEST(ArmyGroupDataTest, TheActivityBarIsEmptyWithoutADivisorAndFullAtMost) {
    // The result is in percent, not a fraction: 340 of 1000 gives 34. A divisor of zero or below
    // gives 0 instead of a division, and anything above the maximum stops at 100.
    EXPECT_FLOAT_EQ(ArmyGroupData::percentOf(340, 1000), 34.0f);
    EXPECT_FLOAT_EQ(ArmyGroupData::percentOf(5, 0), 0.0f);
    EXPECT_FLOAT_EQ(ArmyGroupData::percentOf(5, -3), 0.0f);
    EXPECT_FLOAT_EQ(ArmyGroupData::percentOf(1500, 1000), 100.0f);
}

}  // namespace
