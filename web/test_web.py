#!/usr/bin/env python3
"""The browser build played in headless Chromium at phone size, by touch.

    python3 web/test_web.py [--site build/web/site] [--out build/web/test]

Serves the build, opens it in a phone-sized landscape viewport with touch emulation, taps from
the main menu into level 1, runs and jumps with the on-screen controls to the finish, closes
the advertisement over the results panel, and checks from the game's own console lines that
the player moved, that the win was saved and that the save is still there after a reload. Screenshots and the console go to --out. Exits 1
with the reason when a check fails.
"""
import argparse
import gzip
import json
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

# A phone held sideways (CSS pixels) and its pixel density.
VIEW_W, VIEW_H, DENSITY = 844, 390, 2

# Points of the 640 x 360 logical screen (origin top left, y down), as in a screenshot.
PLAY_BUTTON = (100, 120)     # main menu
LEVEL_1 = (96, 130)          # level select, first page
AD_CLOSE = (320, 247)        # the advertisement's close button, once its countdown is over
AD_SECONDS = 3


def touch_layout():
    """The on-screen controls' places, read from the game's own layout header so that the test
    presses what the game draws: the joystick's thumb point and the jump button's centre."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "touch", "TouchLayout.h")
    text = open(path).read()

    def number(name):
        m = re.search(rf"\b{name}\s*=\s*([-\d.]+)f?;", text)
        if not m:
            raise Failed(f"{name} not found in {path}")
        return float(m.group(1))

    def vector(name):
        m = re.search(rf"\b{name}\s*\{{\s*([-\d.]+)f?\s*,\s*([-\d.]+)f?\s*\}}", text)
        if not m:
            raise Failed(f"{name} not found in {path}")
        return float(m.group(1)), float(m.group(2))

    width, height = number("kScreenWidth"), number("kScreenHeight")
    jump = vector("kJump")  # from the bottom-right corner, x to the left negative
    radius = number("kStickRadius")
    # A thumb in the joystick's zone (the left third, below the bars), pushed right past the
    # stick's reach, as the level tests press it.
    thumb = (80.0, 290.0)
    return {"stick": thumb, "stick right": (thumb[0] + radius + 10, thumb[1]),
            "jump": (width + jump[0], height - jump[1])}


def to_view(point):
    """A logical screen point to the page's CSS pixels, through the letter-box."""
    scale = min(VIEW_W / 640, VIEW_H / 360)
    x0, y0 = (VIEW_W - 640 * scale) / 2, (VIEW_H - 360 * scale) / 2
    return x0 + point[0] * scale, y0 + point[1] * scale


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)
    print(f"  ok: {message}")


SAVE = re.compile(r"^save (\{.*\})$")
POSITION = re.compile(r"^level (\d+) t=([\d.]+) player at \(([-\d.]+), ([-\d.]+)\)$")


def positions(page, since=0):
    found = []
    for t, line in page.console[since:]:
        if m := POSITION.match(line):
            found.append((t, float(m.group(3)), float(m.group(4))))
    return found


def wait_save(page, since, timeout=60):
    i, line = page.wait_console(lambda s: SAVE.match(s) is not None, timeout, since)
    return i, json.loads(SAVE.match(line).group(1))


