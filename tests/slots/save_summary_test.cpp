/*
 * Checks how a slot's game settings and a room table become the four labels of a save summary. The
 * summary tests write or leave out mossgrove.ini in a temporary launcher folder, hand summary_step
 * labels that already show old text, and then look at which labels changed. This makes the order
 * of the step visible: the route is written first, then name and level, and the location last, so
 * a failure keeps the labels written before it. Loading a room table from disk is tested apart,
 * through load_room_table.
 */
#include "slots/save_summary.hpp"

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "support/launcher_folder.hpp"
#include "support/temp_folder.hpp"

namespace mg::testing {
namespace {

const RoomTable rooms = nlohmann::json::parse(R"({"12": "Mossy Gate", "": "Nowhere at all"})");

// Fills the labels with "old" texts that no expected result contains, so a label the step left
// alone can be told from one it wrote.
SaveSummary painted() {
    SaveSummary labels;
    labels.location = {"old place", "#ffffff"};
    labels.route = {"old route", "green"};
    labels.name = {"old name", "white"};
    labels.level = {"old level", "#ffffff"};
    return labels;
}

TEST(SaveSummary, ShowsPlaceRouteNameAndLevelOfTheSlot) {
    struct Case {
        std::string ini;
        SummaryLabel location, route, name, level;
    };
    // The room key is the Room text without its last seven characters: "12.000000" gives "12", and
    // "7.000000" gives "7", which the table lacks. The level shows at most the first four
    // characters of the Love text as written, so "20.000000" becomes "Lv:20.0" and " 1 " keeps its
    // spaces, although the route is chosen from its number.
    const std::vector<Case> cases = {
        {"[General]\nName=\"Moss\"\nLove=\"1.000000\"\nRoom=\"12.000000\"\n",
         {"Mossy Gate", "#ffffff"},
         {"Pacifist", "green"},
         {"Name:Moss", "white"},
         {"Lv:1.00", "#ffffff"}},
        {"[General]\r\nname=Ash\r\nLOVE=20.000000\r\nroom=\"7.000000\"\r\n",
         {"Location not found", "#ffffff"},
         {"Genocide or neutral", "orange"},
         {"Name:Ash", "white"},
         {"Lv:20.0", "#ffffff"}},
        // Seven characters or fewer leave the empty key.
        {"[General]\nName=\"\"\nLove=\" 1 \"\nRoom=\"1.00000\"\n",
         {"Nowhere at all", "#ffffff"},
         {"Pacifist", "green"},
         {"Name:", "white"},
         {"Lv: 1 ", "#ffffff"}},
        {"[Other]\nx=1\n[General]\nName=M\nLove=1e0\nRoom=\"\"\n",
         {"Nowhere at all", "#ffffff"},
         {"Pacifist", "green"},
         {"Name:M", "white"},
         {"Lv:1e0", "#ffffff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        LauncherFolder folder;
        write_text(folder.saves() / "A" / "mossgrove.ini", c.ini);
        SaveSummary labels = painted();
        summary_step(folder.paths(), rooms, "A", labels);
        EXPECT_EQ(labels.location.text, c.location.text);
        EXPECT_EQ(labels.route.text, c.route.text);
        EXPECT_EQ(labels.route.colour, c.route.colour);
        EXPECT_EQ(labels.name.text, c.name.text);
        EXPECT_EQ(labels.name.colour, c.name.colour);
        EXPECT_EQ(labels.level.text, c.level.text);
    }
}

TEST(SaveSummary, SlotWithoutGameSettingsShowsSaveEmptyAndKeepsColours) {
    LauncherFolder folder;
    std::filesystem::create_directories(folder.saves() / "A");
    SaveSummary labels = painted();
    // Orange differs from the green of painted(), so the check below would notice a step that set
    // the route back to green.
    labels.route.colour = "orange";
    summary_step(folder.paths(), rooms, "A", labels);
    EXPECT_EQ(labels.name.text, "Save Empty");
    EXPECT_EQ(labels.name.colour, "red");
    EXPECT_EQ(labels.route.text, "");
    EXPECT_EQ(labels.route.colour, "orange");
    EXPECT_EQ(labels.location.text, "");
    EXPECT_EQ(labels.level.text, "");

    // A slot that does not exist reads the same.
    labels = painted();
    summary_step(folder.paths(), rooms, "Save", labels);
    EXPECT_EQ(labels.name.text, "Save Empty");
}

TEST(SaveSummary, MalformedGameSettingsFailAndKeepWhatWasAlreadyShown) {
    // What the failing step leaves: the labels changed before it keep their new values.
    struct Case {
        std::string ini;
        std::string route, name, level, location;
    };
    const std::string old_route = "old route", old_name = "old name", old_level = "old level",
                      old_place = "old place";
    // Love is needed first, for the route, so a missing or unreadable Love changes no label. A
    // missing Name is noticed once the route is written, and a missing Room once name and level
    // are too. Keys match in any case, but "[general]" is not taken for "[General]". A repeated
    // key, or a key before any section, fails before a label is touched.
    const std::vector<Case> cases = {
        {"[General]\nName=M\nLove=\"lots\"\nRoom=\"12.000000\"\n", old_route, old_name, old_level,
         old_place},
        {"[General]\nName=M\nLove=\"1.0x\"\nRoom=\"12.000000\"\n", old_route, old_name, old_level,
         old_place},
        {"[General]\nName=M\nLove=\"\"\nRoom=\"12.000000\"\n", old_route, old_name, old_level,
         old_place},
        {"[general]\nName=M\nLove=1\nRoom=\"12.000000\"\n", old_route, old_name, old_level,
         old_place},
        {"[General]\nName=M\nRoom=\"12.000000\"\n", old_route, old_name, old_level, old_place},
        {"[General]\nLove=1\nRoom=\"12.000000\"\n", "Pacifist", old_name, old_level, old_place},
        {"[General]\nName=M\nLove=2\n", "Genocide or neutral", "Name:M", "Lv:2", old_place},
        {"Name=M\n[General]\nLove=1\n", old_route, old_name, old_level, old_place},
        {"[General]\nName=M\nName=N\nLove=1\nRoom=1\n", old_route, old_name, old_level, old_place},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        LauncherFolder folder;
        write_text(folder.saves() / "A" / "mossgrove.ini", c.ini);
        SaveSummary labels = painted();
        EXPECT_THROW(summary_step(folder.paths(), rooms, "A", labels), LauncherError);
        EXPECT_EQ(labels.route.text, c.route);
        EXPECT_EQ(labels.name.text, c.name);
        EXPECT_EQ(labels.level.text, c.level);
        EXPECT_EQ(labels.location.text, c.location);
    }
}

TEST(SaveSummary, RoomTableThatIsNotAnObjectFailsAtTheLocation) {
    LauncherFolder folder;
    write_text(folder.saves() / "A" / "mossgrove.ini",
               "[General]\nName=M\nLove=1.000000\nRoom=12.000000\n");
    SaveSummary labels = painted();
    // The table is an array, so the lookup itself fails; route, name and level have been written
    // by then.
    EXPECT_THROW(summary_step(folder.paths(), nlohmann::json::parse("[\"12\"]"), "A", labels),
                 LauncherError);
    EXPECT_EQ(labels.level.text, "Lv:1.00");
    EXPECT_EQ(labels.location.text, "old place");

    // Without a game settings file the table is never looked at.
    std::filesystem::create_directories(folder.saves() / "B");
    // An array again, yet no throw: a slot without settings is finished before the lookup.
    summary_step(folder.paths(), nlohmann::json::parse("[]"), "B", labels);
    EXPECT_EQ(labels.name.text, "Save Empty");
}

TEST(RoomTable, RefusesNestingNoRoomTableNeeds) {
    // 100 KB of brackets: a value nested 50,000 levels deep.
    const std::string deep_value = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        std::string json;
        bool accepted;
    };
    // Ordinary nesting passes: the second table is five levels deep, counting the outer object.
    // Excessive depth is refused inside a table as well as in a bare array.
    const std::vector<Case> cases = {
        {R"({"12": "Mossy Gate"})", true},
        {R"({"12": {"a": [[["x"]]]}})", true},
        {"{\"12\": " + deep_value + "}", false},
        {deep_value, false},
        {"{\"12\": " + std::string(50000, '{') + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 40));
        TempFolder folder;
        write_text(folder / "rooms.json", c.json);
        if (c.accepted) {
            EXPECT_NO_THROW(load_room_table(folder / "rooms.json"));
        } else {
            EXPECT_THROW(load_room_table(folder / "rooms.json"), LauncherError);
        }
    }
}

TEST(SaveSummary, PlaceThatIsNotTextShowsAsAShortText) {
    const std::string nested = std::string(60, '[') + "\"x\"" + std::string(60, ']');
    // Parsed directly and not through load_room_table, so that function's nesting limit plays no
    // part here.
    const RoomTable odd_rooms = nlohmann::json::parse(R"({"1": 12, "2": true, "3": null, "4": )" +
                                                      nested + R"(, "5": {"a": {"b": "c"}}})");
    struct Case {
        std::string room;
        std::string shown;
    };
    // Numbers, booleans and null appear in their JSON spelling, while an array or object shrinks
    // to its brackets around three dots, so 60 levels take no more room on the label than one.
    const std::vector<Case> cases = {
        {"1", "12"}, {"2", "true"}, {"3", "null"}, {"4", "[...]"}, {"5", "{...}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        LauncherFolder folder;
        // ".000000" is seven characters long, exactly what the step drops, so the key looked up is
        // c.room itself.
        write_text(folder.saves() / "A" / "mossgrove.ini",
                   "[General]\nName=M\nLove=1\nRoom=\"" + c.room + ".000000\"\n");
        SaveSummary labels = painted();
        summary_step(folder.paths(), odd_rooms, "A", labels);
        EXPECT_EQ(labels.location.text, c.shown);
    }
}

}  // namespace
}  // namespace mg::testing
