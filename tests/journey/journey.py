#!/usr/bin/env python3
"""A user's way through Orvel: the built program on a virtual display with a
window manager, a scratch home with the stand-in NEUTRINO, real key and
pointer events sent to the window the user is in, and the song read back
through the AI command channel.

  journey.py --orvel BIN --neutrino DIR [--keep]

One scenario: songs handed at launch, the piano-roll window, undo and redo
in both windows, the mixer and the settings, a sung take saved through the
save dialog and read back, quit, and a new process opening the saved song.
It prints how long its steps took. Its songs are its own, in
tests/fixtures/journey."""

import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, DesktopError, wait_for  # noqa: E402

PIANO_ROLL = "ピアノロール"
MIXER = "ミキサー"
SETTINGS = "設定"
# The home panel's title: up over the main window while the songs handed at
# launch are read in.
HOME_PANEL = "Orvelへようこそ。"
SONGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "fixtures", "journey")
# The leak reports' suppressions of every test, for the program too.
LEAK_SUPPRESSIONS = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                  os.pardir, "leak-suppressions.txt"))
# Handed at launch in this order: three formats, the last one stays open.
LAUNCH_SONGS = ("hoshi.musicxml", "ame.ust", "kaze_no_uta.ccs")
LAST_SONG = "kaze_no_uta"
LAST_SONG_NOTES = 17
# Labels of silence in a take's phoneme timing.
SILENCE = ("pau", "sil")
# How long a window may take to show what a pixel search looks for.
PAINTED = 20


class JourneyFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


