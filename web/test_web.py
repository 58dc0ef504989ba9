#!/usr/bin/env python3
"""The browser build played in headless Chromium at phone size, by touch.

    python3 web/test_web.py [--site build/web/site] [--out build/web/test]

Serves a copy of the build as web/serve.py does and checks it as a phone player meets it:

- the first load: on emulated "4G" and "Fast 3G" networks, from an empty cache, the bytes that
  come over the network before the game's first frame and the time to that frame; the test
  fails when the bytes pass FIRST_LOAD_LIMIT (the only figure it gates on);
- a touch at the screen's very edge steers, in a phone held sideways and upright at two pixel
  densities (the touch positions come from the page's own picture box); the "turn your phone"
  cover pauses a level;
- from the main menu into level 1 by touch, run and jump with the on-screen controls to the
  finish, close the advertisement over the results panel; the player moved, the win was saved
  and the save is still there after a reload;
- a hidden tab silences the menu's music and brings it back;
- a second start with the network off (the service worker's copy), and a new build replacing
  the cached one on the next visit;
- without IndexedDB the game starts and says on screen that progress is kept for this page
  only; a write-back refused by a full storage is said on screen, tried again, and goes through
  once there is room, and the save holds after a reload.

Screenshots and the console go to --out. Exits 1 with the reason when a check fails.
"""
import argparse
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
# The most that may come over the network before the menu's first frame.
FIRST_LOAD_LIMIT = 2_000_000

# DevTools' network presets (bytes per second, milliseconds).
NETWORKS = {
    "4G": {"downloadThroughput": 9e6 / 8 * 0.9, "uploadThroughput": 1.5e6 / 8 * 0.9, "latency": 60 * 2.75},
    "Fast 3G": {"downloadThroughput": 1.6e6 / 8 * 0.9, "uploadThroughput": 750e3 / 8 * 0.9, "latency": 150 * 3.75},
}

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
    return {"stick": thumb, "stick right": (thumb[0] + radius + 10, thumb[1]), "radius": radius,
            "jump": (width + jump[0], height - jump[1])}


def to_view(page, point):
    """A logical screen point to the page's CSS pixels, through the picture box the page itself
    computes from its canvas (the game's own scale)."""
    x, y = page.evaluate(f"qmScreenToPage({point[0]}, {point[1]})")
    return x, y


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
            found.append((float(m.group(2)), float(m.group(3)), float(m.group(4))))
    return found


def wait_save(page, since, timeout=60):
    i, line = page.wait_console(lambda s: SAVE.match(s) is not None, timeout, since)
    return i, json.loads(SAVE.match(line).group(1))


def open_page(profile, width, height, density, mobile=True):
    browser = cdp.Browser.launch(profile, width, height)
    page = browser.page()
    page.call("Runtime.enable")
    page.call("Page.enable")
    set_view(page, width, height, density, mobile)
    return browser, page


