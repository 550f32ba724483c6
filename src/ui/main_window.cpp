/*
 * Builds the main window and wires its buttons. build() sets the icon, title and geometry, then
 * adds the versions panel, the saves panel, the Run button and the version label, and starts the
 * refresh timer last. The panels stack their labels and boxes with a Packer and set their buttons
 * at fractions of the panel with place(). Button presses go through guarded(), those of the slot
 * buttons also through a check that no job is running. Callbacks given to dialogs hold the window
 * by QPointer, since a dialog may still call back after the window is gone.
 */
#include "ui/main_window.hpp"

#include <QIcon>
#include <QImageReader>
#include <QPointer>

#include "app/user_texts.hpp"
#include "builds/version_store.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "slots/marker.hpp"
#include "slots/slot_store.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_app.hpp"
#include "ui/pictures.hpp"
#include "ui/placement.hpp"

namespace mg {
namespace {

// In pixels; build() both centres the window with these and fixes its size to them, so the
// fractions used for placing always work on 800 x 500.
constexpr int menu_width = 800;
constexpr int menu_height = 500;

// Goes through QImageReader because a QIcon made straight from a path reports nothing when the
// file is missing or unreadable; the reader gives a null image and a reason to throw with.
QIcon load_window_icon(const LauncherApp& app) {
    const auto file = app.paths.launcher_folder / "icon.ico";
    QImageReader reader(QString::fromStdString(file.string()));
    const QImage image = reader.read();
    if (image.isNull()) {
        throw LauncherError(ErrorKind::file_not_found,
                            "cannot open window icon '" + file.string() +
                                "': " + reader.errorString().toStdString());
    }
    return QIcon(QPixmap::fromImage(image));
}

// The black background matches the window and the inner frame of a panel, so the label does not
// stand out as a box.
QLabel* make_label(QWidget* parent, const QString& name, const QString& text, int point_size,
                   const QColor& foreground) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(QFont("System", point_size));
    paint(label, Qt::black, foreground);
    return label;
}

// A picture button of the main window; its property "picture" names the picture it shows.
QPushButton* make_button(QWidget* parent, const QString& name, const QPixmap& picture,
                         const char* picture_name) {
    QPushButton* button = make_picture_button(parent, name, picture);
    button->setProperty("picture", picture_name);
    return button;
}

QComboBox* make_box(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Editable, so the text may be a name that is not in the list; NoInsert keeps Enter from
    // adding such a text to the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFont(QFont("System"));
    // A stable width, so the box does not jump when its list changes.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

// The white panel with its black inner frame, holding a title label and a box.
QWidget* make_panel(QWidget* window, const QString& role, double relx) {
    QWidget* panel = make_frame(window, "frame_winmenu_" + role, QColor("#FFFFFF"));
    // The default anchor is the centre, so relx is the middle of the panel: 0.25 and 0.75 with a
    // width of 0.4 cover 0.05 to 0.45 and 0.55 to 0.95 of the window, each 320 x 325 pixels.
    place(panel, {.relx = relx, .rely = 0.5, .relwidth = 0.4, .relheight = 0.65});
    QWidget* inner = make_frame(panel, "frame_winmenu_" + role + "_inner", QColor("#000000"));
    // The remaining 4 percent shows as the white border, about 6 pixels a side. The outer panel is
    // returned, so labels and buttons become later siblings of this frame and are drawn above it;
    // made after them, it would cover them.
    place(inner, {.relwidth = 0.96, .relheight = 0.96});
    return panel;
}

void place_button(QPushButton* button, double relx) {
    // The fraction is of the button's own parent: in a panel 325 high the centre is at y 293, in
    // the window at y 450.
    place(button, {.relx = relx, .rely = 0.9});
}

// The window is shown however far building got, so that its close button can end the launcher.
struct ShowWhenDone {
    // The destructor runs on a normal return and also while an exception leaves the scope, which a
    // plain show() after build() would not.
    QWidget* window;
    ~ShowWhenDone() { window->show(); }
};

}  // namespace

// Work that can fail is left to build(): a throw from here would destroy the window, and nothing
// would be left to show.
MainWindow::MainWindow(LauncherApp& app) : QuitOnCloseWindow(app) {
    setObjectName("win_menu");
}

void MainWindow::build() {
    // The icon is loaded first, so a failure here leaves the window without title, fixed size or
    // widgets, and both box pointers null.
    setWindowIcon(load_window_icon(app_));
    setWindowTitle("Mossgrove Launcher");
    // Half the window is taken from the middle of the screen: on 1920 x 1080 the corner lands at
    // 960 - 400 = 560 and 540 - 250 = 290.
    setGeometry(app_.screen_width / 2 - menu_width / 2, app_.screen_height / 2 - menu_height / 2,
                menu_width, menu_height);
    setFixedSize(menu_width, menu_height);
    paint(this, QColor("#000000"), Qt::white);
    build_widgets();
    // Last, so that the cycle starts only when all widgets exist; a throw above leaves no timer
    // behind.
    start_refresh_cycle();
}

void MainWindow::build_versions_panel() {
    const ButtonPictures& pictures = app_.pictures;
    QWidget* panel = make_panel(this, "versions", 0.25);
    // The packer may go out of scope at the end of the method, as the layout it makes belongs to
    // the panel. The buttons stay out of that layout and are placed by fraction.
    Packer packer(panel);
    packer.top(make_label(panel, "label_winmenu_versions", "Versions", 18, Qt::white), 10, 10);
    combobox_winmenu_versionslist_ = make_box(panel, "combobox_winmenu_versionslist");
    // This is ordinary text, not a placeholder: versions_box_text() returns "Version" until
    // something else is chosen or typed.
    combobox_winmenu_versionslist_->setEditText("Version");
    packer.top(combobox_winmenu_versionslist_, 10, 10);

    auto* remove = make_button(panel, "button_winmenu_deleteversion", pictures.picture_delete_0,
                               "picture_delete_0");
    // Buttons are 64 pixels wide (picture 60 plus 4). In a panel of 320 the centres 0.15, 0.38 and
    // 0.62 fall on 48, 122 and 198, which leaves about 10 pixels between neighbours.
    place_button(remove, 0.15);
    // The window is the context object of the connection, so Qt drops the connection with the
    // window and the captured `this` is not used after that.
    connect(remove, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { delete_version_command(); }));
    auto* rename = make_button(panel, "button_winmenu_renameversion", pictures.picture_rename_0,
                               "picture_rename_0");
    place_button(rename, 0.38);
    connect(rename, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { open_rename_version_dialog(); }));
    auto* add =
        make_button(panel, "button_winmenu_newversion", pictures.picture_new_0, "picture_new_0");
    place_button(add, 0.62);
    connect(add, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { open_new_version_dialog(); }));
}

