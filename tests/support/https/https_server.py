#!/usr/bin/env python3
"""Loopback HTTPS server for tests, with a JSON control API under /__control/.

Usage: https_server.py --cert FILE --key FILE --port-file FILE [--port N] [--watch-stdin]

Port discovery: the server binds 127.0.0.1 (port 0 = any free port), starts
listening, and only then writes the chosen port number (decimal, newline) to
--port-file. The file is written under a temporary name and renamed, so a
reader never sees a partial number. Nothing is printed to stdout.

--watch-stdin: exit as soon as stdin reaches end of file, so the server does
not outlive a test process that crashed before it could stop it.

Control API (JSON in, JSON out):
  POST /__control/route    add or replace a route (see Route below)
  POST /__control/reset    drop all routes and recorded requests
  GET  /__control/posts    recorded POSTs: [{"method","path","headers","body","body_base64"}]
  GET  /__control/requests every recorded non-control request, same shape
Recorded header names are lower-cased; repeated headers are joined with ", ".
Ranges: a 200 route with a body answers "Range: bytes=N-" with 206 and a
Content-Range (416 when N is past the end), unless "ignore_range" is set or an
If-Range does not match the route's "etag" (then 200 with the whole body).
Byte positions in cut_off_after, stall_after, drip_after and cut_points are
offsets in the whole body, whatever range a reply starts at. "cut_points":
the n-th request to the route (counted from 0, since the route was added) is
closed once the body reaches cut_points[n]; later requests are not cut.
"overrun_bytes": a 206 reply goes on this many bytes of filler past the
range its Content-Range announces (its Content-Length counts them), as a
broken host might.
Built-in: POST /api/webhooks/... is recorded and answered 204 unless a route
matches. Anything else without a route answers 404.
"""

import argparse
import base64
import json
import os
import ssl
import stat
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BIG_PIECE = 1024 * 1024      # large writes keep 200 MB bodies fast
SLOW_PIECE = 64 * 1024       # piece size when piece_delay_ms paces the body
STALL_SECONDS = 600          # "forever" for a time-limit test
DRIP_BYTES = 2               # sent each second after drip_after
WEBHOOK_PREFIX = "/api/webhooks/"
ROUTE_KEYS = {
    "path", "status", "body", "body_base64", "body_file", "content_type",
    "headers", "redirect", "prefix", "no_content_length", "cut_off_after",
    "delay_ms", "piece_delay_ms", "stall_after", "drip_after",
    "etag", "cut_points", "ignore_range", "overrun_bytes",
}