def set_view(page, width, height, density, mobile=True):
    portrait = height > width
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=density,
              mobile=mobile, screenOrientation={"type": "portraitPrimary" if portrait else "landscapePrimary",
                                                "angle": 0 if portrait else 90})
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def first_load(address, network, out):
    """Bytes over the network and seconds to the first frame from an empty cache on `network`."""
    profile = tempfile.mkdtemp(prefix="quillmark-chromium-")
    browser, page = open_page(profile, VIEW_W, VIEW_H, DENSITY)
    try:
        page.call("Network.enable")
        page.call("Network.setCacheDisabled", cacheDisabled=True)
        # The page's own requests, as a first visit makes them: the service worker's fetches on
        # the page's behalf would pass by the emulated network.
        page.call("Network.setBypassServiceWorker", bypass=True)
        page.call("Network.emulateNetworkConditions", offline=False, **NETWORKS[network])
        started = time.monotonic()
        page.call("Page.navigate", url=address)
        i, _ = page.wait_console(lambda s: s == "quillmark: first frame", 300)
        seconds = time.monotonic() - started
        at = page.console[i][0]
        urls = {}
        for _, method, p in page.network:
            if method == "Network.responseReceived":
                urls[p["requestId"]] = (p["response"]["url"], p["response"]["status"])
        done = [(urls.get(p["requestId"], ("?", 0)), p["encodedDataLength"]) for t, method, p in page.network
                if method == "Network.loadingFinished" and t <= at]
        page.pump(3.0)  # what comes after the first frame: the menu's music
        for _, method, p in page.network:
            if method == "Network.responseReceived":
                urls[p["requestId"]] = (p["response"]["url"], p["response"]["status"])
        later = [urls.get(p["requestId"], ("?", 0))[0] for t, method, p in page.network
                 if method == "Network.loadingFinished" and t > at]
        with open(os.path.join(out, f"first-load-{network.replace(' ', '-')}.txt"), "w") as f:
            for (url, status), n in done:
                f.write(f"{n:10d} {status} {url}\n")
            for url in later:
                f.write(f"     later     {url}\n")
        return sum(n for _, n in done), seconds, [u for (u, _), _ in done], later
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def steer_at_edge(page, address, width, height, density, out):
    """Level 1 at this screen; a thumb at the screen's left edge pushed right moves the player."""
    set_view(page, width, height, density)
    mark = len(page.console)
    page.call("Page.navigate", url=address + "?level=1")
    upright = height > width
    if upright:
        # The cover asks for the phone sideways; "Play upright" takes it away.
        page.wait_console(lambda s: s == "quillmark: first frame", 120, mark)
        shown = page.evaluate("getComputedStyle(document.getElementById('rotate')).display")
        check(shown == "flex", f"{width}x{height}: the 'turn your phone' cover shows upright")
        r = page.evaluate("(function(){var r=document.getElementById('upright').getBoundingClientRect();"
                          "return [r.left+r.width/2, r.top+r.height/2, r.width, r.height];})()")
        check(r[2] >= 44 and r[3] >= 44, f"the cover's button is at least 44 x 44 CSS px ({r[2]:.0f} x {r[3]:.0f})")
        page.tap(r[0], r[1])
    page.wait_console(lambda s: s.startswith("level 1 t="), 60, mark)
    page.pump(2.5)  # the loading screen fades out
    box = page.evaluate("qmPictureBox()")
    layout = touch_layout()
    _, y = to_view(page, layout["stick"])
    push = (layout["radius"] + 8) * box["scale"]
    start = len(page.console)
    page.touch("touchStart", [(0, 0.5, y)])
    page.pump(0.05)
    page.touch("touchMove", [(0, 0.5 + push, y)])
    page.pump(2.2)
    page.screenshot(os.path.join(out, f"edge-{width}x{height}-dpr{density}.png"))
    page.touch("touchEnd", [])
    moved = positions(page, start)
    check(len(moved) >= 2 and moved[-1][1] > moved[0][1] + 2,
          f"{width}x{height} at DPR {density}: a thumb at the screen's left edge (picture from x {box['x']:.0f}"
          f" CSS px, scale {box['scale']:.3f}) steers: x {moved[0][1] if moved else 0:.2f} -> "
          f"{moved[-1][1] if moved else 0:.2f}")
    if not upright:
        check(box["height"] >= height - 1 or box["width"] >= width - 1,
              f"the picture fills the screen's {'height' if box['height'] >= height - 1 else 'width'}"
              f" ({box['width']:.0f} x {box['height']:.0f} of {width} x {height})")
        full = page.evaluate("(function(){var r=document.getElementById('fullscreen').getBoundingClientRect();"
                             "return [r.left, r.top, r.width, r.height];})()")
        beside = full[0] >= box["x"] + box["width"] - 0.5
        check(full[2] >= 44 and full[3] >= 44 and beside,
              f"the full-screen button ({full[2]:.0f} x {full[3]:.0f} CSS px) sits in the bar beside the picture,"
              " clear of the HUD")


