"""Drives the real orvane under Xvfb with real X input events (xdotool), finding controls by
the object names that the program's widget report writes ($ORVANE_WIDGET_REPORT)."""

import json
import os
import select
import shutil
import signal
import subprocess
import time


class Skip(Exception):
    """The walkthrough cannot run here at all (no X server can start)."""


class Failure(Exception):
    pass


def _free_display():
    for n in range(60, 160):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise Skip("no free X display number")


class Desktop:
    """An X server, a sound server with a null sink, and the program, all of the test's own."""

    def __init__(self, program, work, shots):
        self.program = program
        self.work = work
        self.shots = shots
        self.step = 0
        self.procs = []
        os.makedirs(shots, exist_ok=True)
        self.report = os.path.join(work, "widgets.jsonl")
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self._start_x()
        self._start_sound()

    # ---- servers --------------------------------------------------------------------------
    def _spawn(self, args, env=None, log=None):
        out = open(log, "w") if log else subprocess.DEVNULL
        p = subprocess.Popen(args, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(p)
        return p

    def _start_x(self):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise Skip("Xvfb or xdotool is missing")
        n = _free_display()
        x = self._spawn(["Xvfb", f":{n}", "-screen", "0", "1400x1000x24", "-nolisten", "tcp"],
                        log=os.path.join(self.work, "xvfb.log"))
        self.env["DISPLAY"] = f":{n}"
        for _ in range(100):
            if x.poll() is not None:
                raise Skip("Xvfb cannot start")
            if subprocess.run(["xdotool", "getmouselocation"], env=self.env,
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.05)
        raise Skip("Xvfb does not answer")

    def _start_sound(self):
        """PulseAudio with a null sink whose monitor records what the program plays."""
        self.sound = False
        if not shutil.which("pulseaudio"):
            return
        runtime = os.path.join(self.work, "pulse")
        os.makedirs(runtime, exist_ok=True)
        self.env["PULSE_RUNTIME_PATH"] = runtime
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["HOME"] = self.work
        config = os.path.join(self.work, "pulse.pa")
        with open(config, "w") as f:
            f.write("load-module module-native-protocol-unix\n"
                    "load-module module-null-sink sink_name=walk\n"
                    "set-default-sink walk\n")
        self._spawn(["pulseaudio", "-n", "-F", config, "--exit-idle-time=-1",
                     "--daemonize=no", "--disallow-exit", "--log-target=stderr"],
                    log=os.path.join(self.work, "pulse.log"))
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                self.sound = True
                return
            time.sleep(0.05)

    def record(self, path):
        """Starts recording the sink's monitor as raw 16-bit samples into path."""
        return self._spawn(["parec", "-d", "walk.monitor", "--format=s16le", "--rate=22050",
                            "--channels=1", path])

    def start_program(self, extra_env):
        env = dict(self.env)
        env.update(extra_env)
        env["ORVANE_WIDGET_REPORT"] = self.report
        self.app = self._spawn([self.program], env=env, log=os.path.join(self.work, "orvane.log"))

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)

    # ---- looking --------------------------------------------------------------------------
    def widgets(self):
        try:
            with open(self.report) as f:
                return [json.loads(line) for line in f if line.strip()]
        except (OSError, ValueError):
            return []

    def find(self, name=None, cls=None, window=None, text=None, timeout=10, enabled=True,
             shot_on_failure=True):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.app.poll() is not None:
                raise Failure("the program ended (see orvane.log)")
            for w in self.widgets():
                if name is not None and w["name"] != name:
                    continue
                if cls is not None and w["class"] != cls:
                    continue
                if window is not None and not w["window"].startswith(window):
                    continue
                if text is not None and w["text"].replace("&", "") != text:
                    continue
                if enabled and not w["enabled"]:
                    continue
                if w["w"] > 0 and w["h"] > 0:
                    return w
            time.sleep(0.1)
        shot = self.shot("not-found") if shot_on_failure else "no screenshot"
        raise Failure(f"no {name or cls or text} in {window or 'any window'} (see {shot})")

    def find_maybe(self, timeout=2, **what):
        """The widget if it shows up within timeout, else None."""
        try:
            return self.find(timeout=timeout, shot_on_failure=False, **what)
        except Failure:
            return None

    def message_boxes(self):
        return [w for w in self.widgets() if w["class"] == "QMessageBox"]

    def expect_quiet(self, what):
        """Fails, naming the screenshot, on a message box the road does not expect."""
        time.sleep(0.4)
        boxes = self.message_boxes()
        if boxes:
            shot = self.shot("unexpected-message")
            raise Failure(f"{what}: unexpected message \"{boxes[0]['text']}\" (see {shot})")

    def shot(self, name, dark_at=None):
        """A screenshot; with dark_at, one in which that screen point is dark, for what blinks."""
        self.step += 1
        path = os.path.join(self.shots, f"{self.step:02d}-{name}.png")
        for _ in range(20):
            subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)
            if dark_at is None or self._dark(path, *dark_at):
                break
            time.sleep(0.03)
        return path

    @staticmethod
    def _dark(path, x, y):
        # A 3 x 3 square around the point, so that a line a pixel off still counts.
        out = subprocess.run(["convert", path, "-crop", f"3x3+{x - 1}+{y - 1}", "-colorspace",
                              "Gray", "-format", "%[fx:minima]", "info:"],
                             capture_output=True, text=True)
        return out.returncode == 0 and out.stdout.strip() != "" and float(out.stdout) < 0.5

    # ---- doing ----------------------------------------------------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)
        time.sleep(0.05)

    def _visible_point(self, w):
        """A point of w that no other top-level window (a palette floating above) covers."""
        covers = [o for o in self.widgets() if o.get("top") and o["name"] != "MDIForm1"
                  and o["class"] != "QMenu"
                  and o["window"] != w["window"]]

        def free(x, y):
            return not any(o["x"] <= x < o["x"] + o["w"] and o["y"] <= y < o["y"] + o["h"]
                           for o in covers)

        cx, cy = w["x"] + w["w"] // 2, w["y"] + w["h"] // 2
        if free(cx, cy):
            return cx, cy
        for fy in (0.5, 0.3, 0.7, 0.15, 0.85):
            for fx in (0.5, 0.7, 0.3, 0.85, 0.15, 0.95, 0.05):
                x, y = w["x"] + int(w["w"] * fx), w["y"] + int(w["h"] * fy)
                if free(x, y):
                    return x, y
        raise Failure(f"{w['name']} in {w['window']} is covered by another window")

    def click(self, w, dx=None, dy=None, button=1):
        if dx is None and dy is None:
            x, y = self._visible_point(w)
        else:
            x = w["x"] + (w["w"] // 2 if dx is None else dx)
            y = w["y"] + (w["h"] // 2 if dy is None else dy)
        self.xdo("mousemove", x, y)
        self.xdo("click", button)
        time.sleep(0.2)

    def drag(self, w, points):
        """Presses at the first canvas point, moves through the others and releases."""
        x0, y0 = w["x"], w["y"]
        self.xdo("mousemove", x0 + points[0][0], y0 + points[0][1])
        self.xdo("mousedown", 1)
        for px, py in points[1:]:
            self.xdo("mousemove", x0 + px, y0 + py)
        self.xdo("mouseup", 1)
        time.sleep(0.2)

    def move_window(self, title, dx, dy):
        """Drags a window inside the main window by the visible part of its title bar."""
        sub = self.find(cls="QMdiSubWindow", window=title)
        bar = dict(sub, h=18)
        x, y = self._visible_point(dict(bar, y=sub["y"] + 2, h=14))
        self.xdo("mousemove", x, y)
        self.xdo("mousedown", 1)
        self.xdo("mousemove", x + dx // 2, y + dy // 2)
        self.xdo("mousemove", x + dx, y + dy)
        self.xdo("mouseup", 1)
        time.sleep(0.3)

    def drag_files(self, program, files, x, y):
        """Drags files with the real mouse from a drag source of the test's own (a file
        manager's stand-in) to the screen point x, y, and returns the action the drop target
        answered: "copy", "move", "link" or "none"."""
        source = subprocess.Popen([program, *files], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.procs.append(source)
        window = None
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^Drag Source$"], env=self.env, capture_output=True,
                                   text=True).stdout.split()
            if found:
                window = found[0]
                break
            time.sleep(0.1)
        if window is None:
            raise Failure("the drag source did not show its window")
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  env=self.env, capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in geometry.split())
        x0, y0 = int(g["X"]) + int(g["WIDTH"]) // 2, int(g["Y"]) + int(g["HEIGHT"]) // 2
        time.sleep(0.3)
        self.xdo("mousemove", x0, y0)
        self.xdo("mousedown", 1)
        for i in range(1, 11):
            self.xdo("mousemove", x0 + (x - x0) * i // 10, y0 + (y - y0) * i // 10)
        time.sleep(0.3)
        self.xdo("mouseup", 1)
        # The source prints the answer once the drag has ended, and keeps running.
        ready, _, _ = select.select([source.stdout], [], [], 10)
        answer = source.stdout.readline().strip() if ready else "no answer"
        source.terminate()
        source.wait(timeout=5)
        time.sleep(0.5)
        return answer

    def key(self, *keys):
        self.xdo("key", *keys)
        time.sleep(0.2)

    def type(self, text):
        self.xdo("type", "--delay", "20", text)

    def answer_file_dialog(self, name, shot=None):
        """Types a file name into the file dialog, which opens in the folder it names, and OKs."""
        self.click(self.find(name="FileEdit", window="File"))
        self.key("ctrl+a")
        self.type(name)
        if shot:
            self.shot(shot)
        self.click(self.find(name="Ok", window="File"))

    def menu(self, title, item_name):
        """Opens the menu-bar menu of that caption and clicks the item of that object name."""
        self.click(self.find(cls="QAction", text=title))
        if item_name:
            self.click(self.find(name=item_name, cls="QAction"))
