"""An X screen driven as a person would: keys and window moves through xdotool, the
picture read back with ImageMagick's import, and a wait until it shows a frame."""

import contextlib
import os
import re
import subprocess
import time

from . import Failure, waits, xvfb
from .frames import differences, outside_fps_line


class Screen:
    """One X display of width x height: `env` for the programs shown on it, and
    `server_pid`, the X server's process where it is known, and `manager`, the
    window manager's where one was started. close() ends the processes in `owned`
    (the last first) and closes `log`."""

    def __init__(self, display, width, height, server_pid=None, owned=(), log=None):
        self.display, self.width, self.height = display, width, height
        self.server_pid = server_pid
        self.env = dict(os.environ, DISPLAY=display)
        self.owned, self.log = list(owned), log
        self.manager = None

    def xdotool(self, *args, check=True):
        """xdotool's output; a failed call is a Failure when `check`."""
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {done.stderr.strip() or done.returncode}")
        return done.stdout

    def windows(self, name):
        """The windows named exactly `name`."""
        return self.xdotool("search", "--name", f"^{re.escape(name)}$", check=False).split()

    def geometry(self, window):
        """(x, y, width, height) of a window, or None when it cannot be told."""
        told = self.xdotool("getwindowgeometry", window, check=False)
        at = re.search(r"Position: (\d+),(\d+)", told)
        size = re.search(r"Geometry: (\d+)x(\d+)", told)
        return (*map(int, at.groups()), *map(int, size.groups())) if at and size else None

    def placed(self, name):
        """(id, x, y, width, height) of each window named exactly `name` whose geometry
        can be told."""
        found = []
        for window in self.windows(name):
            geometry = self.geometry(window)
            if geometry:
                found.append((window, *geometry))
        return found

    def find(self, name, timeout=waits.WINDOW, gone=None):
        """The first window named `name`, waited for; `gone` tells why there will be
        none (the program has ended), or None while there may be."""
        return self._first(self.windows, name, timeout, gone)

    def find_placed(self, name, timeout=waits.WINDOW, gone=None):
        """(id, x, y, width, height) of the first window named `name` whose geometry can
        be told, waited for as find() waits."""
        return self._first(self.placed, name, timeout, gone)

    def _first(self, candidates, name, timeout, gone):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = candidates(name)
            if found:
                return found[0]
            why = gone() if gone else None
            if why:
                raise Failure(why)
            time.sleep(0.1)
        raise Failure(waits.ran_out(f"a window named {name!r}", timeout))

    def focused(self):
        return self.xdotool("getwindowfocus", check=False).strip()

    def key(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def hold(self, name, seconds):
        self.xdotool("keydown", name)
        time.sleep(seconds)
        self.xdotool("keyup", name)

    def screenshot(self, window="root", width=None, height=None):
        """The RGB picture of a window (by default the whole screen) of width x height,
        or None when it cannot be read so (a window being mapped, say)."""
        width, height = (self.width, self.height) if window == "root" else (width, height)
        taken = subprocess.run(["/usr/bin/import", "-silent", "-window", window, "-depth", "8",
                                "rgb:-"], env=self.env, capture_output=True)
        if taken.returncode != 0 or len(taken.stdout) != width * height * 3:
            return None
        return taken.stdout

    @contextlib.contextmanager
    def program(self, command, env=(), **popen):
        """`command` started on this screen through SDL's X11 driver (with the variables
        `env` adds) and the other words of subprocess.Popen; killed where it has not
        ended by the end of the block."""
        variables = dict(self.env, SDL_VIDEODRIVER="x11", **dict(env))
        process = subprocess.Popen(command, env=variables, **popen)
        try:
            yield process
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def close(self):
        for process in reversed(self.owned):
            process.terminate()
            process.wait()
        if self.log:
            self.log.close()


def start(width, height, log=None, window_manager=False):
    """A private Xvfb screen, its output and the window manager's in the file `log`
    (none without). With a window manager (openbox) a window can be full screen,
    framed, focused and minimised as on a desktop."""
    output = open(log, "wb") if log else subprocess.DEVNULL
    process, display = xvfb.start(width, height, output)
    screen = Screen(display, width, height, process.pid, [process], output if log else None)
    if display is None:
        screen.close()
        raise Failure(f"Xvfb did not start{f': see {log}' if log else ''}")
    if window_manager:
        screen.manager = subprocess.Popen(["openbox", "--sm-disable"], env=screen.env,
                                          stdout=output, stderr=subprocess.STDOUT)
        screen.owned.append(screen.manager)
        try:
            waits.until(lambda: "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=screen.env,
                capture_output=True, text=True).stdout, "openbox to start", waits.START)
        except Failure:
            screen.close()
            raise
    return screen


def attach(display, server_pid=None):
    """The screen of a running X server."""
    screen = Screen(display, 0, 0, server_pid)
    size = screen.xdotool("getdisplaygeometry", check=False).split()
    if len(size) != 2:
        raise Failure(f"no X server answers on {display}")
    screen.width, screen.height = map(int, size)
    return screen


def wait_until_shown(take, expected, what, album, timeout=waits.PICTURE,
                     include=outside_fps_line, poke=None):
    """Pictures from `take` (640 x 480 RGB, or None when none can be read) until one
    equals `expected` where `include` holds, `poke` called before each; on timeout
    the last one and the expected frame are saved in `album` and the differences
    told."""
    deadline = time.monotonic() + timeout
    while True:
        if poke:
            poke()
        shot = take()
        if shot is not None:
            count, first = differences(shot, expected, include)
            if not count:
                return shot
        if time.monotonic() > deadline:
            if shot is None:
                raise Failure(f"{what}: {waits.ran_out('a whole picture', timeout)} (not "
                              f"shown, or not scaled by a whole number)")
            seen, wanted = album.save("seen", shot), album.save("expected", expected)
            x, y, shown, should = first[0]
            raise Failure(f"{what}: {waits.ran_out('the frame', timeout)}; {count} pixels "
                          f"differ, the first at ({x}, {y}): {shown} "
                          f"instead of {should}; seen in {seen}, expected in {wanted}")
        time.sleep(0.2)