def cover_pauses(page):
    """Turning a phone upright in a level shows the cover, which pauses the level."""
    mark = len(page.console)
    set_view(page, VIEW_H, VIEW_W, 3)
    page.wait_console(lambda s: s == "page covered", 10, mark)
    page.pump(3.0)
    seen = positions(page, mark)
    set_view(page, VIEW_W, VIEW_H, 3)
    page.wait_console(lambda s: s == "page uncovered", 10, mark)
    check(len(seen) >= 2 and seen[-1][0] == seen[-2][0],
          f"the level stands still under the cover (game time {[p[0] for p in seen[-3:]]})")


def play_level_1(page, address, out):
    set_view(page, VIEW_W, VIEW_H, DENSITY)
    mark = len(page.console)
    page.call("Page.navigate", url=address)
    page.wait_console(lambda s: s == "quillmark: first frame", 120, mark)
    _, save0 = wait_save(page, mark)
    page.pump(1.5)
    page.screenshot(os.path.join(out, "1-menu.png"))

    # The first tap also lets the page start its sound.
    audio_before = page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
    page.tap(*to_view(page, PLAY_BUTTON))
    page.pump(1.5)
    audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
    check(page.evaluate(audio) == "running", f"sound runs after the first tap (before it: {audio_before})")
    fetched = [line for _, line in page.console[mark:] if line.startswith("fetched music/menu.ogg")]
    check(fetched, f"the menu's music came after the first frame ({fetched[:1]})")
    page.screenshot(os.path.join(out, "2-level-select.png"))

    # A hidden tab is silent, the menu's music too, and sound comes back with the tab.
    hide = ("(function(v){Object.defineProperty(document,'visibilityState',{value:v,configurable:true});"
            "document.dispatchEvent(new Event('visibilitychange'));})")
    page.evaluate(hide + "('hidden')")
    page.pump(0.5)
    hidden_state = page.evaluate(audio)
    page.evaluate(hide + "('visible')")
    page.pump(0.5)
    check(hidden_state == "suspended" and page.evaluate(audio) == "running",
          f"a hidden tab silences the menu's music and sound comes back with it ({hidden_state})")

    mark = len(page.console)
    page.tap(*to_view(page, LEVEL_1))
    page.wait_console(lambda s: s.startswith("level 1 t="), 60, mark)
    page.pump(2.0)  # the loading screen fades out
    page.screenshot(os.path.join(out, "3-level-1.png"))

    # Run right on the joystick and jump with a second finger, both held at once: the
    # built-in demo's jumps at the steps, then one every half second to the finish. A
    # touchEnd lifts only the fingers it names.
    layout = touch_layout()
    mark = len(page.console)
    start = positions(page, max(0, mark - 2))[-1]
    stick = to_view(page, layout["stick"])
    right = to_view(page, layout["stick right"])
    jump = to_view(page, layout["jump"])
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
            page.tap(*to_view(page, AD_CLOSE))
            page.pump(1.0)
            if any(line == "level 1 results shown" for _, line in page.console[mark:]):
                break
    page.wait_console(lambda s: s == "level 1 results shown", 5, mark)
    page.pump(0.5)
    page.screenshot(os.path.join(out, "6-results.png"))
    check(save1["best"] >= 1 and save1["gold"] > save0["gold"], f"the win is saved: {save0} -> {save1}")
    page.pump(1.0)
    writes = page.evaluate("Module.qmSaveWrites")
    check(isinstance(writes, int) and writes > 0 and page.evaluate("!Module.qmSyncing"),
          f"the write-back to the browser's storage went through ({writes} writes)")

    # The save lives in the browser's storage: a reload finds it.
    mark = len(page.console)
    page.call("Page.reload")
    _, save2 = wait_save(page, mark)
    check(save2 == save1, f"the save holds after a reload: {save2}")
    page.pump(1.5)
    page.screenshot(os.path.join(out, "7-menu-after-reload.png"))
    return save1


