#!/usr/bin/env python3
"""The Overview's road in the real program: start, draw, stamp a tile, save the dungeon through
the file dialog, load it into a second window, play the adventure; checked from outside.

    walkthrough.py BUILD_DIR
Screenshots of every step go to BUILD_DIR/walkthrough/. Exit 0 passed, 1 failed, 77 skipped: a
machine where no X server can start, or no sound server to hear the sound, prints why and exits
77, which ctest shows as a skip. With CI=true (CI installs both) such a skip is a failure."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Desktop, Failure, Skip  # noqa: E402


def read_bmp(path):
    """Width, height and a pixel function of a 24- or 32-bit BMP file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise Failure(f"{path} is no bitmap")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    if bpp not in (24, 32):
        raise Failure(f"{path}: {bpp} bits to the pixel")
    step = bpp // 8
    row = (width * step + 3) // 4 * 4
    top_down = height < 0
    height = abs(height)

    def pixel(x, y):
        r = y if top_down else height - 1 - y
        i = offset + r * row + x * step
        b, g, red = data[i], data[i + 1], data[i + 2]
        return (red, g, b)

    return width, height, pixel


def check(condition, what, desk):
    if not condition:
        shot = desk.shot("check-failed")
        raise Failure(f"{what} (see {shot})")


