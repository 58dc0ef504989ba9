#!/usr/bin/env python3
"""Serves the browser build (build/web/site) over HTTP.

    python3 web/serve.py [--host 127.0.0.1] [--port 8080] [--root build/web/site]

--host 0.0.0.0 lets a phone on the same network open it. Port 0 picks a free port; the address
is printed on the first line either way. Files are sent gzip-compressed to a browser that takes
it (all but the already compressed pictures and music), with an ETag of their contents and
"Cache-Control: no-cache": the browser keeps them and asks each time whether they changed, so a
reload after a rebuild gets the new game and an unchanged file costs a "304 Not Modified". The
saves are kept in the browser's storage for this address.
"""
import argparse
import email.utils
import functools
import gzip
import hashlib
import http.server
import io
import os
import socket
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".ogg": "audio/ogg",
    ".png": "image/png",
}
# Already compressed: gzip would only add bytes.
STORED = {".png", ".ogg"}

# (path, size, mtime) -> (etag, raw bytes, gzipped bytes)
_files = {}
_files_lock = threading.Lock()


def _load(path):
    st = os.stat(path)
    key = (path, st.st_size, st.st_mtime_ns)
    with _files_lock:
        if key in _files:
            return _files[key], st
    with open(path, "rb") as f:
        raw = f.read()
    packed = None
    if os.path.splitext(path)[1] not in STORED:
        packed = gzip.compress(raw, 9, mtime=0)
    entry = ('"' + hashlib.sha256(raw).hexdigest()[:20] + '"', raw, packed)
    with _files_lock:
        for k in [k for k in _files if k[0] == path]:
            del _files[k]
        _files[key] = entry
    return entry, st


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        (etag, raw, packed), st = _load(path)
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return None
        sent = getattr(self.server, "sent", None)
        if sent is not None:  # what the browser test counts: the files sent in full
            sent[os.path.relpath(path, self.directory)] = sent.get(os.path.relpath(path, self.directory), 0) + 1
        zipped = packed is not None and "gzip" in self.headers.get("Accept-Encoding", "")
        body = packed if zipped else raw
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        if packed is not None:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):
        if os.environ.get("QM_WEB_SERVE_LOG"):
            super().log_message(format, *args)


def start(root, host="127.0.0.1", port=0):
    """Starts serving `root` in a background thread; returns (server, address)."""
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    server.sent = {}  # file -> times sent in full (a 304 is not counted)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    shown = host if host not in ("0.0.0.0", "") else "127.0.0.1"
    return server, f"http://{shown}:{server.server_address[1]}/"


def local_addresses():
    """The machine's own network addresses, for opening the game from a phone."""
    found = set()
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            found.add(s.getsockname()[0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--host", default=os.environ.get("HOST", "127.0.0.1"))
    parser.add_argument("--port", type=int, default=int(os.environ.get("PORT", "8080")))
    parser.add_argument("--root", default=os.path.join(here, "..", "build", "web", "site"))
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.root, "index.html")):
        sys.exit(f"web-serve: no browser build in {a.root} (run make web first)")
    server, address = start(os.path.abspath(a.root), a.host, a.port)
    print(f"Quillmark is served at {address}", flush=True)
    if a.host == "0.0.0.0":
        for ip in local_addresses():
            print(f"  on this network: http://{ip}:{server.server_address[1]}/", flush=True)
    print("Ctrl-C stops it.", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