def offline_and_update(page, address, site, save, server, sent_before):
    """A second start with no network (the server stopped) from the service worker's copy; then
    a new build (a new worker) replaces the cached game on the next visit. Returns the server
    started again."""
    ready = page.evaluate_async("navigator.serviceWorker.ready.then(r => !!r.active)")
    kept = []
    for _ in range(30):
        page.pump(1.0)
        kept = page.evaluate_async("caches.keys().then(ks => Promise.all(ks.map(k => caches.open(k)"
                                   ".then(c => c.keys()).then(rs => rs.map(r => k + ' ' + new URL(r.url).pathname)))))")
        kept = sorted(p for ps in kept or [] for p in ps)
        if all(any(p.endswith(" /" + f) for p in kept) for f in ("", "quillmark.js", "quillmark.wasm", "quillmark.data")):
            break
    check(ready and kept and all(p.startswith("quillmark-") for p in kept) and len(kept) >= 5,
          f"the service worker keeps the game after the first visit ({[p.split(' ')[1] for p in kept]})")
    sent = {f: n - sent_before.get(f, 0) for f, n in server.sent.items() if n > sent_before.get(f, 0)}
    check(sent.get("quillmark.wasm") == 1 and sent.get("quillmark.data") == 1,
          f"the first visit downloaded the game once, though five pages were opened ({sent})")
    port = server.server_address[1]
    server.shutdown()
    server.server_close()
    mark = len(page.console)
    page.call("Page.navigate", url=address)
    page.wait_console(lambda s: s == "quillmark: first frame", 60, mark)
    _, offline_save = wait_save(page, mark)
    page.pump(1.0)
    check(offline_save == save, f"a second start with the network off plays, with the save ({offline_save})")

    # A new build: a worker of another name over the same files.
    sw = os.path.join(site, "sw.js")
    text = open(sw).read()
    old = re.search(r'const BUILD = "([^"]*)"', text).group(1)
    open(sw, "w").write(text.replace(f'const BUILD = "{old}"', 'const BUILD = "next-build"'))
    server, _ = serve.start(site, port=port)
    page.call("Page.reload")
    # The browser looks for the new worker once the old one has had its say: up to a minute or so.
    end = time.monotonic() + 150
    keys = []
    while time.monotonic() < end:
        page.pump(1.0)
        keys = page.evaluate_async("caches.keys()")
        if keys == ["quillmark-next-build"]:
            break
    check(keys == ["quillmark-next-build"], f"the next visit after a new build replaces the cached game ({keys})")
    return server


def saves_without_storage(address, out):
    """No IndexedDB: the game starts and says progress lasts for this page only."""
    profile = tempfile.mkdtemp(prefix="quillmark-chromium-")
    browser, page = open_page(profile, VIEW_W, VIEW_H, DENSITY)
    try:
        page.call("Page.addScriptToEvaluateOnNewDocument",
                  source="Object.defineProperty(window, 'indexedDB', {get: function () { return undefined; }});")
        page.call("Page.navigate", url=address)
        page.wait_console(lambda s: s == "quillmark: first frame", 120)
        page.pump(1.0)
        page.screenshot(os.path.join(out, "8-no-storage.png"))
        text = page.evaluate("document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent")
        aborted = [t for _, t in page.console if "Aborted" in t or "indexedDB not supported" in t]
        check(not aborted and "kept for this page only" in (text or ""),
              f"without IndexedDB the game starts and says so on screen: \"{text}\"")
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def saves_full_storage(page, address, out):
    """A write-back that never answers (as a full storage leaves it) is said on screen and tried
    again until it goes. The browser's own quota override does not hold on every machine (seen:
    the write went through with a quota of 1 byte), so the storage's write-back is made to hang
    here, which is what a full storage did when the quota held."""
    page.evaluate("(function(){var fs=Module.FS; fs.qmRealSyncfs=fs.syncfs;"
                  " fs.syncfs=function(populate, done){ if (typeof populate === 'function') done = populate;"
                  " /* never answers */ };})()")
    mark = len(page.console)
    page.evaluate("Module.FS.writeFile('/saves/probe.bin', new Uint8Array(200000))")
    page.wait_console(lambda s: s.startswith("saves: Progress not saved"), 30, mark)
    page.pump(0.5)
    page.screenshot(os.path.join(out, "9-storage-full.png"))
    text = page.evaluate("document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent")
    check("not saved" in (text or "") and "trying again" in text, f"a refused write-back is said on screen: \"{text}\"")
    page.evaluate("(function(){var fs=Module.FS; fs.syncfs=fs.qmRealSyncfs;})()")
    page.wait_console(lambda s: s == "saves: Progress saved", 70, mark)
    check(page.evaluate("Module.qmSaveState") == "saved", "tried again, it went through once there was room")
    mark = len(page.console)
    page.call("Page.reload")
    page.wait_console(lambda s: s == "quillmark: first frame", 60, mark)
    size = page.evaluate("(function(){try{return Module.FS.stat('/saves/probe.bin').size}catch(e){return -1}})()")
    check(size == 200000, f"what was written then is there after a reload ({size} bytes)")


