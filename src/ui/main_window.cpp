#include "ui/main_window.hpp"

#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>

#include "core/error.hpp"
#include "slots/marker.hpp"
#include "ui/dialogs.hpp"
#include "ui/error_guard.hpp"
#include "ui/launcher_state.hpp"
#include "ui/main_window_commands.hpp"
#include "ui/placement.hpp"
#include "ui/quit.hpp"

namespace mg {
namespace {

constexpr int menu_width = 800;
constexpr int menu_height = 500;

// The main window: its close button ends the launcher.
class MenuWindow : public QWidget {
  public:
    explicit MenuWindow(QWidget* owner) : QWidget(owner, Qt::Window) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        guarded([] { quit_app(); })();
    }
};

QIcon load_window_icon() {
    const auto file = launcher().paths.launcher_folder / "icon.ico";
    QImageReader reader(QString::fromStdString(file.string()));
    const QImage image = reader.read();
    if (image.isNull()) {
        throw LauncherError("FileNotFoundError", "cannot open window icon '" + file.string() +
                                                     "': " + reader.errorString().toStdString());
    }
    return QIcon(QPixmap::fromImage(image));
}

QLabel* make_label(QWidget* parent, const QString& name, const QString& text, int point_size,
                   const QColor& foreground) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(QFont("System", point_size));
    paint(label, Qt::black, foreground);
    return label;
}

QPushButton* make_picture_button(QWidget* parent, const QString& name, const QPixmap& picture,
                                 const char* picture_name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.size() + QSize(4, 4));
    button->setFlat(true);
    button->setStyleSheet("QPushButton { background-color: black; border: none; }");
    button->setProperty("picture", picture_name);
    return button;
}

