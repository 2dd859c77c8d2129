"""A Wine session as tests/e2e/wine/wine_session.sh makes it (an Xvfb screen, a prefix
with a 640 x 480 virtual desktop, a persistent server), and the game run in it."""

import re
import subprocess
import time
from pathlib import Path

from . import Failure, waits, xscreen
from .frames import HEIGHT, WIDTH
from .program import STARTUP_LINES

SESSION_SCRIPT = Path(__file__).resolve().parent.parent / "wine" / "wine_session.sh"
DESKTOP = "Default - Wine desktop"


class Session:
    """The session whose state wine_session.sh keeps in `state`: its screen, and `env`
    for the programs run in it."""

    def __init__(self, state):
        self.state = Path(state).resolve()
        try:
            display = (self.state / "display").read_text().strip()
        except FileNotFoundError:
            raise Failure(f"no Wine session in {self.state}: run wine_session.sh start")
        pid = self.state / "xvfb.pid"
        self.screen = xscreen.attach(display, int(pid.read_text()) if pid.exists() else None)
        self.prefix = self.state / "prefix"
        # No prompts to install the .NET and HTML runtimes: the game needs neither.
        self.env = dict(self.screen.env, WINEPREFIX=str(self.prefix),
                        WINEDLLOVERRIDES="mscoree,mshtml=")

    def sized(self, name):
        """(id, width, height) of each window named exactly `name`."""
        return [(window, width, height)
                for window, _, _, width, height in self.screen.placed(name)]

    def desktop(self):
        for window, width, height in self.sized(DESKTOP):
            if (width, height) == (WIDTH, HEIGHT):
                return window
        raise Failure("no 640 x 480 Wine desktop window")

    def screenshot(self):
        """The virtual desktop's picture, 640 x 480 RGB."""
        shot = self.screen.screenshot(self.desktop(), WIDTH, HEIGHT)
        if shot is None:
            raise Failure("the Wine desktop's picture could not be read")
        return shot

    def show_window(self, tool, *how):
        """Runs the window tool (show_window.exe): the game's window minimised or
        restored through the Win32 API, or covered for a while by another program's."""
        done = subprocess.run(["wine", tool, *how], env=dict(self.env, WINEDEBUG="-all"),
                              stdin=subprocess.DEVNULL, capture_output=True)
        if done.returncode != 0:
            raise Failure(f"show_window {' '.join(how)}: exit code {done.returncode}")


def start(state, width, height):
    """Starts a session of its own in `state` on a width x height screen."""
    subprocess.run(["bash", str(SESSION_SCRIPT), "start", str(state), f"{width}x{height}"],
                   check=True, stdout=subprocess.DEVNULL)
    return Session(state)


def stop(state):
    subprocess.run(["bash", str(SESSION_SCRIPT), "stop", str(state)], check=True)


class Game:
    """A Windows build of the game running in a session, its standard error (Wine's
    debug channels `debug`) in cwd/wine-stderr.txt."""

    def __init__(self, session, exe, cwd, debug="+debugstr"):
        self.log_path = Path(cwd) / "wine-stderr.txt"
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(["wine", exe], cwd=cwd,
                                        env=dict(session.env, WINEDEBUG=debug),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.log)

    def __enter__(self):
        return self

    def __exit__(self, *error):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def stderr(self):
        return self.log_path.read_bytes().decode("utf-8", "replace")

    def trace_lines(self):
        """The OutputDebugStringA texts, without their line feed."""
        texts = re.findall(r'debugstr:OutputDebugStringA "(.*)"', self.stderr())
        return [text[:-2] if text.endswith("\\n") else text for text in texts]

    def expect_running(self, what):
        if self.process.poll() is not None:
            raise Failure(f"the program ended ({self.process.returncode}) {what}")

    def wait_for(self, condition, what, timeout=waits.START):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            self.expect_running(f"before {what}")
            time.sleep(0.1)
        raise Failure(waits.ran_out(what, timeout))

    def wait_started(self):
        self.wait_for(lambda: len(self.trace_lines()) >= len(STARTUP_LINES),
                      "the start-up trace lines")

    def exit_code(self, timeout=waits.EXIT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(waits.ran_out("the program to end", timeout))