class State:
    """Routes and recorded requests, shared by all handler threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.routes = {}          # path -> route dict
        self.route_hits = {}      # path -> requests answered since the route was added
        self.requests = []
        self.posts = []
        self.stopping = threading.Event()

    def find_route(self, path):
        with self.lock:
            route = self.routes.get(path)
            if route is not None and not route.get("prefix"):
                return route
            # Longest matching prefix route wins.
            best = None
            for r in self.routes.values():
                if r.get("prefix") and path.startswith(r["path"]):
                    if best is None or len(r["path"]) > len(best["path"]):
                        best = r
            return best if best is not None else route


def check_route(route):
    if not isinstance(route, dict):
        raise ValueError("route must be a JSON object")
    unknown = set(route) - ROUTE_KEYS
    if unknown:
        raise ValueError("unknown route keys: " + ", ".join(sorted(unknown)))
    path = route.get("path")
    if not isinstance(path, str) or not path.startswith("/"):
        raise ValueError("route needs a 'path' starting with '/'")
    if path.startswith("/__control/"):
        raise ValueError("routes cannot shadow /__control/")
    sources = [k for k in ("body", "body_base64", "body_file") if k in route]
    if len(sources) > 1:
        raise ValueError("give at most one of body, body_base64, body_file")
    if "body_file" in route and not os.path.isfile(route["body_file"]):
        raise ValueError("body_file does not exist: " + str(route["body_file"]))
    cut_points = route.get("cut_points", [])
    if not isinstance(cut_points, list) or not all(isinstance(n, int) for n in cut_points):
        raise ValueError("cut_points must be a list of byte offsets")
    if "body_base64" in route:
        route["_bytes"] = base64.b64decode(route["body_base64"], validate=True)
    elif "body" in route:
        route["_bytes"] = route["body"].encode("utf-8")
    return route


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes; without TCP_NODELAY the
    # second one waits ~40 ms for a delayed ACK on every small reply.
    disable_nagle_algorithm = True

    def version_string(self):
        return "MossgroveTestHTTPS/1"

    # TLS is negotiated here, in the connection's own thread, so a slow or
    # plain-TCP client cannot block the accept loop.
    def setup(self):
        self.request.settimeout(10)
        self.request = self.server.ssl_context.wrap_socket(self.request, server_side=True)
        self.request.settimeout(None)
        super().setup()

    def finish(self):
        try:
            super().finish()
        finally:
            try:
                self.request.close()
            except OSError:
                pass

    def log_message(self, format, *args):
        pass  # tests want a quiet server

    # Every method goes through the same dispatcher.
    def do_GET(self):
        self.dispatch()

    do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = do_GET

    # ---- request side -------------------------------------------------

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass  # trailers
                    return bytes(data)
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def header_dict(self):
        out = {}
        for name, value in self.headers.items():
            key = name.lower()
            out[key] = out[key] + ", " + value if key in out else value
        return out

    def dispatch(self):
        state = self.server.state
        path = self.path.split("?", 1)[0]
        try:
            body = self.read_body()
        except (ValueError, OSError):
            self.close_connection = True
            return
        if path.startswith("/__control/"):
            self.control(path, body)
            return
        record = {
            "method": self.command,
            "path": path,
            "headers": self.header_dict(),
            "body": body.decode("utf-8", "replace"),
            "body_base64": base64.b64encode(body).decode("ascii"),
        }
        with state.lock:
            state.requests.append(record)
            if self.command == "POST":
                state.posts.append(record)
        route = state.find_route(path)
        if route is not None:
            self.answer(route)
        elif self.command == "POST" and path.startswith(WEBHOOK_PREFIX):
            self.simple(204, b"")
        else:
            self.simple(404, b"not found\n", "text/plain; charset=utf-8")

    # ---- control API --------------------------------------------------

    def control(self, path, body):
        state = self.server.state
        if path == "/__control/route" and self.command == "POST":
            try:
                route = check_route(json.loads(body.decode("utf-8")))
            except (ValueError, TypeError, KeyError) as e:
                self.json_reply(400, {"error": str(e)})
                return
            with state.lock:
                state.routes[route["path"]] = route
                state.route_hits[route["path"]] = 0
            self.json_reply(200, {"ok": True})
        elif path == "/__control/reset" and self.command == "POST":
            with state.lock:
                state.routes.clear()
                state.route_hits.clear()
                state.requests.clear()
                state.posts.clear()
            self.json_reply(200, {"ok": True})
        elif path == "/__control/posts" and self.command == "GET":
            with state.lock:
                self.json_reply(200, list(state.posts))
        elif path == "/__control/requests" and self.command == "GET":
            with state.lock:
                self.json_reply(200, list(state.requests))
        else:
            self.json_reply(404, {"error": "unknown control call " + self.command + " " + path})

    def json_reply(self, status, value):
        self.simple(status, json.dumps(value).encode("utf-8"), "application/json")

    # ---- response side ------------------------------------------------

    def simple(self, status, data, content_type=None):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def range_start(self, route, size):
        """The byte a ranged request asks from, or None to answer with the whole body."""
        asked = self.headers.get("Range")
        if not asked or route.get("ignore_range"):
            return None
        if_range = self.headers.get("If-Range")
        if if_range is not None and if_range != route.get("etag"):
            return None
        if not asked.startswith("bytes=") or not asked.endswith("-"):
            return None
        try:
            return int(asked[len("bytes="):-1])
        except ValueError:
            return None

    def answer(self, route):
        if route.get("delay_ms"):
            time.sleep(route["delay_ms"] / 1000.0)
        state = self.server.state
        with state.lock:
            hit = state.route_hits.get(route["path"], 0)
            state.route_hits[route["path"]] = hit + 1
        status = int(route.get("status", 200))
        headers = dict(route.get("headers") or {})
        if route.get("redirect"):
            if status < 300 or status > 399:
                status = 302
            headers["Location"] = route["redirect"]
        if "body_file" in route:
            size = os.path.getsize(route["body_file"])
            default_type = "application/octet-stream"
        else:
            size = len(route.get("_bytes", b""))
            default_type = "text/plain; charset=utf-8" if "body" in route else "application/octet-stream"
        no_length = bool(route.get("no_content_length"))
        if route.get("etag"):
            headers["ETag"] = route["etag"]

        start = 0
        if status == 200 and not no_length:
            asked = self.range_start(route, size)
            if asked is not None and asked >= size:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if asked is not None:
                start = asked
                status = 206
                headers["Content-Range"] = "bytes %d-%d/%d" % (start, size - 1, size)

        cut_off = route.get("cut_off_after")
        cut_off = -1 if cut_off is None else int(cut_off)
        cut_points = route.get("cut_points") or []
        if hit < len(cut_points):
            cut_off = cut_points[hit] if cut_off < 0 else min(cut_off, cut_points[hit])
        stall = route.get("stall_after")
        stall = -1 if stall is None else int(stall)

        overrun = int(route.get("overrun_bytes") or 0) if status == 206 else 0

        self.send_response(status)
        self.send_header("Content-Type", route.get("content_type") or default_type)
        if no_length:
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(size - start + overrun))
        for name, value in headers.items():
            self.send_header(name, str(value))
        self.end_headers()
        if self.command == "HEAD":
            return

        limit = size
        for n in (cut_off, stall):
            if n >= 0:
                limit = min(limit, n)
        limit = max(limit, start)
        drip = route.get("drip_after")
        drip = -1 if drip is None else max(int(drip), start)
        if 0 <= drip < limit:
            self.send_pieces(route, start, drip, route.get("piece_delay_ms") or 0)
            self.drip(route, drip, limit)
        else:
            self.send_pieces(route, start, limit, route.get("piece_delay_ms") or 0)
        if overrun and limit == size:
            self.send_filler(overrun)

        if stall >= 0:
            # Hold the connection open without sending; the process can still
            # be stopped because handler threads are daemons.
            self.server.state.stopping.wait(STALL_SECONDS)
            self.close_cleanly()
        elif no_length or limit < size:
            self.close_cleanly()

    def send_pieces(self, route, start, limit, piece_delay_ms):
        """Sends body bytes start..limit."""
        piece = SLOW_PIECE if piece_delay_ms else BIG_PIECE
        first = True
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                f.seek(start)
                left = limit - start
                while left > 0:
                    data = f.read(min(piece, left))
                    if not data:
                        break
                    if not first:
                        time.sleep(piece_delay_ms / 1000.0)
                    first = False
                    self.wfile.write(data)
                    left -= len(data)
        else:
            data = memoryview(route.get("_bytes", b""))[start:limit]
            for at in range(0, len(data), piece):
                if not first:
                    time.sleep(piece_delay_ms / 1000.0)
                first = False
                self.wfile.write(data[at:at + piece])

    def send_filler(self, count):
        """Sends `count` bytes that belong to no body, in large pieces."""
        piece = b"\x00" * min(BIG_PIECE, count)
        while count > 0:
            try:
                self.wfile.write(piece[:count])
            except OSError:
                return  # the client stopped reading: what it was meant to do
            count -= len(piece)

    def drip(self, route, start, limit):
        """Sends body bytes start..limit a few a second, like a host that barely moves."""
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                f.seek(start)
                data = f.read(limit - start)
        else:
            data = route.get("_bytes", b"")[start:limit]
        for at in range(0, len(data), DRIP_BYTES):
            if self.server.state.stopping.wait(1.0):
                return
            self.wfile.write(data[at:at + DRIP_BYTES])
            self.wfile.flush()

    def close_cleanly(self):
        # A TLS close_notify makes the end of the stream a clean EOF for the
        # client, so "no Content-Length" bodies end without a TLS error.
        # The peer's answering close_notify is waited for briefly only: a client that does not
        # take ours as the end (Schannel under Wine) sees the TCP close instead.
        self.close_connection = True
        try:
            self.request.settimeout(1.0)
            self.request.unwrap()
        except (OSError, ValueError):
            pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # failed handshakes and dropped clients are normal in tests


def watch_stdin():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except (OSError, ValueError):
        pass
    os._exit(0)


def asked_to_stop(stop_file):
    # The test writes the stop file and then removes its folder, maybe before the next look: a
    # folder that is gone counts as a stop too.
    return stop_file and (os.path.exists(stop_file) or not os.path.isdir(os.path.dirname(stop_file)))


def watch_parent_and_stop_file(stop_file):
    # Ends with the test that started it, or when the test asks through the stop file. Under Wine
    # the server is started detached (its parent is already init), so only the stop file tells.
    parent = os.getppid()
    while os.getppid() == parent and not asked_to_stop(stop_file):
        time.sleep(0.2)
    os._exit(0)


def main():
    # Started from a Wine process, the server inherits that process's other descriptors, among
    # them the pipe ctest reads the test's output from: ctest would wait for the server to end.
    os.closerange(3, 4096)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--watch-stdin", action="store_true")
    parser.add_argument("--watch-parent", action="store_true")
    parser.add_argument("--stop-file")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)

    server = Server(("127.0.0.1", args.port), Handler)
    server.ssl_context = context
    server.state = State()

    # A stdin that is not a pipe (closed, or the null device) says nothing about the test.
    if args.watch_stdin and stat.S_ISFIFO(os.fstat(0).st_mode):
        threading.Thread(target=watch_stdin, daemon=True).start()
    if args.watch_parent or args.stop_file:
        threading.Thread(
            target=watch_parent_and_stop_file, args=(args.stop_file,), daemon=True
        ).start()

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(tmp, args.port_file)

    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.state.stopping.set()
        server.server_close()


if __name__ == "__main__":
    main()
