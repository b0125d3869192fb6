#!/usr/bin/python3
"""The browser build in headless Chromium, driven through the DevTools protocol.

Serves build/web on 127.0.0.1 and checks, against the native build:
  1. the Garage renders, and its picture matches the native one;
  2. a click on PLAY opens the mode dialog (the trace records the same dialog the native
     game opens for a tap on PLAY);
  3. lesson 1 with the autopilot raises SuccessfulParking on the same frame as natively;
  4. after a page reload the store still holds what the lesson saved;
  5. the promotion server's settings and pictures arrive through the browser's fetch;
  6. the canvas follows a resize of the page at the display's pixel ratio.

    tools/web/browser-test.py [--web build/web] [--native build/dev/app/parkline] [--out DIR]
                              [--bench]
Exit 0 when every check passes. --bench also times the render drive in both builds.
"""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket  # python3-websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WIDTH, HEIGHT = 1280, 720
# Where PLAY sits on a 1280x720 Garage: bottom right, 40 px in, 360x130.
PLAY_AT = (WIDTH - 40 - 180, HEIGHT - 40 - 65)
LESSON_ARGS = ["--scene", "Game", "--mode", "career", "--level", "0", "--autopilot",
               "--until", "SuccessfulParking", "--seconds", "120"]
GARAGE_FRAMES = 90


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """One headless Chromium with one page, and a DevTools connection to it."""

    def __init__(self, profile):
        self.port = free_port()
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise Failure("no chromium (tools/web/deps.sh installs it)")
        self.proc = subprocess.Popen(
            [exe, "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
             "--no-first-run", "--disable-background-timer-throttling",
             "--disable-renderer-backgrounding", f"--window-size={WIDTH},{HEIGHT}",
             f"--remote-debugging-port={self.port}", f"--user-data-dir={profile}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ws_url = None
        for _ in range(100):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json") as r:
                    pages = [t for t in json.load(r) if t.get("type") == "page"]
                if pages:
                    ws_url = pages[0]["webSocketDebuggerUrl"]
                    break
            except OSError:
                pass
            time.sleep(0.1)
        if not ws_url:
            self.close()
            raise Failure("chromium did not open its DevTools port")
        self.ws = websocket.create_connection(ws_url, timeout=600)
        self.next_id = 0
        self.console = []
        self.lock = threading.Lock()
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)

    def _handle(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append(text)
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + json.dumps(details.get("exception", details))[:400])

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
            self._handle(message)

    def pump(self, seconds):
        """Reads events (console output) for about `seconds`."""
        end = time.time() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.time() < end:
                try:
                    self._handle(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(600)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise Failure(f"in the page: {expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.console = []
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            self.pump(0.2)
        tail = "\n    ".join(self.console[-15:])
        raise Failure(f"{what} within {seconds} s; the page's console ended with:\n    {tail}")

    def wait_for_exit(self, seconds):
        code = self.wait_for("window.parklineExitCode !== undefined ? "
                             "String(window.parklineExitCode) : ''", seconds, "the run ending")
        return int(code)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def read_file(self, path):
        """A file of the page's file system, as text ("" when it is not there)."""
        return self.evaluate(
            "(() => { try { return Module.FS.readFile(%s, {encoding: 'utf8'}); } "
            "catch (e) { return ''; } })()" % json.dumps(path))

    def read_bytes(self, path):
        text = self.evaluate(
            "(() => { try { const b = Module.FS.readFile(%s); let s = '';"
            " for (let i = 0; i < b.length; i++) s += String.fromCharCode(b[i]);"
            " return btoa(s); } catch (e) { return ''; } })()" % json.dumps(path))
        return base64.b64decode(text or "")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)
            self.pump(0.05)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def trace_records(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def first_event_frame(records, name):
    for r in records:
        if r.get("kind") == "event" and r.get("name") == name:
            return r["frame"]
    return None


def run_native(native, args, workdir, xvfb=False):
    cmd = [native] + args + ["--data-dir", os.path.join(workdir, "data")]
    if xvfb:
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24"] + cmd
    result = subprocess.run(cmd, cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, timeout=900)
    return result.returncode, result.stdout


def differing_fraction(a, b, workdir):
    """The share of pixels that differ by more than 10 % between two PNGs (ImageMagick)."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", a, b,
                             os.path.join(workdir, "difference.png")],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        count = float(result.stderr.split()[0])
    except (IndexError, ValueError):
        raise Failure(f"cannot compare {a} and {b}: {result.stderr.strip()}")
    return count / (WIDTH * HEIGHT)


def check(name, condition, detail):
    print(("ok   " if condition else "FAIL ") + name + (": " + detail if detail else ""))
    return condition


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "dev", "app", "parkline"))
    parser.add_argument("--out", default=None, help="keep screenshots and traces here")
    parser.add_argument("--bench", action="store_true")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.web, "parkline.wasm")):
        print(f"no browser build in {args.web}: run tools/web/build.sh")
        return 2
    if not os.path.exists(args.native):
        print(f"no native build at {args.native}: cmake --build --preset dev")
        return 2

    work = tempfile.mkdtemp(prefix="parkline-browser-")
    out = args.out or work
    os.makedirs(out, exist_ok=True)
    # The page and, on the same origin, the sample promotion server's files (its settings at
    # /ios/app.php, its pictures under /ios/house_icon and /ios/images).
    site = os.path.join(work, "site")
    os.makedirs(os.path.join(site, "ios"))
    for name in os.listdir(args.web):
        os.symlink(os.path.join(os.path.abspath(args.web), name), os.path.join(site, name))
    sample = os.path.join(ROOT, "tools", "promo-server", "sample")
    shutil.copy(os.path.join(sample, "settings.txt"), os.path.join(site, "ios", "app.php"))
    for sub in ("house_icon", "images"):
        os.symlink(os.path.join(sample, sub), os.path.join(site, "ios", sub))
    server = serve.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = Browser(os.path.join(work, "profile"))
    ok = True
    try:
        # 1. The Garage, drawn in both builds at the same frame.
        started = time.time()
        browser.open(f"{base}?scene=Garage&frames={GARAGE_FRAMES}")
        browser.wait_for("typeof Module !== 'undefined' && Module.calledRun === true", 120,
                         "the game starting")
        first_frame = browser.wait_for("window.parklineFirstFrame || 0", 60, "a first frame")
        code = browser.wait_for_exit(300)
        web_shot = os.path.join(out, "garage-browser.png")
        browser.screenshot(web_shot)
        native_shot = os.path.join(out, "garage-native.png")
        rc, log = run_native(args.native, ["--scene", "Garage", "--frames", str(GARAGE_FRAMES),
                                           "--screenshot", native_shot], work, xvfb=True)
        if rc != 0 or not os.path.exists(native_shot):
            raise Failure(f"the native Garage run failed ({rc}):\n{log[-2000:]}")
        share = differing_fraction(web_shot, native_shot, work)
        ok &= check("the Garage renders", code == 0 and share < 0.02,
                    f"exit {code}, {share * 100:.3f} % of pixels differ from the native frame "
                    f"(first frame {(first_frame / 1000):.2f} s after the page opened; "
                    f"load and run {time.time() - started:.1f} s)")

        # 2. PLAY opens the mode dialog: the same dialog the native game opens for PLAY.
        browser.open(f"{base}?scene=Garage&trace=garage.jsonl&seconds=600")
        browser.wait_for("typeof Module !== 'undefined' && Module.calledRun === true", 120,
                         "the game starting")
        browser.wait_for("window.parklineFirstFrame || 0", 60, "a first frame")
        browser.pump(2)  # the garage's start-up settles
        browser.click(*PLAY_AT)
        browser.pump(1.5)
        records = trace_records(browser.read_file("/trace/garage.jsonl"))
        opened = [r.get("number") for r in records
                  if r.get("kind") == "dialog" and r.get("op") == "open"]
        script = os.path.join(work, "play.jsonl")
        with open(script, "w") as f:
            json.dump([{"frame": 30, "kind": "click", "target": "Canvas/Play"}], f)
        rc, log = run_native(args.native, ["--headless", "--scene", "Garage", "--frames", "60",
                                           "--input", script, "--trace",
                                           os.path.join(work, "native-play.jsonl")], work)
        native_records = trace_records(open(os.path.join(work, "native-play.jsonl")).read())
        native_opened = [r.get("number") for r in native_records
                         if r.get("kind") == "dialog" and r.get("op") == "open"]
        browser.screenshot(os.path.join(out, "play-dialog-browser.png"))
        ok &= check("PLAY opens the mode dialog", bool(native_opened) and opened == native_opened,
                    f"dialogs opened: {opened} in the browser, {native_opened} natively")

        # 3. Lesson 1 with the autopilot, frame for frame.
        query = "&".join(["scene=Game", "mode=career", "level=0", "autopilot",
                          "until=SuccessfulParking", "seconds=120", "trace=lesson.jsonl"])
        browser.open(f"{base}?{query}")
        code = browser.wait_for_exit(900)
        web_records = trace_records(browser.read_file("/trace/lesson.jsonl"))
        web_frame = first_event_frame(web_records, "SuccessfulParking")
        browser.screenshot(os.path.join(out, "lesson-browser.png"))
        native_trace = os.path.join(work, "native-lesson.jsonl")
        rc, log = run_native(args.native, ["--headless"] + LESSON_ARGS + ["--trace", native_trace],
                             work)
        native_frame = first_event_frame(trace_records(open(native_trace).read()),
                                         "SuccessfulParking")
        ok &= check("lesson 1 parks on the native frame",
                    code == 0 and web_frame is not None and web_frame == native_frame,
                    f"SuccessfulParking at frame {web_frame} in the browser, {native_frame} "
                    f"natively (exits {code} and {rc})")

        # 4. The store after a reload: what the lesson saved is still there.
        saved = browser.evaluate("new Promise(r => { Module.onDataSaved = () => r(true);"
                                 " Module.parklineSaveData(); setTimeout(() => r(false), 10000); })",
                                 await_promise=True)
        if not saved:
            raise Failure("the store was not written to IndexedDB within 10 s")
        before = browser.read_bytes("/data/prefs.db") + browser.read_bytes("/data/prefs.db-wal")
        # What the settlement wrote: the store writes after the parking, as the trace has them.
        parked = [i for i, r in enumerate(web_records)
                  if r.get("kind") == "event" and r.get("name") == "SuccessfulParking"]
        settled = sorted({r["key"] for r in web_records[parked[0] if parked else 0:]
                          if r.get("kind") == "prefs" and r.get("op") == "set"})
        browser.open(f"{base}?scene=Garage&frames=5")
        browser.wait_for_exit(300)
        after = browser.read_bytes("/data/prefs.db")
        wal = browser.read_bytes("/data/prefs.db-wal")
        stored = after + wal
        missing = [k for k in settled if k.encode() not in stored]
        ok &= check("the store survives a reload",
                    len(after) > 0 and bool(settled) and not missing,
                    f"{len(before)} bytes before, {len(after)} (+{len(wal)} WAL) after; "
                    f"{len(settled)} keys the settlement wrote ({', '.join(settled[:6])}...), "
                    f"missing after the reload: {missing}")

        # 5. Web requests on fetch: the page's own origin as the promotion server.
        origin = f"http://127.0.0.1:{server.server_address[1]}"
        browser.evaluate("Module.FS.writeFile('/data/promo-url.txt', %s)" % json.dumps(origin))
        browser.evaluate("new Promise(r => { Module.onDataSaved = () => r(true);"
                         " Module.parklineSaveData(); setTimeout(() => r(false), 10000); })",
                         await_promise=True)
        server.requests.clear()
        browser.open(f"{base}?scene=Garage&seconds=5")
        browser.wait_for_exit(300)
        answered = sorted({path.split("?")[0] for path, code in server.requests
                           if path.startswith("/ios/") and code == 200})
        failures = [line for line in browser.console
                    if "WWW ERROR" in line or "not loaded" in line]
        pictures = [p for p in answered if p.endswith(".png")]
        ok &= check("requests arrive through fetch",
                    "/ios/app.php" in answered and len(pictures) >= 2 and not failures,
                    f"answered: {answered}; failures in the console: {failures}")
        browser.screenshot(os.path.join(out, "garage-promotion-browser.png"))

        # 6. Resize and high-DPI: 800x450 points at twice the density is 1600x900 pixels.
        browser.open(f"{base}?scene=Garage&seconds=600")
        browser.wait_for("window.parklineFirstFrame || 0", 60, "a first frame")
        browser.call("Emulation.setDeviceMetricsOverride",
                     width=800, height=450, deviceScaleFactor=2, mobile=False)
        browser.pump(1.5)
        size = browser.evaluate("[Module.canvas.width, Module.canvas.height]")
        browser.call("Emulation.setDeviceMetricsOverride",
                     width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        ok &= check("the canvas follows the page", size == [1600, 900],
                    f"{size} drawing pixels at 800x450 and pixel ratio 2")

        if args.bench:
            bench(browser, base, args.native, work)
    except Failure as e:
        print(f"FAIL {e}")
        ok = False
    finally:
        browser.close()
        server.shutdown()
    print("browser test: " + ("passed" if ok else "FAILED") + f" (files in {out})")
    if not args.out:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


def bench(browser, base, native, work):
    """A 400-frame drive (lesson 1, the autopilot) in both builds, both on software GL, frames
    back to back: the time a frame takes, start-up left out."""
    frames = 400
    drive = ["scene=Game", "mode=career", "level=0", "autopilot"]
    browser.open(f"{base}?{'&'.join(drive)}&frames={frames + 1}&unpaced")
    browser.wait_for("window.parklineFirstFrame || 0", 120, "a first frame")
    first = browser.evaluate("window.parklineFirstFrame")
    browser.wait_for_exit(900)
    end = browser.evaluate("performance.now()")
    web_ms = (end - first) / frames
    args = ["--scene", "Game", "--mode", "career", "--level", "0", "--autopilot"]
    t0 = time.time()
    run_native(native, args + ["--frames", "1"], work, xvfb=True)
    t1 = time.time()
    run_native(native, args + ["--frames", str(frames + 1)], work, xvfb=True)
    t2 = time.time()
    native_ms = ((t2 - t1) - (t1 - t0)) * 1000 / frames
    print(f"bench: {web_ms:.2f} ms a frame in the browser, {native_ms:.2f} ms natively "
          f"(ratio {web_ms / native_ms:.2f})")


if __name__ == "__main__":
    sys.exit(main())