// A live marker that cannot be read stops the building right after the saves box. The slot
// buttons ignore a press while a load or sync runs: it may be copying from or into the slot.
void MainWindow::build_saves_panel() {
    const ButtonPictures& pictures = app_.pictures;
    // Checks at the moment of the press, not when the button is built. The handlers below copy
    // this lambda, because the local one is gone by the time a button is pressed.
    auto unless_busy = [this](void (MainWindow::*command)()) {
        if (!busy_with_a_job()) {
            (this->*command)();
        }
    };
    QWidget* panel = make_panel(this, "saves", 0.75);
    Packer packer(panel);
    packer.top(make_label(panel, "label_winmenu_saves", "Saves", 18, Qt::white), 10, 10);
    combobox_winmenu_saveslist_ = make_box(panel, "combobox_winmenu_saveslist");
    packer.top(combobox_winmenu_saveslist_, 10, 10);
    // The box starts on the slot that is loaded in the game's save folder.
    const auto loaded = live_marker_name(app_.paths);
    // Without a marker name the box reads "Save", which saves_box_text() then returns like any
    // typed name.
    combobox_winmenu_saveslist_->setEditText(QString::fromStdString(loaded.value_or("Save")));

    auto* erase = make_button(panel, "button_winmenu_deletesave", pictures.picture_erase_0,
                              "picture_erase_0");
    place_button(erase, 0.15);
    connect(erase, &QPushButton::clicked, this,
            guarded(app_, [unless_busy](bool) { unless_busy(&MainWindow::delete_save_command); }));
    auto* rename = make_button(panel, "button_winmenu_renamesave", pictures.picture_rename_0,
                               "picture_rename_0");
    place_button(rename, 0.38);
    connect(rename, &QPushButton::clicked, this, guarded(app_, [unless_busy](bool) {
                unless_busy(&MainWindow::open_rename_save_dialog);
            }));
    auto* add =
        make_button(panel, "button_winmenu_newsave", pictures.picture_new_0, "picture_new_0");
    place_button(add, 0.62);
    connect(add, &QPushButton::clicked, this,
            guarded(app_, [unless_busy](bool) { unless_busy(&MainWindow::open_new_save_dialog); }));
    auto* save =
        make_button(panel, "button_winmenu_save", pictures.picture_save_0, "picture_save_0");
    // Fourth in the row: the centre is at 272 and the right edge at 304, still inside the inner
    // frame, which ends near 313.
    place_button(save, 0.85);
    connect(save, &QPushButton::clicked, this,
            guarded(app_, [unless_busy](bool) { unless_busy(&MainWindow::save_command); }));

    // The four summary labels start empty and are packed without padding, so they stand as one
    // block under the box.
    const QColor summary_colour("#ffffff");
    label_winmenu_save_save_ = make_label(panel, "label_winmenu_save_save", "", 15, summary_colour);
    packer.top(label_winmenu_save_save_);
    label_winmenu_route_ = make_label(panel, "label_winmenu_route", "", 15, summary_colour);
    packer.top(label_winmenu_route_);
    label_winmenu_save_name_ = make_label(panel, "label_winmenu_save_name", "", 15, summary_colour);
    packer.top(label_winmenu_save_name_);
    label_winmenu_save_lv_ = make_label(panel, "label_winmenu_save_lv", "", 15, summary_colour);
    packer.top(label_winmenu_save_lv_);

    // In the free space between the summary and the row of slot buttons.
    auto* backups = make_button(panel, "button_winmenu_backups", pictures.picture_backups_0,
                                "picture_backups_0");
    // The centre is at y 244 and the button is 29 high, so it ends at 258, clear of the slot
    // buttons, which begin at 278.
    place(backups, {.relx = 0.5, .rely = 0.75});
    connect(backups, &QPushButton::clicked, this,
            guarded(app_, [unless_busy](bool) { unless_busy(&MainWindow::open_backups_dialog); }));
    // Beside it, over the Save button.
    auto* cloud =
        make_button(panel, "button_winmenu_cloud", pictures.picture_cloud_0, "picture_cloud_0");
    place(cloud, {.relx = 0.85, .rely = 0.75});
    connect(cloud, &QPushButton::clicked, this,
            guarded(app_, [unless_busy](bool) { unless_busy(&MainWindow::open_cloud_dialog); }));
}

