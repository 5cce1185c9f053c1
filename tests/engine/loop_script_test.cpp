/*
 * Checks that script text becomes a frame-ordered list of input events and that a scripted source
 * hands those events out when polled. Most cases parse a literal script and have expectEntries
 * compare the result with a table. The rest look at the errors of a rejected script, the bounds on
 * events and errors, loading from disk, and delivery by frame. The cases share no state: each
 * builds its own script or source.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "loop/InputScript.h"
#include "loop/ScriptedInputSource.h"

using namespace cocos2d;

namespace {

// One entry flattened to what the tables compare. Events without a point, such as Back, are listed
// with 0, 0, so their coordinates are checked to stay zero.
struct Expected {
    unsigned long frame;
    InputEventType type;
    float x, y;
};

void expectEntries(const InputScript& script, const std::vector<Expected>& expected)
{
    // A failed ASSERT returns from this helper only, which keeps the loop below from indexing past
    // the shorter list; the calling test goes on.
    ASSERT_EQ(script.entries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const InputScript::Entry& e = script.entries()[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(e.frame, expected[i].frame);
        EXPECT_EQ(e.event.type, expected[i].type);
        EXPECT_FLOAT_EQ(e.event.x, expected[i].x);
        EXPECT_FLOAT_EQ(e.event.y, expected[i].y);
    }
}

} // namespace

TEST(LoopScript, ParsesEveryKindOfLine)
{
    struct Case {
        const char* line;
        std::vector<Expected> events;
    };
    using T = InputEventType;
    // A tap is two entries, a begin on the line's frame and an end on the next, so "3 tap" gives
    // frames 3 and 4. Blanks, tabs, trailing comments and the carriage return of a CRLF line are
    // dropped; a line with nothing left still parses and gives no entry.
    const Case cases[] = {
        {"5 down 10 20", {{5, T::TouchBegin, 10, 20}}},
        {"5 move 10.5 -2", {{5, T::TouchMove, 10.5f, -2}}},
        {"7 up 0 0", {{7, T::TouchEnd, 0, 0}}},
        {"3 tap 100 200", {{3, T::TouchBegin, 100, 200}, {4, T::TouchEnd, 100, 200}}},
        {"1 back", {{1, T::Back, 0, 0}}},
        {"1 menu", {{1, T::Menu, 0, 0}}},
        {"2 resign", {{2, T::ResignActive, 0, 0}}},
        {"2 active", {{2, T::BecomeActive, 0, 0}}},
        {"2 background", {{2, T::EnterBackground, 0, 0}}},
        {"2 foreground", {{2, T::EnterForeground, 0, 0}}},
        {"2 memory", {{2, T::MemoryWarning, 0, 0}}},
        {"9 quit", {{9, T::Quit, 0, 0}}},
        {"  12\ttap 1 2   # comment after the event", {{12, T::TouchBegin, 1, 2}, {13, T::TouchEnd, 1, 2}}},
        {"# only a comment", {}},
        {"", {}},
        {"4 back\r", {{4, T::Back, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        ASSERT_TRUE(script.parse(c.line)) << script.errorText();
        expectEntries(script, c.events);
    }
}

TEST(LoopScript, DragExpandsToDownMovesAndUp)
{
    using T = InputEventType;
    InputScript script;
    // The 4 is the number of moves, one per frame after the down: move i falls on frame 10 + i at
    // i/4 of the way, so move 1 is at 25, 12.5. The last move already reaches the end point, and
    // the up takes a frame of its own, 10 + 4 + 1 = 15.
    ASSERT_TRUE(script.parse("10 drag 0 0 100 50 4\n"));
    expectEntries(script,
                  {
                      {10, T::TouchBegin, 0, 0},
                      {11, T::TouchMove, 25, 12.5f},
                      {12, T::TouchMove, 50, 25},
                      {13, T::TouchMove, 75, 37.5f},
                      {14, T::TouchMove, 100, 50},
                      {15, T::TouchEnd, 100, 50},
                  });
}

TEST(LoopScript, EventsAreOrderedByFrameKeepingLineOrderWithinAFrame)
{
    using T = InputEventType;
    InputScript script;
    // Frame 11 collects three entries from three lines: the end of the first tap, the begin of the
    // second and the menu. They must keep line order, so ordering by frame has to be stable.
    ASSERT_TRUE(script.parse("20 back\n"
                             "10 tap 1 1\n"
                             "11 tap 2 2\n"
                             "11 menu\n"));
    expectEntries(script,
                  {
                      {10, T::TouchBegin, 1, 1},
                      {11, T::TouchEnd, 1, 1},
                      {11, T::TouchBegin, 2, 2},
                      {11, T::Menu, 0, 0},
                      {12, T::TouchEnd, 2, 2},
                      {20, T::Back, 0, 0},
                  });
    // The highest frame of the entries, here from the first line, not the frame of the last line.
    EXPECT_EQ(script.lastFrame(), 20u);
}

TEST(LoopScript, ReportsEveryBadLineWithItsNumberAndKeepsNothing)
{
    InputScript script;
    const char* text = "1 tap 10 10\n"           // 1 ok
                       "tap 10 10\n"             // 2 no frame
                       "0 back\n"                // 3 frame 0
                       "4 jump\n"                // 4 unknown
                       "5 tap 10\n"              // 5 too few
                       "6 back 1\n"              // 6 too many
                       "7 move x 3\n"            // 7 not a number
                       "8 drag 0 0 1 1 0\n"      // 8 zero-length drag
                       "9 drag 0 0 1 1 2.5\n"    // 9 fractional
                       "10\n"                    // 10 no event
                       "-3 back\n"               // 11 negative frame
                       "12 tap nan 1\n"          // 12 not finite
                       "13 tap 1e39 1\n"         // 13 finite, but no float holds it
                       "14 drag 0 0 1 1 3601\n"; // 14 longer than a minute
    EXPECT_FALSE(script.parse(text, "demo.txt"));
    // The valid first line is dropped as well: one bad line leaves the script without entries, so
    // a half-read script cannot be played.
    EXPECT_TRUE(script.entries().empty());
    const std::vector<std::string>& errors = script.errors();
    ASSERT_EQ(errors.size(), 13u) << script.errorText();
    for (size_t i = 0; i < errors.size(); ++i) {
        std::string prefix = "demo.txt:" + std::to_string(i + 2) + ": ";
        EXPECT_EQ(errors[i].rfind(prefix, 0), 0u) << errors[i];
    }
    EXPECT_NE(errors[2].find("jump"), std::string::npos);
}

TEST(LoopScript, WhatAScriptSchedulesIsBounded)
{
    // A back and 27 drags of a minute are 97255 events; the 28th drag would pass 100000.
    std::string text = "1 back\n";
    for (int i = 0; i < 30; ++i) text += std::to_string(i * 4000 + 2) + " drag 0 0 1 1 3600\n";
    InputScript script;
    EXPECT_FALSE(script.parse(text, "long.txt"));
    ASSERT_EQ(script.errors().size(), 1u) << script.errorText();
    EXPECT_EQ(script.errors()[0].rfind("long.txt:29: the script schedules more than 100000 events", 0), 0u)
        << script.errors()[0];

    std::string bad;
    for (int i = 0; i < 500; ++i) bad += "x\n";
    EXPECT_FALSE(script.parse(bad, "bad.txt"));
    // 100 of the 500 errors are listed and a closing note makes 101. The error of the parse before
    // is gone, or there would be one more.
    ASSERT_EQ(script.errors().size(), 101u);
    EXPECT_EQ(script.errors().back(), "bad.txt:101: too many errors; the rest is not read");

    // Cuts the text just before the 28th drag, which starts on frame 27 * 4000 + 2 = 108002, so
    // what is left stays under the bound.
    text.resize(text.find("108002 drag"));
    EXPECT_TRUE(script.parse(text, "long.txt")) << script.errorText();
}

TEST(LoopScript, LoadsFromAFileAndRefusesMissingOnes)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("loop_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "s.txt").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script is loaded from it.
    std::ofstream(path) << "3 back\n";

    InputScript script;
    EXPECT_TRUE(script.loadFile(path));
    EXPECT_EQ(script.entries().size(), 1u);

    EXPECT_FALSE(script.loadFile((dir / "missing.txt").string()));
    EXPECT_NE(script.errorText().find("missing.txt"), std::string::npos);
    EXPECT_FALSE(script.loadFile(dir.string())); // a folder is not a script
    std::filesystem::remove_all(dir);
}

TEST(LoopScript, ScriptedSourceDeliversOnTheFrameAndLateEventsNextPoll)
{
    InputScript script;
    ASSERT_TRUE(script.parse("2 tap 5 6\n4 back\n"));
    ScriptedInputSource source;
    source.addScript(script);

    std::vector<InputEvent> out;
    source.poll(1, out);
    EXPECT_TRUE(out.empty());
    source.poll(2, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::TouchBegin);
    EXPECT_FLOAT_EQ(out[0].x, 5);
    EXPECT_FLOAT_EQ(out[0].y, 6);

    out.clear();
    source.push(1, InputEvent {InputEventType::Menu}); // already past: next poll
    // The menu was due on frame 1, before the tap's end on frame 3, so it comes out first. The
    // back on frame 4 is then all that is pending.
    source.poll(3, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::Menu);
    EXPECT_EQ(out[1].type, InputEventType::TouchEnd);
    EXPECT_EQ(source.pendingCount(), 1u);
}

TEST(LoopScript, PointMapperAppliesToTouchesOnly)
{
    ScriptedInputSource source([](float& x, float& y) {
        x *= 2;
        y += 1;
    });
    source.pushTap(1, 10, 10);
    source.push(1, InputEvent {InputEventType::Back});
    std::vector<InputEvent> out;
    // The tap's end is due on frame 2, so this poll gives two events: the begin, mapped to 10 * 2
    // = 20 and 10 + 1 = 11, and the back.
    source.poll(1, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].x, 20);
    EXPECT_FLOAT_EQ(out[0].y, 11);
    EXPECT_FLOAT_EQ(out[1].x, 0);
}
