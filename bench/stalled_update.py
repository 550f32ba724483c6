"""Start-up to the first painted window while the tag listing's server stalls.

Two loopback HTTPS servers play a network that fails the update check slowly: one accepts the
connection and never answers, one answers one byte a second. The launcher (built to quit at its
first painted main window) starts against each, and against an address that refuses at once
for reference; the medians are printed in seconds (goal: the first window within 3 s).
"""
import os
import shutil
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def make_certificate(folder):
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate],
                   check=True, capture_output=True)
    return key, certificate


def serve(listener, handle):
    while True:
        try:
            connection, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=handle, args=(connection,), daemon=True).start()


def never_answers(connection):
    time.sleep(60)
    connection.close()


def one_byte_a_second(context):
    def handle(connection):
        try:
            tls = context.wrap_socket(connection, server_side=True)
            tls.recv(4096)
            for byte in b"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n[{\"name\": \"v9.9\"}]  ":
                tls.sendall(bytes([byte]))
                time.sleep(1)
        except OSError:
            pass
    return handle


def start_server(handle):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    threading.Thread(target=serve, args=(listener, handle), daemon=True).start()
    return listener.getsockname()[1]


def time_to_first_window(program, folder, environment):
    start = time.perf_counter()
    subprocess.run([program], cwd=folder, env=environment, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    build, rounds = sys.argv[1], int(sys.argv[2])
    program = os.path.abspath(os.path.join(build, "bench", "bench_launcher_first_window"))
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(os.path.join(build, "launcher")):
            if name != "mossgrove-launcher":
                shutil.copy(os.path.join(build, "launcher", name), folder)
        key, certificate = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        stalled = start_server(never_answers)
        crawling = start_server(one_byte_a_second(context))
        cases = {
            "refused at once": "https://127.0.0.1:1/tags",
            "accepts, never answers": f"https://127.0.0.1:{stalled}/tags",
            "answers one byte a second": f"https://127.0.0.1:{crawling}/tags",
        }
        results = {}
        for name, url in cases.items():
            environment = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                               SystemDrive=os.path.join(folder, "drive_c"),
                               MOSSGROVE_UPDATE_TAGS_URL=url, MOSSGROVE_CA_BUNDLE=certificate)
            results[name] = statistics.median(
                time_to_first_window(program, folder, environment) for _ in range(rounds))
    for name, seconds in results.items():
        print(f"first window, tag listing {name}: {seconds:.2f} s (goal <= 3)")


if __name__ == "__main__":
    main()
