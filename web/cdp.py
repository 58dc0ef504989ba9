"""A small DevTools-protocol client for a local Chromium, on the standard library alone.

    browser = Browser.launch(user_data_dir, width=844, height=390)
    page = browser.page()
    page.call("Page.navigate", url="http://127.0.0.1:8080/")
    page.wait_console(lambda line: "first frame" in line, timeout=60)

Only what the browser test needs: one page, commands with their replies, console lines and
events collected as they arrive, touch and key input, screenshots.
"""
import base64
import json
import os
import socket
import struct
import subprocess
import time
import urllib.request


class WebSocket:
    """A client WebSocket (RFC 6455) over a plain TCP connection to 127.0.0.1."""

    def __init__(self, url):
        assert url.startswith("ws://"), url
        hostport, _, path = url[len("ws://"):].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection during the handshake")
            head += chunk
        head, _, self.buffer = head.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(f"DevTools handshake refused: {head[:200]!r}")

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        header = bytes([0x81])  # one text frame
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(max(65536, n - len(self.buffer)))
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self, timeout):
        """The next text message, or None when none arrives within `timeout` seconds."""
        message = b""
        self.sock.settimeout(timeout)
        try:
            while True:
                b0, b1 = self._read(2)
                n = b1 & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._read(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._read(8))[0]
                if b1 & 0x80:
                    mask = self._read(4)
                    data = bytes(b ^ mask[i % 4] for i, b in enumerate(self._read(n)))
                else:
                    data = self._read(n)
                opcode = b0 & 0x0F
                if opcode == 0x8:
                    raise ConnectionError("the browser closed the DevTools connection")
                if opcode == 0x9:  # ping: answer, keep reading
                    continue
                if opcode in (0x0, 0x1, 0x2):
                    message += data
                    if b0 & 0x80:
                        return message.decode()
        except socket.timeout:
            return None
        finally:
            self.sock.settimeout(30)


class Page:
    """One browser tab: commands, console lines and touch input."""

    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.console = []  # (seconds since the client started, text)
        self.errors = []
        self.network = []  # (seconds since the client started, method, params) of Network events
        self.started = time.monotonic()

    def _dispatch(self, message):
        m = json.loads(message)
        method = m.get("method")
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in m["params"]["args"])
            self.console.append((time.monotonic() - self.started, text))
        elif method and method.startswith("Network."):
            self.network.append((time.monotonic() - self.started, method, m.get("params", {})))
        elif method == "Runtime.exceptionThrown":
            d = m["params"]["exceptionDetails"]
            self.errors.append(d.get("exception", {}).get("description") or d.get("text"))
        return m

    def call(self, method, timeout=60, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            message = self.ws.receive(max(left, 0.01)) if left > 0 else None
            if message is None:
                raise TimeoutError(f"{method}: no reply in {timeout} s")
            m = self._dispatch(message)
            if m.get("id") == my_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})

    def pump(self, seconds):
        """Collects events for `seconds`."""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            message = self.ws.receive(left)
            if message is not None:
                self._dispatch(message)

    def wait_console(self, test, timeout, since=0):
        """The first console line from index `since` on that passes `test`; (index, text)."""
        end = time.monotonic() + timeout
        checked = since
        while True:
            for i in range(checked, len(self.console)):
                if test(self.console[i][1]):
                    return i, self.console[i][1]
            checked = len(self.console)
            if time.monotonic() >= end:
                tail = "\n".join(t for _, t in self.console[-15:])
                raise TimeoutError(f"no such console line in {timeout} s; the last lines:\n{tail}")
            self.pump(min(0.1, end - time.monotonic()))

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return r.get("result", {}).get("value")

    def evaluate_async(self, expression):
        """The value a promise resolves to."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return r.get("result", {}).get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)]. touchStart presses the
        fingers not yet down, touchMove moves those that are, touchEnd lifts the fingers it names
        (all of them when it names none)."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                               for i, x, y in points])

    def key(self, key, code, keycode):
        """Presses and lets go of a key (key: "Escape", code: "Escape", keycode: 27)."""
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode)

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", [(0, x, y)])
        self.pump(hold)
        self.touch("touchEnd", [])


class Browser:
    """A headless Chromium with a DevTools port on 127.0.0.1 and a phone-sized window."""

    def __init__(self, process, port, user_data_dir):
        self.process, self.port, self.user_data_dir = process, port, user_data_dir

    @staticmethod
    def launch(user_data_dir, width, height, binary="chromium"):
        os.makedirs(user_data_dir, exist_ok=True)
        port_file = os.path.join(user_data_dir, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        args = [binary, "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--ignore-gpu-blocklist",
                "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                f"--user-data-dir={user_data_dir}", f"--window-size={width},{height}",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "about:blank"]
        log = open(os.path.join(user_data_dir, "chromium.log"), "wb")
        process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        end = time.monotonic() + 60
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if process.poll() is not None:
                raise RuntimeError(f"chromium exited ({process.returncode}); see {log.name}")
            if time.monotonic() > end:
                process.kill()
                raise TimeoutError("chromium opened no DevTools port in 60 s")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        return Browser(process, port, user_data_dir)

    def page(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=30) as r:
            targets = json.load(r)
        page = next(t for t in targets if t.get("type") == "page")
        return Page(page["webSocketDebuggerUrl"])

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