def run(site, out, keep_browser_dir):
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        if f.endswith(".png") or f == "console.txt":
            os.remove(os.path.join(out, f))
    server, address = serve.start(site)
    profile = tempfile.mkdtemp(prefix="quillmark-chromium-")
    browser = cdp.Browser.launch(profile, VIEW_W, VIEW_H)
    page = None
    figures = {}
    try:
        page = browser.page()
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=VIEW_W, height=VIEW_H, deviceScaleFactor=DENSITY,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        print(f"loading {address}")
        started = time.monotonic()
        page.call("Page.navigate", url=address)
        page.wait_console(lambda s: s == "quillmark: first frame", 120)
        figures["first frame (s)"] = round(time.monotonic() - started, 2)
        _, save0 = wait_save(page, 0)
        print(f"  first frame after {figures['first frame (s)']} s; the save holds {save0}")
        page.pump(1.5)
        page.screenshot(os.path.join(out, "1-menu.png"))

        # The first tap also lets the page start its sound.
        audio_before = page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        page.tap(*to_view(PLAY_BUTTON))
        page.pump(1.5)
        audio_after = page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        check(audio_after == "running", f"sound runs after the first tap (before it: {audio_before})")
        page.screenshot(os.path.join(out, "2-level-select.png"))

        mark = len(page.console)
        page.tap(*to_view(LEVEL_1))
        page.wait_console(lambda s: s.startswith("level 1 t="), 60, mark)
        page.pump(2.0)  # the loading screen fades out
        page.screenshot(os.path.join(out, "3-level-1.png"))

        # Run right on the joystick and jump with a second finger, both held at once: the
        # built-in demo's jumps at the steps, then one every half second to the finish. A
        # touchEnd lifts only the fingers it names.
        layout = touch_layout()
        mark = len(page.console)
        start = positions(page, max(0, mark - 2))[-1]
        stick = to_view(layout["stick"])
        right = to_view(layout["stick right"])
        jump = to_view(layout["jump"])
        page.touch("touchStart", [(0, *stick)])
        page.pump(0.02)
        page.touch("touchMove", [(0, *right)])
        ran_from = time.monotonic()
        jumps = [(0.65, 1.0), (1.5, 1.85), (2.45, 2.8), (3.4, 3.75)]
        jumps += [(4.3 + 0.5 * k, 4.6 + 0.5 * k) for k in range(60)]
        won = None
        shot = False
        for down, up in jumps:
            page.pump(max(0.0, down - (time.monotonic() - ran_from)))
            page.touch("touchStart", [(0, *right), (1, *jump)])
            page.pump(max(0.0, up - (time.monotonic() - ran_from)))
            page.touch("touchEnd", [(1, *jump)])
            if not shot:
                page.screenshot(os.path.join(out, "4-running.png"))
                shot = True
            for _, line in page.console[mark:]:
                if line in ("level 1 won", "level 1 lost"):
                    won = line
            if won:
                break
        page.touch("touchEnd", [])
        moved = positions(page, mark)
        check(moved and moved[-1][1] > start[1] + 3,
              f"the player moved right by touch: x {start[1]:.2f} -> {moved[-1][1] if moved else start[1]:.2f}")
        check(any(y > start[2] + 1 for _, _, y in moved), "the player jumped by touch (rose above the start)")
        check(won == "level 1 won", f"level 1 was won ({won or 'no end in 34 s'})")
        i, save1 = wait_save(page, mark)
        # The end sequence: the loading screen, an advertisement that offers its close button
        # after a countdown, then the results panel.
        ended = lambda s: s in ("level 1 advertisement shown", "level 1 results shown")
        _, shown = page.wait_console(ended, 30, mark)
        if shown == "level 1 advertisement shown":
            page.pump(AD_SECONDS + 0.5)
            page.screenshot(os.path.join(out, "5-advertisement.png"))
            for _ in range(10):
                page.tap(*to_view(AD_CLOSE))
                page.pump(1.0)
                if any(line == "level 1 results shown" for _, line in page.console[mark:]):
                    break
        page.wait_console(lambda s: s == "level 1 results shown", 5, mark)
        page.pump(0.5)
        page.screenshot(os.path.join(out, "6-results.png"))
        check(save1["best"] >= 1 and save1["gold"] > save0["gold"],
              f"the win is saved: {save0} -> {save1}")

        # The save lives in the browser's storage: a reload finds it.
        mark = len(page.console)
        page.call("Page.reload", ignoreCache=True)
        _, save2 = wait_save(page, mark)
        check(save2 == save1, f"the save holds after a reload: {save2}")
        page.pump(1.5)
        page.screenshot(os.path.join(out, "7-menu-after-reload.png"))

        # Frames per second over a stretch of the menu.
        frames = page.evaluate_async("new Promise(r => { let n = 0; const t0 = performance.now();"
                               " (function f() { if (performance.now() - t0 < 2000) { n++; requestAnimationFrame(f); }"
                               " else r(n / 2); })(); })")
        if isinstance(frames, (int, float)):
            figures["page frames per second"] = frames
        check(not page.errors, f"no uncaught errors on the page ({page.errors[:3]})")
        bad = [t for _, t in page.console if "could not" in t or "not written" in t or "Aborted" in t]
        check(not bad, f"no storage or start-up errors on the console ({bad[:3]})")
    finally:
        if page:
            with open(os.path.join(out, "console.txt"), "w") as f:
                f.writelines(f"{t:8.2f} {line}\n" for t, line in page.console)
        browser.close()
        server.shutdown()
        if not keep_browser_dir:
            shutil.rmtree(profile, ignore_errors=True)
    for name in ("quillmark.wasm", "quillmark.data", "quillmark.js"):
        with open(os.path.join(site, name), "rb") as f:
            raw = f.read()
        figures[f"{name} (MB, gzipped)"] = (round(len(raw) / 1e6, 2), round(len(gzip.compress(raw, 6)) / 1e6, 2))
    return figures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=os.path.join(here, "..", "build", "web", "site"))
    parser.add_argument("--out", default=os.path.join(here, "..", "build", "web", "test"))
    parser.add_argument("--keep-browser-dir", action="store_true")
    a = parser.parse_args()
    try:
        figures = run(os.path.abspath(a.site), os.path.abspath(a.out), a.keep_browser_dir)
    except (Failed, TimeoutError, RuntimeError, ConnectionError) as e:
        print(f"test-web: FAILED: {e}\n(screenshots and console.txt in {a.out})", file=sys.stderr)
        return 1
    for k, v in figures.items():
        print(f"  {k}: {v}")
    print(f"test-web: passed (screenshots in {a.out})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
