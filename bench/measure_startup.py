"""Runs the launcher and a minimal Qt program alternately and compares them.

Each run is timed from spawn to exit (both exit at their first painted window) and its peak
resident memory is read from the kernel's accounting of the child.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, folder, environment):
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=folder, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{command[0]} ended with status {status}")
    return elapsed, usage.ru_maxrss  # kilobytes


def main():
    build, rounds = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(os.path.join(build, "launcher")):
            if name != "mossgrove-launcher":
                shutil.copy(os.path.join(build, "launcher", name), folder)
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                           SystemDrive=os.path.join(folder, "drive_c"),
                           MOSSGROVE_UPDATE_TAGS_URL="https://127.0.0.1:1/tags")
        launcher = [os.path.abspath(os.path.join(build, "bench", "bench_launcher_first_window"))]
        minimal = [os.path.abspath(os.path.join(build, "bench", "bench_minimal_qt_window"))]
        with_text = minimal + ["--label"]
        run_once(launcher, folder, environment)  # warm the file cache for both
        run_once(minimal, folder, environment)
        runs = (("launcher", launcher), ("minimal", minimal), ("with_text", with_text))
        times = {name: [] for name, _ in runs}
        memory = {name: [] for name, _ in runs}
        for _ in range(rounds):
            for name, command in runs:
                elapsed, peak = run_once(command, folder, environment)
                times[name].append(elapsed)
                memory[name].append(peak)

    def median(values):
        return statistics.median(values)

    time_ratio = median(times["launcher"]) / median(times["minimal"])
    memory_ratio = median(memory["launcher"]) / median(memory["minimal"])
    print(f"launcher: {median(times['launcher']) * 1000:.1f} ms, {median(memory['launcher']) / 1024:.1f} MiB")
    print(f"minimal Qt window: {median(times['minimal']) * 1000:.1f} ms, {median(memory['minimal']) / 1024:.1f} MiB")
    print(f"minimal Qt window with one label: {median(times['with_text']) * 1000:.1f} ms, {median(memory['with_text']) / 1024:.1f} MiB")
    print(f"start-up time ratio: {time_ratio:.2f} (goal <= 1.5)")
    print(f"peak memory ratio: {memory_ratio:.2f} (goal <= 1.3)")
    print("for context, against the window with one label: "
          f"time {median(times['launcher']) / median(times['with_text']):.2f}, "
          f"memory {median(memory['launcher']) / median(memory['with_text']):.2f}")


if __name__ == "__main__":
    main()
