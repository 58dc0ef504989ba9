#!/usr/bin/env python3
"""Serves the browser build (build/web/site) over HTTP.

    python3 web/serve.py [--host 127.0.0.1] [--port 8080] [--root build/web/site]

--host 0.0.0.0 lets a phone on the same network open it. Port 0 picks a free port; the address
is printed on the first line either way. Nothing is cached by the browser, so a reload after a
rebuild gets the new game; the saves are kept in the browser's storage for this address.
"""
import argparse
import functools
import http.server
import os
import socket
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("QM_WEB_SERVE_LOG"):
            super().log_message(format, *args)


def start(root, host="127.0.0.1", port=0):
    """Starts serving `root` in a background thread; returns (server, address)."""
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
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