def run(site, out, keep_browser_dir):
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        if f.endswith(".png") or f.endswith(".txt"):
            os.remove(os.path.join(out, f))
    # A copy: the update check writes a new worker into it.
    served = tempfile.mkdtemp(prefix="quillmark-site-")
    shutil.copytree(site, served, dirs_exist_ok=True)
    server, address = serve.start(served)
    figures = {}
    browser = page = None
    profile = tempfile.mkdtemp(prefix="quillmark-chromium-")
    try:
        print(f"serving {address}")
        loads = {}
        for network in NETWORKS:
            loads[network] = first_load(address, network, out)
            n, seconds, _, later = loads[network]
            figures[f"first frame on {network} (s)"] = round(seconds, 2)
            print(f"  {network}: {n} bytes over the network before the first frame, which came after {seconds:.2f} s")
        n, _, urls, later = loads["4G"]
        figures["bytes before the first frame"] = n
        check(not any("/music/" in u for u in urls) and any("/music/menu.ogg" in u for u in later),
              "no music comes before the first frame; the menu's loop comes after it")
        check(n <= FIRST_LOAD_LIMIT, f"the first load is {n} bytes, at most {FIRST_LOAD_LIMIT}")

        sent_before = dict(server.sent)
        browser, page = open_page(profile, VIEW_W, VIEW_H, DENSITY)
        page.call("Network.enable")
        for width, height, density in ((844, 390, 2), (844, 390, 3), (390, 844, 2), (390, 844, 3)):
            steer_at_edge(page, address, width, height, density, out)
            if (width, height, density) == (844, 390, 3):
                cover_pauses(page)
        save = play_level_1(page, address, out)
        server = offline_and_update(page, address, served, save, server, sent_before)
        saves_full_storage(page, address, out)
        missing = [(p["response"]["url"], p["response"]["status"]) for _, m, p in page.network
                   if m == "Network.responseReceived" and p["response"]["status"] >= 400]
        check(not missing, f"every file the page asks for is there, a favicon too ({missing[:3]})")
        frames = page.evaluate_async("new Promise(r => { let n = 0; const t0 = performance.now();"
                                     " (function f() { if (performance.now() - t0 < 2000) { n++; requestAnimationFrame(f); }"
                                     " else r(n / 2); })(); })")
        if isinstance(frames, (int, float)):
            figures["page frames per second"] = frames
        check(not page.errors, f"no uncaught errors on the page ({page.errors[:3]})")
        bad = [t for _, t in page.console if "could not" in t or "not written" in t or "Aborted" in t]
        check(not bad, f"no storage or start-up errors on the console ({bad[:3]})")
        saves_without_storage(address, out)
    finally:
        if page:
            with open(os.path.join(out, "console.txt"), "w") as f:
                f.writelines(f"{t:8.2f} {line}\n" for t, line in page.console)
        if browser:
            browser.close()
        server.shutdown()
        if not keep_browser_dir:
            shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(served, ignore_errors=True)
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
