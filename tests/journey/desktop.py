"""A virtual desktop for the journey: Xvfb with openbox, driven as a user
would drive it (xdotool's real key and pointer events go to the window that
has the keyboard), looked at through xprop and xwd."""

import os
import re
import struct
import subprocess
import time


class DesktopError(AssertionError):
    pass


def wait_for(condition, timeout, what, interval=0.1):
    """Polls `condition` until it returns something true; fails after
    `timeout` seconds saying what was awaited."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise DesktopError(f"waited {timeout:.0f} s in vain for {what}")
        time.sleep(interval)


class Picture:
    """One window's pixels as xwd delivers them (24-bit true colour)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, depth = fields[0], fields[3]
        self.width, self.height = fields[4], fields[5]
        self._lsb_first = fields[7] == 0
        self._bytes_per_pixel = fields[11] // 8
        self._bytes_per_line = fields[12]
        colours = fields[19]
        if depth < 24 or self._bytes_per_pixel < 3:
            raise DesktopError(f"unexpected picture depth {depth}")
        start = header_size + colours * 12
        self._pixels = data[start:start + self._bytes_per_line * self.height]

    def rgb(self, x, y):
        i = y * self._bytes_per_line + x * self._bytes_per_pixel
        p = self._pixels
        if self._lsb_first:
            return p[i + 2], p[i + 1], p[i]
        return p[i + 1], p[i + 2], p[i + 3]


class Desktop:
    def __init__(self, scratch, log):
        self.scratch = scratch
        self.log = log
        self.display = None
        self._processes = []

    # --- Starting and stopping -------------------------------------------

    def start(self, width=1920, height=1200):
        # Xvfb picks a free display number itself, so parallel runs never meet.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        self._processes.append(xvfb)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise DesktopError("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.scratch_env(),
                              stdout=self.log, stderr=self.log)
        self._processes.append(wm)
        wait_for(lambda: "window id" in self._xprop_root("_NET_SUPPORTING_WM_CHECK"), 30,
                 "the window manager")

    def scratch_env(self, extra=None):
        env = dict(self.env)
        env.update(extra or {})
        return env

    def stop(self):
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # --- Looking ------------------------------------------------------------

    def _run(self, *command):
        return subprocess.run(list(command), env=self.env, capture_output=True, timeout=30) \
            .stdout.decode("utf-8", "replace")

    def _xprop_root(self, prop):
        return self._run("xprop", "-root", prop)

    @staticmethod
    def _ids(text):
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text.split("#", 1)[-1])] \
            if "#" in text else []

    def stacking(self):
        """The managed windows, bottom first."""
        return self._ids(self._xprop_root("_NET_CLIENT_LIST_STACKING"))

    def active(self):
        ids = self._ids(self._xprop_root("_NET_ACTIVE_WINDOW"))
        return ids[0] if ids and ids[0] else None

    def title(self, window):
        out = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.env,
                             capture_output=True, timeout=30).stdout
        return out.decode("utf-8", "replace").rstrip("\n")

    def transient_for(self, window):
        ids = self._ids(self._run("xprop", "-id", str(window), "WM_TRANSIENT_FOR"))
        return ids[0] if ids else None

    def windows(self):
        return [(w, self.title(w)) for w in self.stacking()]

    def find(self, title=None, match=None):
        for window, name in reversed(self.windows()):
            if (title is not None and name == title) or (match is not None and match(name)):
                return window
        return None

    def wait_window(self, what, title=None, match=None, timeout=60):
        try:
            return wait_for(lambda: self.find(title, match), timeout, f"the window {what}")
        except DesktopError as failure:
            raise DesktopError(f"{failure}; on screen: {[t for _, t in self.windows()]}")

    def gone(self, window):
        return window not in self.stacking()

    def is_above(self, upper, lower):
        order = self.stacking()
        return upper in order and lower in order and order.index(upper) > order.index(lower)

    def geometry(self, window):
        """The client area on the screen: x, y, width, height."""
        text = self._run("xwininfo", "-id", str(window))
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                 text, re.M))
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def picture(self, window):
        data = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env,
                              capture_output=True, timeout=30, check=True).stdout
        return Picture(data)

    # --- Acting, as a user does ------------------------------------------

    def key(self, *keys):
        self._run("xdotool", "key", "--delay", "60", *keys)
        time.sleep(0.3)

    def type(self, text):
        self._run("xdotool", "type", "--delay", "40", text)
        time.sleep(0.3)

    def click(self, x, y, count=1):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.2)
        self._run("xdotool", "click", "--repeat", str(count), "--delay", "90", "1")
        time.sleep(0.4)

    def drag(self, start, end, steps=8):
        # One xdotool run for the whole gesture: while the button is held the
        # program grabs the pointer, and separate runs each wait for it.
        command = ["xdotool", "mousemove", str(start[0]), str(start[1]), "sleep", "0.2",
                   "mousedown", "1"]
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            command += ["sleep", "0.08", "mousemove", str(x), str(y)]
        command += ["sleep", "0.2", "mouseup", "1"]
        self._run(*command)
        time.sleep(0.4)

    def activate(self, window):
        """What a click on the window's title bar does."""
        self._run("xdotool", "windowactivate", "--sync", str(window))
        time.sleep(0.4)
