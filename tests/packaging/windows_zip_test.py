#!/usr/bin/env python3
"""The Windows zip as a player meets it: unpacked into a new folder and started under Wine in a
fresh prefix, with that folder as its working folder. It must hold only the program and the
shipped files, print the first-start lines, show its main window in the middle of the screen and
make its three folders. Then a player's first play-through, with the mouse and keyboard: a build
of the stand-in game and a slot are put in place, the player types their names into the two
boxes and presses Run; the game runs, its saves reach the slot, and Run (now Kill) ends it.

    windows_zip_test.py <zip> <shipped files folder> <the stand-in game's Windows build>

Needs an X display (scripts/test runs the Windows suite under xvfb-run) and xdotool."""
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

FIRST_START_LINES = [
    "Creation du prossesus root", "checking update..", "have u tested internet yet ?",
    "verification...", "dossier version not found", "verification...", "Dosssier version found",
    "dossier save not found", "verification...", "Dosssier version found", "Dosssier save found",
    "Local not found never played mossgrove yet?", "verification...", "Dosssier version found",
    "Dosssier save found", "local MOSSGROVE found", "local MOSSGROVE found", "Dosssier save found",
    "local MOSSGROVE found", "end of verification", "fenetre menu",
]
MENU_WIDTH, MENU_HEIGHT = 800, 500
# Centres of the widgets the player uses, inside the main window.
VERSIONS_BOX, SAVES_BOX, RUN_BUTTON = (200, 160), (600, 160), (400, 450)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def main_window_geometry(environment):
    """The position and size of the X window titled "Mossgrove Launcher", or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          env=environment).stdout
    for line in tree.splitlines():
        if '"Mossgrove Launcher"' in line:
            match = re.search(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
            if match:
                width, height, x, y = map(int, match.groups())
                if width == MENU_WIDTH and height == MENU_HEIGHT:
                    return x, y, width, height
    return None


def screen_size(environment):
    info = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True,
                          env=environment).stdout
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    return width, height


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.5)
    return condition()


def click(environment, window, point):
    """Clicks at `point` of the main window, whose place on the screen is `window`."""
    x, y = window[0] + point[0], window[1] + point[1]
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=environment,
                   check=True)


def type_into_box(environment, window, box, text):
    """Clicks into an editable box of the main window and types `text` over what it shows."""
    click(environment, window, box)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=environment, check=True)
    subprocess.run(["xdotool", "type", "--delay", "50", text], env=environment, check=True)
    subprocess.run(["xdotool", "key", "Tab"], env=environment, check=True)


def games_running(launcher_folder):
    """The processes of the game in `launcher_folder`, as `ps` shows Wine's programs."""
    listing = subprocess.run(["ps", "-eo", "args"], capture_output=True, text=True).stdout
    unique = launcher_folder.parent.parent.name  # the test's own temporary folder
    return [line for line in listing.splitlines() if "MOSSGROVE.exe" in line and unique in line]


def play_through(environment, window, launcher_folder, game, console):
    """Installs a build by hand, makes a slot, and plays it from the main window."""
    build = launcher_folder / "versions" / "Stable"
    build.mkdir()
    shutil.copy(game, build / "MOSSGROVE.exe")
    slot = launcher_folder / "saves" / "Wren"
    slot.mkdir()
    (slot / "Mossgrove_Launcher.ini").write_text("[Info]\nname = Wren\n")
    time.sleep(2)  # the boxes' lists follow the folders on the next tick
    type_into_box(environment, window, VERSIONS_BOX, "Stable")
    type_into_box(environment, window, SAVES_BOX, "Wren")
    click(environment, window, RUN_BUTTON)
    if not wait_for(lambda: "jeux lancer sur la save (Wren)" in console(), 60):
        fail("Run did not start the game")
    if not wait_for(lambda: games_running(launcher_folder), 30):
        fail("no game process after Run")
    synced = [slot / name for name in ("file0", "file9", "mossgrove.ini")]
    if not wait_for(lambda: all(path.is_file() for path in synced), 60):
        fail("the game's saves did not reach the slot: %s" % sorted(p.name for p in slot.iterdir()))
    click(environment, window, RUN_BUTTON)  # Kill, while the game runs
    if not wait_for(lambda: not games_running(launcher_folder), 30):
        fail("Kill did not end the game")