QComboBox* make_box(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFont(QFont("System"));
    // A stable width, so the box does not jump when its list changes.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

template <typename Command>
void bind(QPushButton* button, Command command) {
    QObject::connect(button, &QPushButton::clicked, button,
                     guarded([command](bool) { command(); }));
}

// The white panel with its black inner frame, holding a title label and a box.
QWidget* make_panel(QWidget* window, const QString& role, double relx) {
    QWidget* panel = make_frame(window, "frame_winmenu_" + role, QColor("#FFFFFF"));
    place(panel, {.relx = relx, .rely = 0.5, .relwidth = 0.4, .relheight = 0.65});
    QWidget* inner = make_frame(panel, "frame_winmenu_" + role + "_inner", QColor("#000000"));
    place(inner, {.relwidth = 0.96, .relheight = 0.96});
    return panel;
}

void place_button(QPushButton* button, double relx) {
    place(button, {.relx = relx, .rely = 0.9});
}

void build_versions_panel(MainWindow& w, QWidget* window) {
    const ButtonPictures& pictures = launcher().pictures;
    QWidget* panel = make_panel(window, "versions", 0.25);
    Packer packer(panel);
    packer.top(make_label(panel, "label_winmenu_versions", "Versions", 18, Qt::white), 10, 10);
    w.combobox_winmenu_versionslist = make_box(panel, "combobox_winmenu_versionslist");
    w.combobox_winmenu_versionslist->setEditText("Version");
    packer.top(w.combobox_winmenu_versionslist, 10, 10);

    auto* remove = make_picture_button(panel, "button_winmenu_deleteversion",
                                       pictures.picture_delete_0, "picture_delete_0");
    place_button(remove, 0.15);
    bind(remove, delete_version_command);
    auto* rename = make_picture_button(panel, "button_winmenu_renameversion",
                                       pictures.picture_rename_0, "picture_rename_0");
    place_button(rename, 0.38);
    bind(rename, win_rename_version);
    auto* add = make_picture_button(panel, "button_winmenu_newversion", pictures.picture_new_0,
                                    "picture_new_0");
    place_button(add, 0.62);
    bind(add, new_version);
}

// A live marker that cannot be read stops the building right after the saves box.
void build_saves_panel(MainWindow& w, QWidget* window) {
    const ButtonPictures& pictures = launcher().pictures;
    QWidget* panel = make_panel(window, "saves", 0.75);
    Packer packer(panel);
    packer.top(make_label(panel, "label_winmenu_saves", "Saves", 18, Qt::white), 10, 10);
    w.combobox_winmenu_saveslist = make_box(panel, "combobox_winmenu_saveslist");
    packer.top(w.combobox_winmenu_saveslist, 10, 10);
    // The box starts on the slot that is loaded in the game's save folder.
    const auto loaded = live_marker_name(launcher().paths);
    w.combobox_winmenu_saveslist->setEditText(QString::fromStdString(loaded.value_or("Save")));

    auto* erase = make_picture_button(panel, "button_winmenu_deletesave", pictures.picture_erase_0,
                                      "picture_erase_0");
    place_button(erase, 0.15);
    bind(erase, delete_save_command);
    auto* rename = make_picture_button(panel, "button_winmenu_renamesave",
                                       pictures.picture_rename_0, "picture_rename_0");
    place_button(rename, 0.38);
    bind(rename, win_rename_save);
    auto* add = make_picture_button(panel, "button_winmenu_newsave", pictures.picture_new_0,
                                    "picture_new_0");
    place_button(add, 0.62);
    bind(add, new_save);
    auto* save = make_picture_button(panel, "button_winmenu_save", pictures.picture_save_0,
                                     "picture_save_0");
    place_button(save, 0.85);
    bind(save, save_command);

    const QColor summary_colour("#ffffff");
    w.label_winmenu_save_save =
        make_label(panel, "label_winmenu_save_save", "", 15, summary_colour);
    packer.top(w.label_winmenu_save_save);
    w.label_winmenu_route = make_label(panel, "label_winmenu_route", "", 15, summary_colour);
    packer.top(w.label_winmenu_route);
    w.label_winmenu_save_name =
        make_label(panel, "label_winmenu_save_name", "", 15, summary_colour);
    packer.top(w.label_winmenu_save_name);
    w.label_winmenu_save_lv = make_label(panel, "label_winmenu_save_lv", "", 15, summary_colour);
    packer.top(w.label_winmenu_save_lv);
}

void build_widgets(MainWindow& w, QWidget* window) {
    Packer window_packer(window);
    window_packer.top(
        make_label(window, "label_winmenu_title", "Mossgrove Launcher", 50, QColor("#FFFFFF")));
    build_versions_panel(w, window);
    build_saves_panel(w, window);

    w.button_winmenu_start = make_picture_button(
        window, "button_winmenu_start", launcher().pictures.picture_run_0, "picture_run_0");
    place_button(w.button_winmenu_start, 0.5);
    bind(w.button_winmenu_start, run_button_command);

    w.label_version = make_label(window, "label_version",
                                 QString::fromStdString(launcher().version), 15, Qt::white);
    place(w.label_version,
          {.relx = 0.95, .rely = 0.95, .anchor = Qt::AlignRight | Qt::AlignVCenter});
}

// The window is shown however far building got, so that its close button can end the launcher.
struct ShowWhenDone {
    QWidget* window;
    ~ShowWhenDone() { window->show(); }
};

}  // namespace

MainWindow& main_window() {
    static MainWindow window;
    return window;
}

std::string versions_box_text() {
    const auto& box = main_window().combobox_winmenu_versionslist;
    return box ? box->currentText().toStdString() : std::string();
}

std::string saves_box_text() {
    const auto& box = main_window().combobox_winmenu_saveslist;
    return box ? box->currentText().toStdString() : std::string();
}

void start_win_menu() {
    delete launcher().win_loading;
    MainWindow& w = main_window();
    w = MainWindow{};

    auto* window = new MenuWindow(launcher().ui_root);
    window->setObjectName("win_menu");
    w.win_menu = window;
    ShowWhenDone show{window};
    window->setWindowIcon(load_window_icon());
    window->setWindowTitle("Mossgrove Launcher");
    window->setGeometry(launcher().screen_width / 2 - menu_width / 2,
                        launcher().screen_height / 2 - menu_height / 2, menu_width, menu_height);
    window->setFixedSize(menu_width, menu_height);
    paint(window, QColor("#000000"), Qt::white);

    build_widgets(w, window);

    // The first tick runs as soon as building has returned, on the UI thread like every tick.
    w.next_tick = new QTimer(window);
    w.next_tick->setObjectName("timer_winmenu_tick");
    w.next_tick->setSingleShot(true);
    QObject::connect(w.next_tick, &QTimer::timeout, window,
                     [tick = guarded([] { periodic_tick(); })] { tick(); });
    w.next_tick->start(0);
}

}  // namespace mg
