/*
 * Checks the main window as it stands right after building: geometry, fonts, colours, first texts,
 * and what is left when building stops halfway. Each test puts the application object or the
 * launcher folder into the state it needs and then calls open_main_window, which reads the version
 * text, the live marker and the icon while it builds. Expected positions follow from an 800 x 500
 * window on a 1920 x 1080 screen. The failure tests call it through guarded, which reports the
 * error in a message box.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "launcher_ui_fixture.hpp"
#include "slots/marker.hpp"
#include "ui/error_guard.hpp"
#include "ui/main_window.hpp"

namespace mg::testing {
namespace {

using std::chrono::milliseconds;

// Opens no window in set-up, because some tests must first change the version text, the marker or
// the icon.
class MainWindowLayoutTest : public LauncherUiTest {};

// The centre of `widget` in the coordinates of `ancestor`.
QPointF centre_in(const QWidget* widget, const QWidget* ancestor) {
    const QPoint top_left = widget->mapTo(ancestor, QPoint(0, 0));
    // Dividing by 2.0 keeps half pixels: a height of 325 gives 162.5, not 162.
    return {top_left.x() + widget->width() / 2.0, top_left.y() + widget->height() / 2.0};
}

void expect_near(QPointF actual, QPointF wanted, const char* what) {
    // Widgets sit on whole pixels while fractions do not. The Backups button should be centred at
    // 0.75 * 325 = 243.75, but with its top at 229 and a height of 29 its centre is 243.5.
    EXPECT_NEAR(actual.x(), wanted.x(), 1.5) << what;
    EXPECT_NEAR(actual.y(), wanted.y(), 1.5) << what;
}

TEST_F(MainWindowLayoutTest, WindowReplacesTheSplashAndSitsInTheMiddleOfTheScreen) {
    QPointer<QWidget> splash = new QWidget(app.ui_root, Qt::Window);
    app.splash_window = splash;
    open_main_window(app);
    // A QPointer turns null when its widget is destroyed, so this shows that the splash is gone
    // and not merely hidden.
    EXPECT_TRUE(splash.isNull());

    auto* window = find<QWidget>("win_menu");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mossgrove Launcher");
    // The screen's centre less half the window's size puts the top left corner at (560, 290).
    EXPECT_EQ(window->geometry(), QRect(960 - 400, 540 - 250, 800, 500));
    // Equal minimum and maximum sizes keep the user from resizing the window, so the fractions
    // need to work for one size only.
    EXPECT_EQ(window->minimumSize(), QSize(800, 500));
    EXPECT_EQ(window->maximumSize(), QSize(800, 500));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor("#000000"));
    EXPECT_EQ(window->parentWidget(), app.ui_root.data());
}

TEST_F(MainWindowLayoutTest, WidgetsSitWhereTheirFractionsPlaceThem) {
    open_main_window(app);
    QApplication::processEvents();
    auto* window = find<QWidget>("win_menu");
    ASSERT_NE(window, nullptr);

    auto* versions = find<QWidget>("frame_winmenu_versions");
    auto* saves = find<QWidget>("frame_winmenu_saves");
    ASSERT_TRUE(versions && saves);
    // 0.4 of the window's 800 and 0.65 of its 500 pixels.
    EXPECT_EQ(versions->size(), QSize(320, 325));
    EXPECT_EQ(saves->size(), QSize(320, 325));
    expect_near(centre_in(versions, window), {200, 250}, "versions panel");
    expect_near(centre_in(saves, window), {600, 250}, "saves panel");
    EXPECT_EQ(versions->palette().color(QPalette::Window), QColor("#FFFFFF"));
    auto* inner = find<QWidget>("frame_winmenu_versions_inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NEAR(inner->width(), 0.96 * 320, 1);
    EXPECT_NEAR(inner->height(), 0.96 * 325, 1);
    expect_near(centre_in(inner, versions), {160, 162.5}, "versions inner frame");
    EXPECT_EQ(inner->palette().color(QPalette::Window), QColor("#000000"));

    const struct {
        const char* name;
        QWidget* panel;
        double relx;
        const char* picture;
        double rely = 0.9;
    } buttons[] = {
        {"button_winmenu_deleteversion", versions, 0.15, "picture_delete_0"},
        {"button_winmenu_renameversion", versions, 0.38, "picture_rename_0"},
        {"button_winmenu_newversion", versions, 0.62, "picture_new_0"},
        {"button_winmenu_deletesave", saves, 0.15, "picture_erase_0"},
        {"button_winmenu_renamesave", saves, 0.38, "picture_rename_0"},
        {"button_winmenu_newsave", saves, 0.62, "picture_new_0"},
        {"button_winmenu_save", saves, 0.85, "picture_save_0"},
        {"button_winmenu_backups", saves, 0.5, "picture_backups_0", 0.75},
        {"button_winmenu_cloud", saves, 0.85, "picture_cloud_0", 0.75},
        {"button_winmenu_start", window, 0.5, "picture_run_0"},
    };
    // relx and rely are fractions of the button's own panel and place its centre. For
    // button_winmenu_deletesave that is 0.15 * 320 = 48 and 0.9 * 325 = 292.5; rows without a rely
    // use 0.9.
    for (const auto& row : buttons) {
        auto* button = find<QPushButton>(row.name);
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(button->parentWidget(), row.panel) << row.name;
        expect_near(centre_in(button, row.panel),
                    {row.relx * row.panel->width(), row.rely * row.panel->height()}, row.name);
        EXPECT_EQ(button->property("picture").toString(), row.picture) << row.name;
        EXPECT_EQ(button->iconSize(), QSize(60, 25)) << row.name;
        EXPECT_TRUE(button->text().isEmpty()) << row.name;
    }

    // Packed widgets: stacked from the top of their parent, centred horizontally.
    auto* title = find<QLabel>("label_winmenu_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Mossgrove Launcher");
    EXPECT_EQ(title->y(), 0);
    EXPECT_NEAR(centre_in(title, window).x(), 400, 1);
    EXPECT_EQ(title->font().pointSize(), 50);
    EXPECT_EQ(title->font().family(), "System");

    auto* versions_label = find<QLabel>("label_winmenu_versions");
    auto* versions_box = find<QComboBox>("combobox_winmenu_versionslist");
    ASSERT_TRUE(versions_label && versions_box);
    EXPECT_EQ(versions_label->y(), 10);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first free row and 20
    // is the gap.
    EXPECT_EQ(versions_box->y(), versions_label->geometry().bottom() + 1 + 20);
    EXPECT_NEAR(centre_in(versions_box, versions).x(), 160, 1);
    EXPECT_EQ(versions_label->font().pointSize(), 18);
    EXPECT_TRUE(versions_box->isEditable());
    EXPECT_EQ(versions_box->currentText(), "Version");

    const char* summary[] = {"label_winmenu_save_save", "label_winmenu_route",
                             "label_winmenu_save_name", "label_winmenu_save_lv"};
    auto* saves_box = find<QComboBox>("combobox_winmenu_saveslist");
    ASSERT_NE(saves_box, nullptr);
    int below = saves_box->geometry().bottom() + 1 + 10;
    for (const char* name : summary) {
        auto* label = find<QLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->parentWidget(), saves) << name;
        EXPECT_EQ(label->y(), below) << name;
        // The next label must start on the first row below this one, without a gap. After the
        // loop, `below` marks the end of the whole summary.
        below = label->geometry().bottom() + 1;
        EXPECT_EQ(label->font().pointSize(), 15) << name;
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor("black")) << name;
    }

    // The Backups button sits in the free space between the summary and the slot buttons.
    auto* backups = find<QPushButton>("button_winmenu_backups");
    // The 60 x 25 icon has 2 pixels around it on each side. The centre at 0.5 * 320 = 160 less
    // half of 64 gives x = 128.
    EXPECT_EQ(backups->geometry(), QRect(128, 229, 64, 29));
    EXPECT_LT(below, backups->y());
    EXPECT_LT(backups->geometry().bottom(), find<QPushButton>("button_winmenu_save")->y());
    // The Cloud button beside it, over the Save button, inside the inner frame.
    auto* cloud = find<QPushButton>("button_winmenu_cloud");
    EXPECT_EQ(cloud->geometry(), QRect(240, 229, 64, 29));
    EXPECT_LT(backups->geometry().right(), cloud->x());
    // `inner` lies in the versions panel and the button in the saves panel. Their coordinates can
    // be compared because both panels are 320 x 325.
    EXPECT_LT(cloud->geometry().right(), inner->geometry().right());

    auto* version = find<QLabel>("label_version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "v1.2");
    const QRect box = version->geometry();
    // The label is held by its right edge, at 0.95 * 800 = 760, and by its middle height, at 0.95
    // * 500 = 475.
    EXPECT_NEAR(box.right() + 1, 760, 1);
    EXPECT_NEAR(box.top() + box.height() / 2.0, 475, 1);
}

TEST_F(MainWindowLayoutTest, VersionLabelShowsTheVersionTextAsTheUpdateCheckLeftIt) {
    app.version = "v1.2 Not updated";
    open_main_window(app);
    QApplication::processEvents();
    auto* version = find<QLabel>("label_version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "v1.2 Not updated");
    // The right edge stays put for the longer text, so the label grows to the left.
    EXPECT_NEAR(version->geometry().right() + 1, 760, 1);
}

TEST_F(MainWindowLayoutTest, SavesBoxStartsOnTheSlotLoadedInTheGame) {
    const struct {
        const char* marker;  // nullptr: no marker in the live save folder
        const char* shown;
    } cases[] = {{nullptr, "Save"}, {"[Info]\nname = Morning\n", "Morning"}};
    // The row without a marker has to come first, because the marker written for the second row
    // stays in the live folder.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.shown);
        if (row.marker != nullptr) {
            write_text(folder.live() / marker_file_name, row.marker);
        }
        open_main_window(app);
        auto* box = find<QComboBox>("combobox_winmenu_saveslist");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), row.shown);
        // Without this the next round would have two windows of the same name, and find could
        // return the old one.
        delete find<QWidget>("win_menu");
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainWindowLayoutTest, UnreadableLiveMarkerStopsBuildingAfterTheSavesBox) {
    // The name stands outside an [Info] section, which makes the marker unreadable.
    write_text(folder.live() / marker_file_name, "name = nobody\n");
    guarded(app, [this] { open_main_window(app); })();
    ASSERT_TRUE(wait_until([&] { return !boxes.boxes().empty(); }));
    EXPECT_EQ(boxes.boxes()[0].title, "An error has ocurred");

    auto* window = find<QWidget>("win_menu");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(find<QComboBox>("combobox_winmenu_saveslist"), nullptr);
    // These widgets are built after the saves box, so the error must keep them from existing at
    // all.
    for (const char* never : {"button_winmenu_deletesave", "button_winmenu_save",
                              "label_winmenu_save_save", "button_winmenu_start", "label_version"}) {
        EXPECT_EQ(find<QWidget>(never), nullptr) << never;
    }
    EXPECT_EQ(find<QTimer>("timer_winmenu_tick"), nullptr);
}

TEST_F(MainWindowLayoutTest, MissingIconLeavesAnEmptyWindowAfterTheErrorReport) {
    std::filesystem::remove(folder.paths().launcher_folder / "icon.ico");
    guarded(app, [this] { open_main_window(app); })();
    ASSERT_TRUE(wait_until([&] { return !boxes.boxes().empty(); }));
    EXPECT_EQ(boxes.boxes()[0].title, "An error has ocurred");
    auto* window = find<QWidget>("win_menu");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // findChildren searches all levels, so an empty list means that the icon is loaded before the
    // first widget is made.
    EXPECT_TRUE(window->findChildren<QWidget*>().isEmpty());
}

}  // namespace
}  // namespace mg::testing