// Only the title is in the window's layout; the rest is placed by fraction. When the saves panel
// throws, the Run button and the version label are not made and their pointers stay null.
void MainWindow::build_widgets() {
    Packer window_packer(this);
    window_packer.top(
        make_label(this, "label_winmenu_title", "Mossgrove Launcher", 50, QColor("#FFFFFF")));
    build_versions_panel();
    build_saves_panel();

    button_winmenu_start_ =
        make_button(this, "button_winmenu_start", app_.pictures.picture_run_0, "picture_run_0");
    place_button(button_winmenu_start_, 0.5);
    connect(button_winmenu_start_, &QPushButton::clicked, this,
            guarded(app_, [this](bool) { run_command(); }));

    label_version_ =
        make_label(this, "label_version", QString::fromStdString(app_.version), 15, Qt::white);
    // Anchored by its right edge at x 760, so a longer version text grows to the left and not out
    // of the window.
    place(label_version_,
          {.relx = 0.95, .rely = 0.95, .anchor = Qt::AlignRight | Qt::AlignVCenter});
}

void MainWindow::start_refresh_cycle() {
    // The first tick runs as soon as building has returned, on the UI thread like every tick.
    next_tick_ = new QTimer(this);
    next_tick_->setObjectName("timer_winmenu_tick");
    // Single-shot, so ticks cannot pile up behind a slow one or an open error report: each further
    // tick has to be armed anew.
    next_tick_->setSingleShot(true);
    connect(next_tick_, &QTimer::timeout, this,
            [tick = guarded(app_, [this] { periodic_tick(); })] { tick(); });
    next_tick_->start(0);
}