def main():
    archive, shipped = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    game = pathlib.Path(sys.argv[3])
    if "DISPLAY" not in os.environ:
        fail("no X display: run under xvfb-run")
    with tempfile.TemporaryDirectory(prefix="mossgrove-zip-") as temporary:
        temporary = pathlib.Path(temporary)
        with zipfile.ZipFile(archive) as zipped:
            zipped.extractall(temporary / "unpacked")
        folders = list((temporary / "unpacked").iterdir())
        if len(folders) != 1 or not folders[0].is_dir():
            fail("the zip must hold one folder, not %s" % [f.name for f in folders])
        launcher_folder = folders[0]
        expected = {"mossgrove-launcher.exe"} | {f.name for f in shipped.iterdir()}
        found = {f.name for f in launcher_folder.iterdir()}
        if found != expected:
            fail("the folder holds %s; missing %s" % (sorted(found - expected),
                                                     sorted(expected - found)))

        environment = dict(os.environ)
        environment.update({
            "WINEPREFIX": str(temporary / "prefix"), "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # No network in the test: the update check fails at once, as it does offline.
            "MOSSGROVE_UPDATE_TAGS_URL": "https://127.0.0.1:1/tags",
            # The stand-in game saves every half second.
            "MOSSGROVE_STAND_IN_SAVE_EVERY_MS": "500",
        })
        for name in ("QT_QPA_PLATFORM", "SystemDrive"):
            environment.pop(name, None)
        subprocess.run(["wineboot", "--init"], env=environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The console lines are the standard output; Wine's own messages go to the error output.
        output = open(temporary / "console.txt", "wb")
        errors = open(temporary / "errors.txt", "wb")
        launcher = subprocess.Popen(["wine", "mossgrove-launcher.exe"], cwd=launcher_folder,
                                    env=environment, stdout=output, stderr=errors,
                                    start_new_session=True)
        try:
            geometry = None
            deadline = time.monotonic() + 90
            while time.monotonic() < deadline and geometry is None:
                time.sleep(0.5)
                geometry = main_window_geometry(environment)
            lines = (temporary / "console.txt").read_text(errors="replace").splitlines()
            lines = [line.rstrip("\r") for line in lines]
            print("\n".join(lines))
            if geometry is None:
                fail("no main window within 90 s")
            screen_width, screen_height = screen_size(environment)
            expected_place = ((screen_width - MENU_WIDTH) // 2, (screen_height - MENU_HEIGHT) // 2)
            if geometry[:2] != expected_place:
                fail("main window at %s, expected %s" % (geometry[:2], expected_place))
            if lines[:len(FIRST_START_LINES)] != FIRST_START_LINES:
                fail("the first-start lines differ")
            drive_c = temporary / "prefix" / "drive_c"
            live = list(drive_c.glob("users/*/AppData/Local/MOSSGROVE"))
            for folder in (launcher_folder / "saves", launcher_folder / "versions"):
                if not folder.is_dir():
                    fail("no folder %s" % folder.name)
            if len(live) != 1 or not live[0].is_dir():
                fail("no live save folder in the new prefix")
            play_through(environment, geometry, launcher_folder, game,
                         lambda: (temporary / "console.txt").read_text(errors="replace"))
        finally:
            os.killpg(launcher.pid, signal.SIGKILL)
            subprocess.run(["wineserver", "-k"], env=environment)
            launcher.wait()
    print("the unpacked launcher started as on a player's first start, and played a slot")


if __name__ == "__main__":
    main()
