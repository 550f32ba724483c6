"""Runs the launcher and a minimal Qt program alternately and compares them.

Each run is timed from spawn to exit (both exit at their first painted window) and, on Linux,
from spawn to that first paint as the program reports it (its exit is no part of the start-up);
its peak resident memory is read from the kernel's accounting of the child.

    measure_startup.py <build folder> <rounds> [--wine]

With --wine the programs are the Windows ones of a windows-preset build folder, run under Wine
on Windows' own window system (an X display is needed: bench/windows_startup.sh gives one).
There the tag listing comes from an HTTPS server on loopback that answers at once: under Wine a
refused connection costs seconds inside Wine's sockets, which a player on Windows never sees.
"""
import os
import shutil
import statistics
import subprocess
import sys
import ssl
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def run_once(command, folder, environment, painted_file=None):
    """Seconds from spawn to exit, peak memory in kilobytes, and, given `painted_file`, seconds
    from spawn to the first paint as the program wrote it there (the same monotonic clock)."""
    if painted_file is not None:
        environment = dict(environment, MOSSGROVE_BENCH_PAINTED=painted_file)
    start_ns = time.monotonic_ns()
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=folder, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{command[0]} ended with status {status}")
    painted = None
    if painted_file is not None:
        with open(painted_file) as moment:
            painted = (int(moment.read()) - start_ns) / 1e9
    return elapsed, usage.ru_maxrss, painted


class TagListing(BaseHTTPRequestHandler):
    """Answers every GET with a tag listing whose newest tag is the launcher's own version."""

    def do_GET(self):
        body = b'[{"name": "v1.2"}]'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def serve_tag_listing(folder):
    """Starts a loopback HTTPS server with a certificate made for it; returns (url, CA file)."""
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", certificate], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = ThreadingHTTPServer(("127.0.0.1", 0), TagListing)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"https://127.0.0.1:{server.server_address[1]}/tags", certificate


def main():
    build, rounds = sys.argv[1], int(sys.argv[2])
    on_wine = "--wine" in sys.argv[3:]
    suffix, runner = (".exe", ["wine"]) if on_wine else ("", [])
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(os.path.join(build, "launcher")):
            if not name.startswith("mossgrove-launcher"):
                shutil.copy(os.path.join(build, "launcher", name), folder)
        environment = dict(os.environ, MOSSGROVE_UPDATE_TAGS_URL="https://127.0.0.1:1/tags")
        if on_wine:
            url, certificate = serve_tag_listing(folder)
            environment.update(MOSSGROVE_UPDATE_TAGS_URL=url, MOSSGROVE_CA_BUNDLE=certificate)
            # The prefix's own drive: Wine gives every process the prefix's SystemDrive.
            environment.update(QT_QPA_PLATFORM="windows")
            environment.pop("SystemDrive", None)
            # Wine's server and services start once, before the clock runs.
            subprocess.run(["wineserver", "--persistent"], env=environment)
            subprocess.run(["wineboot", "--init"], env=environment, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            # The virtual display has no window manager, for which Wine waits two seconds each
            # time a window is hidden; Wine's windows then place themselves, as Windows' do.
            subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v",
                            "Managed", "/d", "N", "/f"], env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        else:
            environment.update(QT_QPA_PLATFORM="offscreen",
                               SystemDrive=os.path.join(folder, "drive_c"))
        launcher = runner + [
            os.path.abspath(os.path.join(build, "bench", "bench_launcher_first_window" + suffix))]
        minimal = runner + [
            os.path.abspath(os.path.join(build, "bench", "bench_minimal_qt_window" + suffix))]
        with_text = minimal + ["--label"]
        run_once(launcher, folder, environment)  # warm the file cache for both
        run_once(minimal, folder, environment)
        runs = (("launcher", launcher), ("minimal", minimal), ("with_text", with_text))
        times = {name: [] for name, _ in runs}
        memory = {name: [] for name, _ in runs}
        to_paint = {name: [] for name, _ in runs}
        # A Windows program's steady clock is not Linux's: under Wine only spawn to exit counts.
        painted_file = None if on_wine else os.path.join(folder, "painted")
        for _ in range(rounds):
            for name, command in runs:
                elapsed, peak, painted = run_once(command, folder, environment, painted_file)
                times[name].append(elapsed)
                memory[name].append(peak)
                if painted is not None:
                    to_paint[name].append(painted)

    def median(values):
        return statistics.median(values)

    def ratio(values, reference):
        return median(values["launcher"]) / median(values[reference])

    for name, label in runs_named():
        print(f"{label}: {median(times[name]) * 1000:.1f} ms, {median(memory[name]) / 1024:.1f} MiB")
    if on_wine:
        # Wine's own start-up is in every run; the memory is that of the Windows process.
        print(f"start-up time ratio to the window with one label: {ratio(times, 'with_text'):.2f}"
              f" (goal <= 1.5), to the empty window: {ratio(times, 'minimal'):.2f}")
        print(f"peak memory ratio to the window with one label: {ratio(memory, 'with_text'):.2f},"
              f" to the empty window: {ratio(memory, 'minimal'):.2f}")
    else:
        print(f"start-up time ratio to the window with one label: {ratio(times, 'with_text'):.2f}"
              f" (goal <= 1.3), to the empty window: {ratio(times, 'minimal'):.2f}")
        print(f"peak memory ratio to the window with one label: {ratio(memory, 'with_text'):.2f}"
              f" (goal <= 1.25), to the empty window: {ratio(memory, 'minimal'):.2f}")
        # The same start-up without the programs' own endings, which are no part of it.
        for name, label in runs_named():
            print(f"{label}: first paint {median(to_paint[name]) * 1000:.1f} ms after the start")
        print(f"time to the first paint, ratio to the window with one label: "
              f"{ratio(to_paint, 'with_text'):.2f}, to the empty window: "
              f"{ratio(to_paint, 'minimal'):.2f}")


def runs_named():
    return (("launcher", "launcher"), ("minimal", "minimal Qt window"),
            ("with_text", "minimal Qt window with one label"))


if __name__ == "__main__":
    main()