def walk(desk, build, work):
    """Walks the road; returns what could not be checked here."""
    unchecked = []
    data = os.path.join(work, "data")
    profile = os.path.join(work, "orvane.ini")
    with open(profile, "w") as f:
        f.write(f"[ORVANE]\nPath={data}/\n")
    desk.start_program({"ORVANE_PROFILE": profile})

    desk.click(desk.find(name="Command3D1", window="Velkor"))
    canvas = desk.find(name="Picture1", window="Dungeon Design")
    desk.expect_quiet("start-up")
    desk.shot("main-window")

    # DRAW is the tool at load: two strokes.
    desk.drag(canvas, [(20, 20), (60, 20), (120, 20)])
    desk.drag(canvas, [(20, 40), (20, 80), (20, 120)])
    # BOX, then FILL inside it with the drawing colour.
    desk.click(desk.find(name="GroupPush3D8", window="Tools"))
    desk.drag(canvas, [(150, 40), (200, 90), (250, 140)])
    desk.click(desk.find(name="GroupPush3D4", window="Tools"))
    desk.click(canvas, dx=200, dy=90)
    desk.expect_quiet("drawing")
    desk.shot("drawn")

    # The graphics library: the first tile, "Use", then Shift + left with STAMP puts it down.
    desk.click(desk.find(name="Command3D2", window="Tools"))
    desk.click(desk.find(name="Command1", text="Use", window="Graphics Library"))
    desk.click(desk.find(name="GroupPush3D6", window="Tools"))
    desk.xdo("mousemove", canvas["x"] + 320, canvas["y"] + 60)
    desk.xdo("keydown", "shift")
    desk.xdo("click", 1)
    desk.xdo("keyup", "shift")
    desk.expect_quiet("stamping")
    desk.shot("stamped")

    # An event area, set up to play the shipped sound.
    desk.click(desk.find(name="GroupPush3D12", window="Tools"))
    desk.drag(canvas, [(300, 200), (340, 230), (380, 260)])
    desk.expect_quiet("the event area")
    desk.menu("Link", "")  # opens the Link menu
    desk.click(desk.find(cls="QAction", text="Setup Link"))
    desk.click(desk.find(name="LPLAYWAV", cls="QAction"))
    files = desk.find(name="File1", window="Link Audio Event")
    check("chime.wav" in files["text"], f"the sound chooser lists {files['text']!r}", desk)
    row = files["text"].split("\n").index("chime.wav")
    desk.click(files, dx=30, dy=8 + 16 * row)
    desk.shot("sound-chooser")
    desk.click(desk.find(name="Command1", window="Link Audio Event"))
    desk.expect_quiet("setting up the sound")
    desk.shot("event", dark_at=(canvas["x"] + 300, canvas["y"] + 230))  # the blinking marker

    # Save the dungeon through the file dialog (it opens in the data folder).
    desk.menu("File ", "CompressSaveMenu")
    desk.answer_file_dialog("cave.dng", shot="save-dialog")
    desk.expect_quiet("saving")
    dungeon = os.path.join(data, "cave.dng")
    check(os.path.isfile(dungeon), "no dungeon file was written", desk)

    # A second window loads it.
    desk.menu("File ", "NEWWINDOW")
    second = desk.find(name="Picture1", window="Dungeon Design:2")
    desk.menu("File ", "loadp")
    desk.answer_file_dialog("cave.dng")
    desk.expect_quiet("loading")
    loaded = desk.find(name="Picture1", window=dungeon)
    desk.shot("loaded-copy")

    # The link file holds the event; performed in the loaded copy, it plays into the sink.
    tool = os.path.join(build, "bin", "orvane-tool")
    links = subprocess.run([tool, "links", "dump", dungeon], capture_output=True, text=True)
    check(links.returncode == 0 and '"kind":5' in links.stdout and "chime.wav" in links.stdout,
          f"the link file holds {links.stdout!r} {links.stderr!r}", desk)
    desk.click(desk.find(name="GroupPush3D1", window="Tools"))  # DRAW: a press picks the marker
    desk.click(loaded, dx=340, dy=230)
    recording = os.path.join(work, "sound.raw")
    recorder = desk.record(recording) if desk.sound else None
    time.sleep(0.5)
    desk.menu("Link", "PRELINK")
    desk.expect_quiet("performing the link")
    time.sleep(2.0)
    if recorder:
        recorder.terminate()
        recorder.wait(timeout=5)
        with open(recording, "rb") as f:
            raw = f.read()
        samples = struct.unpack(f"<{len(raw) // 2}h", raw[: len(raw) // 2 * 2])
        loud = sum(1 for v in samples if abs(v) > 1000)
        check(loud > 1000, f"the sink heard {loud} loud samples while the link played", desk)
    else:
        unchecked.append("no sound server here, so the sound was not heard")

    # From outside: the dungeon expands with orvane-pack to the map as drawn.
    bmp = os.path.join(work, "cave.bmp")
    subprocess.run([os.path.join(build, "bin", "orvane-pack"), "x", dungeon, bmp], check=True)
    width, height, pixel = read_bmp(bmp)
    check((width, height) == (576, 576), f"the map is {width} x {height}", desk)
    black, white = (0, 0, 0), (255, 255, 255)
    check(pixel(70, 20) == black and pixel(20, 100) == black, "the strokes are missing", desk)
    check(pixel(150, 90) == black and pixel(250, 60) == black, "the box is missing", desk)
    check(pixel(200, 90) == black, "the box is not filled", desk)
    check(pixel(300, 300) == white, "the map is not white where nothing was drawn", desk)
    stamped = sum(pixel(x, y) != white for x in range(310, 370) for y in range(50, 110))
    check(stamped > 20, "the stamped tile is missing", desk)

    unchecked += windows_find_each_other(desk, build, work, data, dungeon, bmp)

    # The table maker: a new two-column table with a row, saved through the file dialog.
    desk.click(desk.find(name="Command3D3", window="Tools"))
    # It opens under the palettes; a user moves it aside first.
    desk.move_window("TABLE MAKER", 300, 300)
    desk.click(desk.find(name="Command3D10", window="TABLE MAKER"))
    desk.click(desk.find(name="Option3D2", window="New Table"))
    count = desk.find(name="Text1", window="New Table")
    desk.click(count)
    desk.key("ctrl+a")
    desk.type("2")
    desk.click(desk.find(name="Command3D1", window="New Table"))
    desk.click(desk.find(name="Grid1", window="TABLE MAKER"), dx=60, dy=40)
    desk.key("ctrl+Home")
    desk.type("Gold")
    desk.key("Return")
    desk.key("Right")
    desk.type("10")
    desk.key("Return")
    desk.shot("table")
    desk.click(desk.find(name="Command3D11", window="TABLE MAKER"))
    desk.answer_file_dialog("loot.tbl")
    desk.expect_quiet("saving the table")
    table = os.path.join(data, "loot.tbl")
    check(os.path.isfile(table) and os.path.getsize(table) % 1554 == 0,
          "no table file of whole records", desk)
    dump = subprocess.run([os.path.join(build, "bin", "orvane-tool"), "table", "dump", table],
                          capture_output=True, text=True)
    rows = dump.stdout.splitlines()
    check(dump.returncode == 0 and rows[0] == "#kind,2" and len(rows[1].split(",")) == 2
          and "Gold,10" in rows, f"the table holds {rows}", desk)
    desk.click(desk.find(name="Command3D8", window=table))  # captioned by its file now

    # The adventure player on the shipped sample: one choice taken.
    desk.click(desk.find(name="Command3D5", window="Tools"))
    before = desk.find(name="Text1", window="Adventure Maker")["text"]
    choices = desk.find(name="List1", window="Adventure Maker")
    check(choices["text"] != "", "the sample adventure offers no choice", desk)
    desk.shot("adventure")
    # "Random" takes one of the choices offered.
    desk.click(desk.find(name="Command3D3", window="Adventure Maker"))
    # A choice that names a variable has the value picker ask for it.
    picker_random = desk.find_maybe(name="Command3D4", text="Random")
    if picker_random:
        desk.click(picker_random)
        desk.shot("value-picker")
        desk.click(desk.find(name="Command3D1", text="OK"))
    desk.expect_quiet("adventure")
    after = desk.find(name="Text1", window="Adventure Maker")["text"]
    check(len(after) > len(before), "taking a choice added nothing to the story", desk)
    desk.shot("adventure-choice")
    return unchecked


def frames(desk, title):
    """The places of the design windows captioned title, left to right."""
    return sorted((w["x"], w["y"]) for w in desk.widgets()
                  if w["class"] == "QMdiSubWindow" and w["window"] == title)


def windows_find_each_other(desk, build, work, data, dungeon, dungeon_bmp):
    """Two windows show cave.dng: a file dragged from outside loads into one, the Window menu
    brings back the other, whose map Ctrl+Shift+C hands to another program; a file dropped
    beside the windows opens in a third, cascaded like the others."""
    unchecked = []
    first, second = frames(desk, dungeon)
    step = second[0] - first[0]
    check(step > 0 and second[1] - first[1] == step,
          f"the second window is not cascaded from the first: {first} {second}", desk)

    # Dragged onto the second window's map; a map with changes asks first.
    source = os.path.join(build, "bin", "orvane_drag_source")
    guardroom = os.path.join(data, "sample", "guardroom.dng")
    maps = [w for w in desk.widgets() if w["name"] == "Picture1" and w["window"] == dungeon]
    x, y = desk._visible_point(max(maps, key=lambda w: w["x"]))
    answer = desk.drag_files(source, [guardroom], x, y)
    check(answer == "copy", f"the drop answered {answer!r}, not a copy", desk)
    question = desk.find_maybe(cls="QMessageBox")
    if question:
        check(question["text"] == "Current Dungeon Not Saved, Do You Wish To Continue?",
              f"the drop asked {question['text']!r}", desk)
        desk.click(desk.find(cls="QPushButton", text="Yes"))
    desk.find(name="Picture1", window=guardroom)
    desk.expect_quiet("the drop on a window")
    check(os.path.isfile(guardroom), "the dropped file is gone from its folder", desk)
    desk.shot("dropped-on-a-window")

    # The Window menu lists both; choosing the first brings it to the front.
    desk.menu("Window", "")
    listed = [desk.find(name=f"WINDOWLIST{slot}", cls="QAction")["text"] for slot in (1, 2)]
    check(listed == [f"&1 {dungeon}", f"&2 {guardroom}"], f"the Window menu lists {listed}",
          desk)
    desk.shot("window-menu")
    desk.click(desk.find(name="WINDOWLIST1", cls="QAction"))
    desk.expect_quiet("choosing a window")

    # Nothing captured: Ctrl+Shift+C puts the active map on the clipboard, for any program.
    desk.key("ctrl+shift+c")
    if shutil.which("xclip"):
        png = os.path.join(work, "clipboard.png")
        with open(png, "wb") as f:
            got = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                                 env=desk.env, stdout=f, stderr=subprocess.PIPE, timeout=20)
        check(got.returncode == 0, f"xclip pastes no picture: {got.stderr!r}", desk)
        same = subprocess.run(["compare", "-metric", "AE", png, dungeon_bmp, "null:"],
                              capture_output=True, text=True)
        check(same.returncode == 0,
              f"the clipboard's picture is not the first window's map ({same.stderr.strip()} "
              "pixels differ)", desk)
    else:
        unchecked.append("no xclip here, so the clipboard was not read from outside")

    # Dropped beside the windows: a new one, one step further than the last one opened.
    area = desk.find(name="MDIArea")
    answer = desk.drag_files(source, [guardroom], area["x"] + area["w"] - 60,
                             area["y"] + area["h"] - 60)
    check(answer == "copy", f"the drop beside the windows answered {answer!r}", desk)
    desk.find(name="Picture1", window=guardroom)
    desk.expect_quiet("the drop beside the windows")
    opened = frames(desk, guardroom)
    check(len(opened) == 2 and opened[1] == (second[0] + step, second[1] + step),
          f"the dropped file opened at {opened}, after {second}", desk)
    desk.shot("dropped-beside")
    return unchecked


def skipped(why):
    """A skip exits 77; under CI, which has what the walk needs, it fails instead."""
    if os.environ.get("CI") == "true":
        print(f"walkthrough: failed: skipped on CI: {why}", file=sys.stderr)
        return 1
    print(f"walkthrough: skipped: {why}")
    return 77


def main():
    build = os.path.abspath(sys.argv[1])
    shots = os.path.join(build, "walkthrough")
    with tempfile.TemporaryDirectory() as work:
        try:
            desk = Desktop(os.path.join(build, "bin", "orvane"), work, shots)
        except Skip as why:
            return skipped(why)
        try:
            unchecked = walk(desk, build, work)
        except Failure as why:
            print(f"walkthrough: failed: {why}", file=sys.stderr)
            with open(os.path.join(work, "orvane.log")) as log:
                sys.stderr.write(log.read()[-3000:])
            return 1
        finally:
            desk.close()
    if unchecked:
        return skipped("; ".join(unchecked))
    print("walkthrough: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
