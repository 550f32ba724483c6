/*
 * These tests drive the launcher's main window against real folders and watch what its periodic
 * timer does: refill the drop-down lists, update the summary labels, report failures and sync a
 * new save into its slot. Each test prepares files on disk, calls start(), then lets the event
 * loop run until a condition holds or a span of time has passed. The number of timer firings and
 * the number of message boxes shown are the main measures. Files are changed between event loop
 * runs, so a tick sees a finished change and not half of one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "console_capture.hpp"
#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/error_guard.hpp"
#include "ui/main_window.hpp"
#include "wine_limits.hpp"

namespace mg::testing {
namespace {

using namespace std::chrono_literals;

// Adds the window, a tick count and short cuts to the two drop-down boxes to the launcher fixture.
// start() must come after a test has laid out its first folders, and before anything that uses the
// window or looks up its widgets.
class RefreshCycleTest : public LauncherUiTest {
  protected:
    // Builds the window and counts the cycle's timer firings from then on.
    void start() {
        window = open_main_window(app);
        auto* timer = find<QTimer>("timer_winmenu_tick");
        // A fatal assertion returns from the function it stands in, which is why start() returns
        // void.
        ASSERT_NE(timer, nullptr);
        QObject::connect(timer, &QTimer::timeout, [this] { ++timer_ticks; });
    }

    QComboBox* saves_box() const { return find<QComboBox>("combobox_winmenu_saveslist"); }
    QComboBox* versions_box() const { return find<QComboBox>("combobox_winmenu_versionslist"); }

    static QStringList items(const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) {
            list.push_back(box->itemText(i));
        }
        // Sorted, so that the comparisons do not depend on the order in which the box lists its
        // items.
        list.sort();
        return list;
    }

    void write_game_settings(const std::string& slot, const std::string& general) {
        write_text(folder.saves() / slot / "mossgrove.ini", "[General]\n" + general);
    }

    // An immediate refresh, as a command runs it.
    void refresh_at_once() {
        guarded(app, [this] { window->refresh(); })();
    }

    MainWindow* window = nullptr;
    int timer_ticks = 0;
};

TEST_F(RefreshCycleTest, DropDownListsFollowTheFoldersWithinOneTickAndKeepTheShownText) {
    std::filesystem::create_directories(folder.saves() / "A");
    std::filesystem::create_directories(folder.versions() / "B");
    write_text(folder.saves() / "not a slot.txt", "");
    start();
    // Just one entry is expected although the saves folder holds two: the plain file "not a
    // slot.txt" must not be listed.
    ASSERT_TRUE(wait_until([&] { return saves_box()->count() == 1; }));
    EXPECT_EQ(items(saves_box()), QStringList{"A"});
    EXPECT_EQ(items(versions_box()), QStringList{"B"});
    EXPECT_EQ(saves_box()->currentText(), "Save");
    EXPECT_EQ(versions_box()->currentText(), "Version");

    saves_box()->lineEdit()->setText("typ");
    // Index 0 is "B", the sole version so far. Its folder is removed below, so the box has to go
    // on showing a text that is no longer in its list.
    versions_box()->setCurrentIndex(0);
    std::filesystem::create_directories(folder.saves() / "C");
    std::filesystem::create_directories(folder.versions() / "D");
    std::filesystem::remove_all(folder.versions() / "B");
    // No events run between the changes above and this line, so the next tick counted is one that
    // came after all of them.
    const int seen = timer_ticks;
    ASSERT_TRUE(wait_until([&] { return timer_ticks >= seen + 1; }));
    EXPECT_EQ(items(saves_box()), (QStringList{"A", "C"}));
    EXPECT_EQ(items(versions_box()), QStringList{"D"});
    EXPECT_EQ(saves_box()->currentText(), "typ");
    // The cursor stays behind the three letters of "typ", so a refresh does not disturb someone
    // who is typing.
    EXPECT_EQ(saves_box()->lineEdit()->cursorPosition(), 3);
    EXPECT_EQ(versions_box()->currentText(), "B");
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(RefreshCycleTest, SummaryLabelsShowTheSlotTheSavesBoxNames) {
    // Slot A has quoted values and slot B bare ones; both forms must be read alike. The levels are
    // shown as four characters: 1.000000 becomes "1.00" and 20.000000 becomes "20.0".
    write_game_settings("A", "Name=\"Fernwhistle\"\nLove=\"1.000000\"\nRoom=\"12.000000\"\n");
    write_game_settings("B", "Name=Bramblejack\nLove=20.000000\nRoom=1234567\n");
    std::filesystem::create_directories(folder.saves() / "Empty");
    start();
    auto label = [&](const char* name) { return find<QLabel>(name); };
    auto colour = [&](const char* name) {
        return label(name)->palette().color(QPalette::WindowText);
    };

    // The order of the rows matters: "Empty" expects the orange that row "B" left on the route
    // label, so it has to follow "B".
    const struct {
        const char* slot;
        const char* location;
        const char* route;
        const char* route_colour;
        const char* name;
        const char* name_colour;
        const char* level;
    } cases[] = {
        {"A", "Sunken Library", "Pacifist", "green", "Name:Fernwhistle", "white", "Lv:1.00"},
        {"B", "Location not found", "Genocide or neutral", "orange", "Name:Bramblejack", "white",
         "Lv:20.0"},
        // An empty slot leaves the route's colour as it was.
        {"Empty", "", "", "orange", "Save Empty", "red", ""},
    };
    // The location expected for A is looked up in the app's own room table under "12", the whole
    // part of its Room value 12.000000.
    const std::string twelve = app.room_table.value("12", "");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.slot);
        saves_box()->lineEdit()->setText(row.slot);
        // The typed slot shows in the labels once a tick has passed, so the count is taken after
        // the text is set.
        const int seen = timer_ticks;
        ASSERT_TRUE(wait_until([&] { return timer_ticks >= seen + 1; }));
        const std::string location =
            std::string(row.slot) == "A" ? twelve : std::string(row.location);
        EXPECT_EQ(label("label_winmenu_save_save")->text().toStdString(), location);
        EXPECT_EQ(label("label_winmenu_route")->text(), row.route);
        EXPECT_EQ(colour("label_winmenu_route"), QColor(row.route_colour));
        EXPECT_EQ(label("label_winmenu_save_name")->text(), row.name);
        EXPECT_EQ(colour("label_winmenu_save_name"), QColor(row.name_colour));
        EXPECT_EQ(label("label_winmenu_save_lv")->text(), row.level);
    }
    // If the table had no entry "12", the lookup would give "" and an empty label would match it;
    // this rules that out.
    EXPECT_FALSE(twelve.empty());
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(RefreshCycleTest, FailingTickIsReportedOnceWhileTheCycleGoesOnRetrying) {
    // "Room" is missing: the summary fails after route, name and level were set.
    write_game_settings("Broken", "Name=Lumenkin\nLove=1.000000\n");
    // Nothing is typed into the saves box in this test; the marker in the live folder is what
    // names the slot.
    write_text(folder.live() / marker_file_name, "[Info]\nname = Broken\n");
    start();
    ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() == 1; }));
    EXPECT_EQ(boxes.boxes()[0].title, "An error has ocurred");
    EXPECT_EQ(find<QLabel>("label_winmenu_route")->text(), "Pacifist");
    EXPECT_EQ(find<QLabel>("label_winmenu_save_lv")->text(), "Lv:1.00");
    // Steps after the failure were skipped: the saves list was never filled.
    EXPECT_EQ(saves_box()->count(), 0);

    // The same failure on the following ticks is not shown again.
    run_events_for(1600ms);
    EXPECT_GE(timer_ticks, 2) << "the cycle stopped after a failing tick";
    EXPECT_TRUE(find<QTimer>("timer_winmenu_tick")->isActive());
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(saves_box()->count(), 0);

    // Mended on disk, the next tick of the same cycle goes through.
    write_game_settings("Broken", "Name=Lumenkin\nLove=1.000000\nRoom=3.000000\n");
    // The list stayed empty while ticks failed, so its first entry proves that a whole tick went
    // through.
    ASSERT_TRUE(wait_until([&] { return saves_box()->count() == 1; }));
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // Immediate refreshes while the cycle runs start no second cycle.
    refresh_at_once();
    refresh_at_once();
    // One cycle is expected to tick 3 to 5 times in the 3000 ms below. A cycle started twice would
    // double the pace and give 6 or more, which the upper bound catches.
    const int before = timer_ticks;
    run_events_for(3000ms);
    const int ticks = timer_ticks - before;
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 5) << "more than one cycle runs";

    // Broken again after ticks that went through: that is shown again.
    write_game_settings("Broken", "Name=Lumenkin\nLove=1.000000\n");
    ASSERT_TRUE(wait_until([&] { return boxes.boxes().size() == 2; }));
    run_events_for(1600ms);
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_TRUE(find<QTimer>("timer_winmenu_tick")->isActive());

    // A failure an immediate refresh met was shown by its command; the cycle does not repeat it.
    write_game_settings("Broken", "Name=Lumenkin\nLove=1.000000\nRoom=3.000000\n");
    // An empty last_tick_failure() tells that the mended file has been through a tick. Without
    // this wait the file could be broken again before the cycle had seen it whole, and the next
    // failure would count as the old one.
    ASSERT_TRUE(wait_until([&] { return window->last_tick_failure().empty(); }));
    write_game_settings("Broken", "Name=Lumenkin\nLove=1.000000\n");
    // No events run between breaking the file and this call, so the immediate refresh meets the
    // failure before any tick can. Its box is already counted on the next line.
    refresh_at_once();
    EXPECT_EQ(boxes.boxes().size(), 3u);
    run_events_for(1600ms);
    EXPECT_EQ(boxes.boxes().size(), 3u);
    EXPECT_TRUE(find<QTimer>("timer_winmenu_tick")->isActive());
}

TEST_F(RefreshCycleTest, NewSaveOpensThePopUpThatClosesTwoAndAHalfSecondsAfterTheSync) {
    write_text(folder.live() / marker_file_name, "[Info]\nname = A\n");
    write_text(folder.live() / "file0", "new progress");
    std::filesystem::create_directories(folder.saves() / "A");
    ConsoleCapture console;
    start();

    ASSERT_TRUE(wait_until([&] { return !open_windows("win_save").empty(); }));
    QWidget* popup = open_windows("win_save").front();
    // The sync runs as a job; the pop-up is open while it copies.
    ASSERT_TRUE(wait_until([&] { return !window->busy_with_a_job(); }));
    // The clock is read when the wait notices that the job is over, which may be a little after
    // the sync itself. The check on open_for therefore asks for 2300 ms, 200 ms less than the two
    // and a half seconds.
    const auto synced_at = std::chrono::steady_clock::now();
    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "new progress");
    EXPECT_NE(console.text().find("sauvegarde dans LOCAL MOSSGROVE (A)"), std::string::npos);

    EXPECT_EQ(popup->windowTitle(), "save");
    // The pop-up's left edge is at 1320, so its right edge meets 1920; it reaches from 864 down to
    // 1014.
    EXPECT_EQ(popup->geometry(), QRect(1920 - 600, 864, 600, 150));
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(popup->parentWidget(), app.ui_root.data());
    auto* frame = popup->findChild<QWidget*>("frame_save");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(575, 125));
    // The middle of a 600 by 150 window is (300, 75). The frame's odd size, 575 by 125, cannot be
    // centred on whole pixels: placed at x 12, its QRect centre is 299, hence the tolerance of 1.
    EXPECT_NEAR(frame->geometry().center().x(), 300, 1);
    EXPECT_NEAR(frame->geometry().center().y(), 75, 1);
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor("black"));
    auto* label = popup->findChild<QLabel*>("label_save");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "* Saving...");
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor("white"));
    EXPECT_EQ(label->x(), 15);
    EXPECT_NEAR(label->y() + label->height() / 2.0, 35, 1);

    // The pop-up may be hidden or deleted when it closes. QPointer turns null on deletion, where
    // the plain pointer would dangle.
    QPointer<QWidget> watched = popup;
    ASSERT_TRUE(wait_until([&] { return watched.isNull() || !watched->isVisible(); }, 5s));
    const auto open_for = std::chrono::steady_clock::now() - synced_at;
    EXPECT_GE(open_for, 2300ms);
    EXPECT_TRUE(open_windows("win_save").empty());
    EXPECT_EQ(boxes.boxes().size(), 0u);
}

TEST_F(RefreshCycleTest, FailedSyncClosesThePopUpAndIsRetriedUntilTheSaveReachesItsSlot) {
    if (const std::string why = testing::hidden_window_wait_unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The name ".." would lead out of the saves folder, and the sync is expected to fail on it
    // with an error box.
    write_text(folder.live() / marker_file_name, "[Info]\nname = ..\n");
    write_text(folder.live() / "file0", "progress");
    std::filesystem::create_directories(folder.saves() / "A");
    start();
    ASSERT_TRUE(wait_until([&] { return !boxes.boxes().empty(); }));
    EXPECT_EQ(boxes.boxes()[0].title, "An error has ocurred");
    // This is longer than the two and a half seconds a pop-up stays after a sync that worked, and
    // covers several ticks, which must retry without showing a second box.
    run_events_for(3000ms);
    EXPECT_TRUE(open_windows("win_save").empty()) << "the pop-up stays after a failed sync";
    EXPECT_TRUE(find<QTimer>("timer_winmenu_tick")->isActive());
    EXPECT_GE(timer_ticks, 3);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // The game has not saved again, yet the save that failed to sync still reaches its slot.
    write_text(folder.live() / marker_file_name, "[Info]\nname = A\n");
    // Only the marker was rewritten; "file0" is untouched since before start(). Its arrival in
    // slot A therefore comes from a retry.
    ASSERT_TRUE(
        wait_until([&] { return std::filesystem::exists(folder.saves() / "A" / "file0"); }));
    EXPECT_EQ(read_text(folder.saves() / "A" / "file0"), "progress");
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

}  // namespace
}  // namespace mg::testing
