#!/usr/bin/env python3
"""Kills the launcher's load and sync of a slot of large files at random moments.

Each round the stand-in for the game writes a new save (a new generation of every file) into the
live save folder, then a launcher step (kill_torture_step: sync, or Run of the slot) starts and is
killed at a random moment of its usual length. The launcher is then started again (the "start"
step, run to its end), and the round counts:
  damaged  files in the slot, the backups or the live save folder that are cut short or garbled
  mixed    a slot or backup holding files of two saves, or a save only partly there
  lost     the save the live save folder held before the round is whole nowhere: neither in the
           slot, nor in a backup, nor still in the live save folder
  left     temporary files or copy journals left anywhere
Usage: kill_torture.py <kill_torture_step> [rounds] [seed]
"""

import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LARGE, SMALL = 8, 8
LARGE_SIZE, SMALL_SIZE = 3 * 1024 * 1024, 16 * 1024
NAMES = [f"large{i}" for i in range(LARGE)] + [f"file{i}" for i in range(SMALL)]
MARKER = "Mossgrove_Launcher.ini"
TEMPORARY = re.compile(r"^\..*\.partial-\d+-\d+$")
JOURNAL = ".mossgrove-copy-journal"


def content(generation, name):
    size = LARGE_SIZE if name.startswith("large") else SMALL_SIZE
    header = f"generation {generation} {name} {size}\n".encode()
    block = hashlib.sha256(header).digest() * 1024
    body = (block * (size // len(block) + 1))[: size - len(header)]
    return header + body


def generation_of(path):
    """The generation a whole file belongs to, or None when it is cut short or garbled."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    match = re.match(rb"generation (\d+) (\S+) (\d+)\n", data)
    if not match:
        return None
    generation, name = int(match.group(1)), match.group(2).decode()
    return generation if data == content(generation, name) else None


def write_save(folder, generation):
    os.makedirs(folder, exist_ok=True)
    for name in NAMES:
        with open(os.path.join(folder, name), "wb") as f:  # in place, as the game writes
            f.write(content(generation, name))


def survey(folder):
    """(generations of the save files, damaged count) of one folder."""
    generations, damaged = {}, 0
    for name in NAMES:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            generation = generation_of(path)
            if generation is None:
                damaged += 1
            else:
                generations[name] = generation
    return generations, damaged


def whole_save(generations):
    """The one generation every save file belongs to, or None for a mix or a partial save."""
    values = set(generations.values())
    return values.pop() if len(generations) == len(NAMES) and len(values) == 1 else None


def leftovers(root):
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.join(folder, f) for f in files if TEMPORARY.match(f) or f == JOURNAL]
    return found


def step(program, root, name, kill_after=None):
    """Runs one launcher step; returns True when it was killed before its end."""
    child = subprocess.Popen([program, root, name], stdout=subprocess.DEVNULL)
    if kill_after is None:
        if child.wait() != 0:
            sys.exit(f"the {name} step failed")
        return False
    time.sleep(kill_after)
    child.send_signal(signal.SIGKILL)
    return child.wait() == -signal.SIGKILL


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
    root = tempfile.mkdtemp(prefix="mossgrove-kill-torture-")
    try:
        slot = os.path.join(root, "launcher", "saves", "A")
        live = os.path.join(root, "live")
        backups = os.path.join(root, "launcher", "backups")
        generation = 1
        write_save(slot, generation)
        with open(os.path.join(slot, MARKER), "w") as f:
            f.write("[Info]\nname = A\n\n")
        shutil.copytree(slot, live)

        # How long each step takes when left alone.
        length = {}
        for name in ("sync", "run"):
            generation += 1
            write_save(live, generation)
            start = time.monotonic()
            step(program, root, name)
            length[name] = time.monotonic() - start

        counts = {"damaged": 0, "mixed": 0, "lost": 0, "left": 0, "killed part-way": 0}
        seen_backups = set()
        for _ in range(rounds):
            generation += 1
            write_save(live, generation)
            name = rng.choice(("sync", "run"))
            killed = step(program, root, name, rng.uniform(0, length[name]))
            counts["killed part-way"] += killed
            step(program, root, "start")

            generations, damaged = survey(slot)
            counts["damaged"] += damaged
            if whole_save(generations) is None:
                counts["mixed"] += 1
                print("mixed slot:", generations)
            held_somewhere = whole_save(generations) == generation
            for backup in sorted(os.listdir(backups)) if os.path.isdir(backups) else []:
                backup_generations, backup_damaged = survey(os.path.join(backups, backup))
                if backup not in seen_backups:
                    seen_backups.add(backup)
                    counts["damaged"] += backup_damaged
                    if whole_save(backup_generations) is None:
                        counts["mixed"] += 1
                        print("mixed backup:", backup, backup_generations)
                held_somewhere |= whole_save(backup_generations) == generation
            live_generations, live_damaged = survey(live)
            counts["damaged"] += live_damaged
            held_somewhere |= whole_save(live_generations) == generation
            counts["lost"] += not held_somewhere
            left = leftovers(root)
            counts["left"] += len(left)
            for path in left:
                print("left:", path)

        print(f"{rounds} rounds, sync {length['sync']:.2f} s, run {length['run']:.2f} s alone; "
              + ", ".join(f"{key} {value}" for key, value in counts.items()))
        return 0 if counts["damaged"] + counts["mixed"] + counts["lost"] + counts["left"] == 0 else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