// The box is null when build() failed before making it. The empty result then looks the same as an
// empty box.
std::string MainWindow::versions_box_text() const {
    return combobox_winmenu_versionslist_
               ? combobox_winmenu_versionslist_->currentText().toStdString()
               : std::string();
}

std::string MainWindow::saves_box_text() const {
    return combobox_winmenu_saveslist_ ? combobox_winmenu_saveslist_->currentText().toStdString()
                                       : std::string();
}

std::function<void()> MainWindow::refresh_for_dialog() {
    // The QPointer becomes null when the window is destroyed, which turns a late call into
    // nothing; a captured `this` would dangle.
    return [window = QPointer<MainWindow>(this)] {
        if (window) {
            window->refresh();
        }
    };
}

// The window keeps no pointer to the dialog and does not wait for it: what the dialog changes
// comes back through the refresh callback.
void MainWindow::open_new_version_dialog() {
    auto* dialog = new NewVersionDialog(app_, refresh_for_dialog());
    dialog->show();
    app_.interaction.play_sound(std::string(user_texts::cue_dialog_open));
}

void MainWindow::open_new_save_dialog() {
    auto* dialog = new NewSaveDialog(app_, refresh_for_dialog());
    dialog->show();
    app_.interaction.play_sound(std::string(user_texts::cue_dialog_open));
}

// Opens without the cue that the dialogs for a new version and a new save play.
void MainWindow::open_backups_dialog() {
    auto* dialog = new BackupsDialog(app_, refresh_for_dialog());
    dialog->show();
}

void MainWindow::open_cloud_dialog() {
    auto* dialog = new CloudDialog(app_, refresh_for_dialog());
    dialog->show();
}

void MainWindow::open_rename_version_dialog() {
    console_line("start version rename win ");
    // The title is fixed now, from the text the box shows at this moment.
    auto* dialog = new RenameDialog(
        app_, "win_renameversion", "Rename version " + QString::fromStdString(versions_box_text()),
        [&app = app_, window = QPointer<MainWindow>(this)](const std::string& new_name) {
            // The old name is read when the callback runs. With the window gone it is an empty
            // string. `app` is held by reference and so has to outlive the dialog.
            rename_version(app.paths, window ? window->versions_box_text() : std::string(),
                           new_name);
        });
    dialog->show();
}

void MainWindow::open_rename_save_dialog() {
    console_line("start save rename win ");
    auto* dialog = new RenameDialog(
        app_, "win_renamesave", "Rename save " + QString::fromStdString(saves_box_text()),
        [&app = app_, window = QPointer<MainWindow>(this)](const std::string& new_name) {
            rename_save(app.paths, window ? window->saves_box_text() : std::string(), new_name);
        });
    dialog->show();
}

MainWindow* open_main_window(LauncherApp& app) {
    // Deleting a null pointer does nothing, so a start without a splash passes here too.
    delete app.splash_window;
    auto* window = new MainWindow(app);
    // Has to stand before build() to cover its failure. In that case the caller gets the exception
    // instead of the pointer, and the window is not deleted but stays on screen.
    ShowWhenDone show{window};
    window->build();
    return window;
}

}  // namespace mg