class Orvel:
    """The program under test, with its scratch home and its AI channel."""

    def __init__(self, binary, home, desktop, log):
        self.binary = binary
        self.home = home
        self.desktop = desktop
        self.log = log
        self.process = None
        self.env = desktop.scratch_env({
            "HOME": os.path.join(home, "home"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            # The sanitizers keep their signals: the program's own crash
            # handler would otherwise take them and write a report instead.
            # Leak reports are on, so a leak makes the quit's status fail.
            "ASAN_OPTIONS": "detect_leaks=1:handle_segv=2:handle_sigbus=2:handle_abort=2:"
                            "handle_sigill=2:handle_sigfpe=2",
            "LSAN_OPTIONS": f"suppressions={LEAK_SUPPRESSIONS}:print_suppressions=0",
            "UBSAN_OPTIONS": "print_stacktrace=1",
            # No session bus: D-Bus would start one by forking this threaded,
            # sanitized process, and such a child can hang for good.
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        })
        self.env.pop("ORVEL_MCP_SOCKET", None)
        self.socket = os.path.join(home, "data", "Orvel", "mcp.sock")
        self.settings = os.path.join(home, "config", "Orvel", "Orvel.conf")

    def prepare(self, neutrino):
        for sub in ("home", "config/Orvel", "data/Orvel", "cache", "state"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        os.makedirs(os.path.join(self.home, "run"), mode=0o700, exist_ok=True)
        with open(os.path.join(self.home, "data", "Orvel", "config.json"), "w") as f:
            json.dump({"neutrinoDirectory": neutrino, "selectedCharacterName": "TestVoiceA"}, f)
        # A first start with the AI channel on; the tutorial counts as seen,
        # the introduction not.
        with open(self.settings, "w") as f:
            f.write("[General]\norvelMcpEnabled=true\norvel.language=ja\n"
                    "orvel.hasSeenTutorial=true\n")

    def start(self, *files):
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        # A group of its own, so that whatever it starts goes with it.
        self.process = subprocess.Popen([self.binary, *files], env=self.env, stdout=self.log,
                                        stderr=self.log, cwd=self.home, start_new_session=True)

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def call(self, command, args=None, timeout=30):
        """One request on the AI channel; waits for the channel to listen."""
        def attempt():
            check(self.alive(), f"Orvel ended (status {self.process.returncode}) before {command}")
            try:
                with socket.socket(socket.AF_UNIX) as s:
                    s.settimeout(timeout)
                    s.connect(self.socket)
                    request = {"id": "j", "command": command}
                    if args is not None:
                        request["args"] = args
                    s.sendall((json.dumps(request) + "\n").encode())
                    reply = b""
                    while not reply.endswith(b"\n"):
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        reply += chunk
                    return json.loads(reply)
            except (ConnectionRefusedError, FileNotFoundError):
                return None
        reply = wait_for(attempt, 60, f"the AI channel to answer {command}")
        check(reply.get("ok"), f"{command} failed: {reply}")
        return reply["result"]

    def summary(self):
        return self.call("document.summary")

    def notes(self):
        return self.call("track.notes", {"track": 0})["notes"]

    def settings_text(self):
        try:
            with open(self.settings, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def recent_paths(self):
        line = next((l for l in self.settings_text().splitlines()
                     if l.startswith("orvel.recentFiles=")), "")
        return re.findall(r'\\"path\\":\\"(.*?)\\"', line)

    def flag(self, key):
        return re.search(rf"^{re.escape(key)}=true$", self.settings_text(), re.M) is not None

    def wait_exit(self, timeout=60):
        wait_for(lambda: not self.alive(), timeout, "Orvel to quit")
        check(self.process.returncode == 0, f"Orvel quit with status {self.process.returncode}")

    def kill(self):
        if self.process is None:
            return
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def teal(rgb):
    r, g, b = rgb
    return g > r + 35 and b > r + 25 and g > 120


class Journey:
    def __init__(self, options):
        self.o = options
        self.home = tempfile.mkdtemp(prefix="orvel-journey-")
        self.log = open(os.path.join(self.home, "journey.log"), "w")
        self.desktop = Desktop(self.home, self.log)
        self.orvel = None
        self.started = time.monotonic()
        self.saved = os.path.join(self.home, "saved", "kaeru.rkproj")

    def step(self, what):
        print(f"[{time.monotonic() - self.started:6.1f} s] {what}", flush=True)

    # --- Windows ------------------------------------------------------------

    def hangs_on(self, sheet, window):
        """A sheet hangs centred from the top of its window's client area
        (its own title bar below that top)."""
        sx, sy, sw, _ = self.desktop.geometry(sheet)
        wx, wy, ww, _ = self.desktop.geometry(window)
        centred = abs((sx + sw / 2) - (wx + ww / 2)) <= 2
        return centred and wy <= sy <= wy + 60

    def main_window(self):
        """The main window: the one window not attached to another."""
        d = self.desktop

        def found():
            check(self.orvel.alive(), f"Orvel ended (status {self.orvel.process.returncode})")
            # A window that closes while it is looked at reads neither the
            # window it belongs to nor a title.
            return next((w for w in d.stacking() if d.transient_for(w) is None and d.title(w)), None)
        return wait_for(found, 60, "the main window")

    @staticmethod
    def settled(changed, current, timeout=30):
        """What `changed` returns once it returns something, or what
        `current` reads when it has not within the time: the check that
        follows then says what is wrong."""
        try:
            return wait_for(changed, timeout, "a change")
        except DesktopError:
            return current()

    def expect_key_window(self, window, what):
        wait_for(lambda: self.desktop.active() == window, 20, f"{what} to have the keyboard")

    def seen(self, window, search, what):
        """Looks at the window until `search` finds what it looks for in its
        picture: a window may be mapped before it is painted."""
        return wait_for(lambda: search(self.desktop.picture(window)), PAINTED, what, interval=0.3)

    def lane_point(self, main):
        """A point on the first track's lane in the main window."""
        x, y = self.seen(main, self.lane_in, "a track lane in the main window")
        gx, gy, _, _ = self.desktop.geometry(main)
        return gx + x, gy + y

    @staticmethod
    def lane_in(picture):
        best = (0, 0, 0)
        for y in range(40, picture.height // 2, 3):
            run = start = 0
            for x in range(picture.width):
                if teal(picture.rgb(x, y)):
                    if run == 0:
                        start = x
                    run += 1
                    if run > best[0]:
                        best = (run, start, y)
                else:
                    run = 0
        if best[0] <= 300:
            return None
        return best[1] + best[0] // 2, best[2]

    def first_note(self, roll):
        """The left edge and middle of the leftmost note in the piano roll's
        canvas, and the note's height on screen."""
        x, y, height = self.seen(roll, self.first_note_in, "a note in the piano-roll window")
        gx, gy, _, _ = self.desktop.geometry(roll)
        return gx + x, gy + y, height

    @staticmethod
    def first_note_in(picture):
        top, bottom = int(picture.height * 0.35), int(picture.height * 0.8)
        for x in range(70, picture.width - 40):
            y = top
            while y < bottom:
                if teal(picture.rgb(x, y)):
                    end = y
                    while end < bottom and teal(picture.rgb(x, end)):
                        end += 1
                    # A note's run, not a velocity bar's or a swatch's.
                    if 6 <= end - y <= 40 and any(teal(picture.rgb(x + dx, yy))
                                                  for dx in (36, 44) for yy in (y + 1, end - 2)):
                        return x, (y + end) // 2, end - y
                    y = end
                y += 1
        return None

    def gear_point(self, main):
        """The editor toolbar's settings button: the rightmost control on the
        row of the mixdown button."""
        x, y = self.seen(main, self.gear_in, "the settings button on the main window's toolbar")
        gx, gy, _, _ = self.desktop.geometry(main)
        return gx + x, gy + y

    @staticmethod
    def gear_in(picture):
        def blue_row(y):
            return sum(1 for x in range(picture.width // 2, picture.width, 4)
                       if (lambda c: c[2] > c[0] + 60 and c[2] > 150)(picture.rgb(x, y))) > 10
        rows = [y for y in range(20, 200) if blue_row(y)]
        if not rows:
            return None
        row = (rows[0] + next((y for y in rows if y + 1 not in rows), rows[0])) // 2
        ground = picture.rgb(picture.width - 3, row)
        for x in range(picture.width - 4, picture.width // 2, -1):
            if sum(abs(a - b) for a, b in zip(picture.rgb(x, row), ground)) > 24:
                return x - 12, row
        return None

    # --- The parts ------------------------------------------------------------

    def launch(self):
        files = [os.path.realpath(os.path.join(SONGS, name)) for name in LAUNCH_SONGS]
        self.desktop.start()
        self.orvel = Orvel(self.o.orvel, self.home, self.desktop, self.log)
        self.orvel.prepare(self.o.neutrino)

        self.step("a first start with three songs handed at launch")
        self.orvel.start(*files)
        main = self.main_window()
        d = self.desktop

        def introduction():
            # A window that closes while it is looked at reads no title: the
            # home panel going as the songs open is not the introduction.
            for w in d.stacking():
                if d.transient_for(w) == main:
                    title = d.title(w)
                    if title and title != HOME_PANEL:
                        return w
            return None
        intro = wait_for(introduction, 60, "the introduction's sheet")
        wait_for(lambda: self.desktop.is_above(intro, main), 20, "the introduction above its window")
        wait_for(lambda: self.hangs_on(intro, main), 20, "the introduction on its window, wherever that went")
        self.expect_key_window(intro, "the introduction")
        self.desktop.key("Escape")
        wait_for(lambda: self.desktop.gone(intro), 20, "Escape to close the introduction")
        wait_for(lambda: self.orvel.flag("orvel.hasSeenIntro"), 30, "the introduction to count as seen")

        wait_for(lambda: self.orvel.summary()["title"] == LAST_SONG, 60, "the last song to stay open")
        wait_for(lambda: len(self.orvel.recent_paths()) >= 3, 20, "the three songs in the recent list")
        check([os.path.realpath(p) for p in self.orvel.recent_paths()[:3]] == list(reversed(files)),
              f"songs opened out of order: {self.orvel.recent_paths()}")
        return main, files

    def edit(self, main):
        d, o = self.desktop, self.orvel
        original = o.notes()
        check(len(original) == LAST_SONG_NOTES,
              f"expected the {LAST_SONG_NOTES} notes of {LAST_SONG}, read {len(original)}")

        self.step("the piano-roll window from the lane")
        d.activate(main)
        d.click(*self.lane_point(main), count=2)
        roll = d.wait_window("of the piano roll", title=PIANO_ROLL)
        self.expect_key_window(roll, "the piano-roll window")

        self.step("a note selected by a click, moved, deleted with Delete")
        x, y, height = self.first_note(roll)
        d.click(x + 30, y)
        # The program takes the click in its own time; the channel answers
        # what it has taken so far.
        selection = self.settled(lambda: (lambda s: s if s["count"] else None)(o.call("selection.read")),
                                 lambda: o.call("selection.read"))
        check(selection["count"] == 1, f"a click selected {selection['count']} notes")
        index = selection["indices"][0]
        picked = original[index]
        d.drag((x + 30, y), (x + 30, y - 2 * height))
        moved = self.settled(lambda: (lambda n: n if n != picked else None)(o.notes()[index]),
                             lambda: o.notes()[index])
        check(moved["tick"] == picked["tick"] and moved["pitch"] > picked["pitch"],
              f"the drag did not move the note up: {picked} → {moved}")
        d.key("Delete")
        wait_for(lambda: len(o.notes()) == LAST_SONG_NOTES - 1, 30, "Delete to remove the selected note")
        without = o.notes()

        self.step("undo and redo in the piano-roll window")
        d.key("ctrl+z")
        wait_for(lambda: len(o.notes()) == LAST_SONG_NOTES, 30, "Ctrl+Z in the piano-roll window to undo")
        d.key("ctrl+shift+z")
        wait_for(lambda: len(o.notes()) == LAST_SONG_NOTES - 1, 30,
                 "Ctrl+Shift+Z in the piano-roll window to redo")

        self.step("undo and redo in the main window")
        d.activate(main)
        d.key("ctrl+z")
        wait_for(lambda: len(o.notes()) == LAST_SONG_NOTES, 30, "Ctrl+Z in the main window to undo")
        d.key("ctrl+shift+z")
        wait_for(lambda: len(o.notes()) == LAST_SONG_NOTES - 1, 30, "Ctrl+Shift+Z in the main window to redo")

        self.step("a lyric field keeps its own undo")
        d.activate(roll)
        x, y, _ = self.first_note(roll)
        d.click(x + 30, y, count=2)
        # The field writes its text into its note as it changes, so the
        # note's lyric shows what the field holds.
        index = wait_for(lambda: (lambda s: s if s["count"] == 1 else None)(o.call("selection.read")), 30,
                         "the double-clicked note to be selected")["indices"][0]
        before = o.notes()[index]["lyric"]
        d.type("ra")
        typed = wait_for(lambda: (lambda l: l if l != before else None)(o.notes()[index]["lyric"]), 30,
                         f"the typing to reach the lyric field (its note still sings {before!r})")
        check(not o.call("history.read")["canRedo"], "nothing to redo while typing")
        d.key("ctrl+z")
        try:
            wait_for(lambda: o.notes()[index]["lyric"] == before, 30,
                     "Ctrl+Z in the lyric field to take the typing back")
        except DesktopError as failure:
            raise JourneyFailure(f"{failure}: the field still holds {o.notes()[index]['lyric']!r} "
                                 f"(typed {typed!r} over {before!r})")
        # The song's undo would have left a step to redo; the field's leaves none.
        check(not o.call("history.read")["canRedo"], "Ctrl+Z in the lyric field undid the song")
        d.key("Escape")
        check(len(o.notes()) == LAST_SONG_NOTES - 1, "the lyric field's undo reached the deleted note")

        self.step("F8 in the piano-roll window opens the mixer")
        d.activate(roll)
        d.key("F8")
        mixer = d.wait_window("of the mixer", title=MIXER)
        self.expect_key_window(mixer, "the mixer")
        d.key("F8")
        wait_for(lambda: d.gone(mixer), 20, "F8 in the mixer to close it")

        self.step("the toolbar's gear opens the settings")
        d.activate(main)
        d.click(*self.gear_point(main))
        settings = d.wait_window("of the settings", title=SETTINGS)
        d.activate(settings)
        d.key("alt+F4")
        wait_for(lambda: d.gone(settings), 20, "the settings to close")
        return without

    def sing_and_save(self, main):
        d, o = self.desktop, self.orvel
        self.step("Ctrl+R: save first, through the save dialog, then sing")
        d.activate(main)
        d.key("ctrl+r")
        prompt = d.wait_window("asking to save first", title="未保存の変更があります")
        self.expect_key_window(prompt, "the save-first question")
        d.key("Return")  # 「保存して合成」
        dialog = wait_for(lambda: (lambda w: w if w not in (main, prompt) else None)(d.active()), 30,
                          "the save dialog")
        os.makedirs(os.path.dirname(self.saved), exist_ok=True)
        d.key("ctrl+a")
        d.type(self.saved)
        d.key("Return")
        wait_for(lambda: os.path.exists(self.saved), 30, f"the song saved as {self.saved}")
        wait_for(lambda: d.gone(dialog), 20, "the save dialog to close")

        self.step("the take appears")
        music = os.path.join(self.home, "home", "Music", "Orvel")

        def take():
            for folder, _, names in os.walk(music):
                for name in names:
                    if name.endswith(".wav") and os.path.getsize(os.path.join(folder, name)) > 44:
                        return os.path.join(folder, name)
            return None
        wav = wait_for(take, 180, "a sung take in the Music folder", interval=0.5)
        run_folder = os.path.basename(os.path.dirname(wav))
        wait_for(lambda: any(l.startswith("orvel.takeHistory=") and run_folder in l
                             for l in o.settings_text().splitlines()), 60,
                 "the take in the take history")
        recent = o.recent_paths()
        check(os.path.realpath(self.saved) not in [os.path.realpath(p) for p in recent],
              "Save As changed the recent list")
        self.read_take()

        self.step("quit")
        d.activate(main)
        d.key("ctrl+q")
        o.wait_exit()

    def read_take(self):
        """The take as the editor holds it, through the AI channel: a pitch
        curve, phonemes, and the first sung phoneme on the first note."""
        o = self.orvel
        self.step("the take read back: pitch curve and phonemes on the notes")
        timing = wait_for(lambda: (lambda t: t if t.get("available") and t["count"] > 0 else None)(
            o.call("timing.read", {"limit": 50})), 30, "the take's phoneme timing")
        pitch = o.call("pitch.summary")
        check(pitch.get("available") and pitch["frames"] > 0, f"the take has no pitch curve: {pitch}")
        sung = next((p for p in timing["phonemes"] if p["symbol"] not in SILENCE), None)
        check(sung is not None, f"the take's first phonemes are all silence: {timing['phonemes']}")
        notes = o.notes()
        first = min(notes, key=lambda n: n["tick"])
        # A consonant starts a little before its note; by less than a
        # sixteenth, not by a beat or a bar.
        lead = o.summary()["ppq"] // 4
        check(first["tick"] - lead <= sung["tick"] < first["tick"] + first["duration"],
              f"the take is drawn off its notes: the first sung phoneme {sung['symbol']!r} lies at tick "
              f"{sung['tick']}, the first note ({first['lyric']!r}) spans ticks {first['tick']} to "
              f"{first['tick'] + first['duration']}")

    def reopen(self, expected):
        self.step("a new process opens the saved song")
        self.orvel.start(self.saved)
        wait_for(lambda: self.orvel.summary()["title"] != "Untitled"
                 and self.orvel.summary()["noteCount"] == len(expected), 60,
                 "the saved song with the edit")
        notes = self.orvel.notes()
        keep = ("tick", "duration", "pitch", "lyric")
        check([{k: n[k] for k in keep} for n in notes] == [{k: n[k] for k in keep} for n in expected],
              "the reopened song differs from the one saved")
        wait_for(lambda: [os.path.realpath(p) for p in self.orvel.recent_paths()[:1]]
                 == [os.path.realpath(self.saved)], 20,
                 "the saved song first in the recent list")
        main = self.main_window()
        self.desktop.activate(main)
        self.desktop.key("ctrl+q")
        self.orvel.wait_exit()

    def run(self):
        failed = True
        try:
            main, _ = self.launch()
            edited = self.edit(main)
            self.sing_and_save(main)
            self.reopen(edited)
            self.step("done")
            failed = False
            return 0
        except (JourneyFailure, DesktopError) as failure:
            print(f"journey: FAILED: {failure}", flush=True)
            return 1
        finally:
            if self.orvel:
                self.orvel.kill()
            self.desktop.stop()
            self.log.close()
            if failed:
                with open(os.path.join(self.home, "journey.log"), errors="replace") as f:
                    tail = f.read()[-6000:]
                if tail.strip():
                    print("--- the program's output (end) ---\n" + tail)
            if not self.o.keep:
                shutil.rmtree(self.home, ignore_errors=True)
            else:
                print(f"journey: scratch kept in {self.home}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orvel", required=True)
    parser.add_argument("--neutrino", required=True)
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    options.orvel = os.path.abspath(options.orvel)
    options.neutrino = os.path.abspath(options.neutrino)
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwd"):
        if shutil.which(tool) is None:
            print(f"journey: {tool} is missing (tools/install-deps)")
            return 1
    return Journey(options).run()


if __name__ == "__main__":
    sys.exit(main())
