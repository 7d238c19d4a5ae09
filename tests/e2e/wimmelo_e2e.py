"""End-to-end driving of the real Wimmelo program.

A Session gives the program a private home and its own X server (Xvfb) and session
bus, starts it, and drives it the way a person does: real mouse clicks and key
presses through xdotool, controls found by their accessible names over AT-SPI.
Screenshots go to the artefacts folder. Every wait has a timeout.

Run the test scripts under `dbus-run-session -- /usr/bin/python3 …` (the ctest
entries do), so that this process and the program share a private session bus.
"""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

SKIP = 77  # ctest's skip code (SKIP_RETURN_CODE)


class E2EError(AssertionError):
    pass


def _wait(predicate, timeout, what):
    """Polls `predicate` until it returns something true; fails after `timeout` s."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise E2EError("timed out waiting for " + what)
        time.sleep(0.1)


class XServer:
    """A private Xvfb on a free display number, with a German keyboard map."""

    def __init__(self, size="1280x900x24"):
        if not shutil.which("Xvfb"):
            print("Xvfb not installed: skipped")
            sys.exit(SKIP)
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise E2EError("Xvfb did not start")
        self.display = ":" + number
        env = dict(os.environ, DISPLAY=self.display)
        # Xvfb's default map loses upper-case umlauts; the German one has them.
        subprocess.run(["setxkbmap", "de"], env=env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Session:
    """One private home and X server; programs started in it share both.

    with Session(program, artefacts) as s:
        s.start()
        s.wait_for(name="Weiter", role="push button").click()
        s.screenshot("begruessung")
        s.close_program()
    """

    def __init__(self, program, artefacts, keep_home=None, ton=True, screen="1280x900x24"):
        self.program = os.path.abspath(program)
        self.artefacts = os.path.abspath(artefacts)
        os.makedirs(self.artefacts, exist_ok=True)
        self.home = keep_home or tempfile.mkdtemp(prefix="wimmelo-e2e-")
        self._own_home = keep_home is None
        self.proc = None
        self.x = None
        self.log_path = None
        self.sound_env = {}  # a private sound server (tonserver.py) that is listened to
        # As on a machine with speakers: a silent server of the session's own (a null
        # sink nobody listens to); ton=False gives none, and the game says so.
        self.ton = ton
        self._ton = None
        self._ton_env = {}
        self.screen = screen  # the X server's "WIDTHxHEIGHTxDEPTH"

    # --- set-up -------------------------------------------------------------
    def __enter__(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise E2EError("no session bus: run under dbus-run-session")
        self.x = XServer(self.screen)
        for sub in ("config", "data", "cache", "runtime", "tmp", "Documents"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        if self.ton:
            try:
                self._stiller_tonserver()
            except BaseException:
                self._ton_beenden()
                self.x.stop()
                raise
        return self

    def _stiller_tonserver(self):
        d = os.path.join(self.home, "runtime", "ton")
        os.makedirs(d, exist_ok=True)
        socket = os.path.join(d, "native")
        # Off the session bus: a server there holds the bus name that the one of
        # tonserver.py needs.
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
        env.update(PULSE_SERVER="unix:" + socket, PULSE_RUNTIME_PATH=d)
        log = open(os.path.join(self.artefacts, "pulseaudio_session_%d.log" % os.getpid()), "ab")
        self._ton = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket,
             "-L", "module-null-sink sink_name=wimmelo_session"],
            env=env, stdout=log, stderr=log)
        _wait(lambda: self._ton.poll() is None and subprocess.run(
            ["pactl", "info"], env=env, capture_output=True, timeout=30).returncode == 0, 60,
            "the session's sound server")
        self._ton_env = {"PULSE_SERVER": "unix:" + socket, "PULSE_RUNTIME_PATH": d}

    def _ton_beenden(self):
        if self._ton and self._ton.poll() is None:
            self._ton.terminate()
            try:
                self._ton.wait(10)
            except subprocess.TimeoutExpired:
                self._ton.kill()
                self._ton.wait(10)

    def __exit__(self, exc_type, exc, tb):
        try:
            if exc_type is not None:
                # What was on the screen when it went wrong.
                self.screenshot("failure_%s" % os.path.basename(sys.argv[0]).replace(".py", ""))
            if self.proc and self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait(10)
        finally:
            self._ton_beenden()
            self.x.stop()
            if self._own_home:
                shutil.rmtree(self.home, ignore_errors=True)
        return False

    @property
    def tmp(self):
        return os.path.join(self.home, "tmp")

    def env(self):
        e = {k: v for k, v in os.environ.items()
             if k not in ("AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        e.update(DISPLAY=self.x.display, HOME=self.home,
                 XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                 XDG_DATA_HOME=os.path.join(self.home, "data"),
                 XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                 XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
                 XDG_DOCUMENTS_DIR=os.path.join(self.home, "Documents"),
                 TMPDIR=self.tmp, QT_QPA_PLATFORM="xcb",
                 QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                 QT_MEDIA_BACKEND="gstreamer", LANG="de_DE.UTF-8",
                 # Never the machine's sound server: the session's, or none.
                 PULSE_SERVER="unix:" + os.path.join(self.home, "kein-tonserver"),
                 PULSE_RUNTIME_PATH=os.path.join(self.home, "runtime", "pulse"))
        e.update(self._ton_env)
        e.update(self.sound_env)
        return e

    # --- the program --------------------------------------------------------
    def start(self, name="wimmelo"):
        """Starts the program and waits until its main window is on the bus."""
        # The accessibility bus and its registry up before the program looks for them:
        # a program that finds no bus at its start never registers.
        Atspi.get_desktop(0).get_child_count()
        self.log_path = os.path.join(self.artefacts, name + ".log")
        log = open(self.log_path, "ab")
        self.proc = subprocess.Popen([self.program], env=self.env(), stdout=log, stderr=log,
                                     cwd=self.home)
        self.app = _wait(self._find_app, 90, "the program on the accessibility bus")
        self.wait_for(name="Wimmelo", role="frame", timeout=60)
        self.focus()
        return self

    def focus(self, title="Wimmelo"):
        """Gives the keyboard to the program's window with this title. There is no
        window manager: a closed dialog leaves the keyboard with a window that no
        longer knows it has it, so the focus goes to the root window first and then
        to the window, which makes the X server tell the program anew."""
        root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], env=self.env(),
                              capture_output=True, text=True, check=True).stdout.split()
        if root:
            self.xdotool("windowfocus", "--sync", root[0])
        self.xdotool("search", "--sync", "--all", "--pid", str(self.proc.pid), "--name", "^%s$" % title,
                     "windowfocus", "--sync")

    def _find_app(self):
        if self.proc.poll() is not None:
            raise E2EError("the program ended early with %s (log: %s)" % (self.proc.returncode, self.log_path))
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app and app.get_process_id() == self.proc.pid:
                    return app
            except gi.repository.GLib.Error:
                continue
        return None

    def close_program(self, timeout=30):
        """Closes through the menu (Alt+D, B) and waits for the end; returns the exit code."""
        self.focus()
        self.key("alt+d")
        self.wait_for(name="Beenden", role="menu item", timeout=10)
        self.key("b")
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError("the program did not end")

    # --- finding controls ---------------------------------------------------
    def find_all(self, name=None, role=None, root=None, showing=True):
        """Every accessible below `root` (the program) with that name and role."""
        found = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                n, r = node.get_name(), node.get_role_name()
                states = node.get_state_set()
            except gi.repository.GLib.Error:
                return
            if ((name is None or n == name) and (role is None or r == role)
                    and (not showing or states.contains(Atspi.StateType.SHOWING))):
                found.append(Control(self, node))
            try:
                count = node.get_child_count()
            except gi.repository.GLib.Error:
                return
            for i in range(count):
                try:
                    walk(node.get_child_at_index(i), depth + 1)
                except gi.repository.GLib.Error:
                    pass

        walk(root or self.app, 0)
        return found

    def find(self, name=None, role=None, root=None):
        hits = self.find_all(name, role, root)
        return hits[0] if hits else None

    def wait_for(self, name=None, role=None, timeout=30, root=None):
        return _wait(lambda: self.find(name, role, root), timeout,
                     "%s %r" % (role or "control", name))

    def wait_gone(self, name=None, role=None, timeout=30):
        _wait(lambda: self.find(name, role) is None, timeout, "%s %r to go" % (role or "control", name))

    # --- input and pictures -------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env(), check=True)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def click_at(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", str(button))

    def screenshot(self, name):
        path = os.path.join(self.artefacts, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env(), check=True)
        return path

    # --- what the program left behind ----------------------------------------
    def database(self):
        return os.path.join(self.home, "Documents", "Wimmelo", "db.db")

    def query(self, sql):
        con = sqlite3.connect("file:" + self.database() + "?mode=ro", uri=True)
        try:
            return con.execute(sql).fetchall()
        finally:
            con.close()

    def moves(self):
        """How many moves the program has stored."""
        return self.query("select count(*) from SPIELZUG")[0][0]

    def file_dialog(self, title, path):
        """Types a path into the file name field of Qt's own file dialog with this
        title (replacing a suggested name) and confirms it."""
        dialog = self.wait_for(name=title, role="dialog", timeout=30)
        fields = self.find_all(role="text", root=dialog.node)
        if len(fields) != 1:
            raise E2EError("file dialog without its file name field: %r" % [c.name for c in fields])
        fields[0].click()
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        self.wait_gone(name=title, role="dialog", timeout=30)

    def temp_recordings(self):
        return [f for f in os.listdir(self.tmp) if f.startswith("Pimbo_mp3_")]


class Control:
    """One accessible object of the program."""

    def __init__(self, session, node):
        self.s = session
        self.node = node

    @property
    def name(self):
        return self.node.get_name()

    @property
    def role(self):
        return self.node.get_role_name()

    def children(self):
        return [Control(self.s, self.node.get_child_at_index(i)) for i in range(self.node.get_child_count())]

    def text(self):
        """The control's text (labels: their name; text fields: their content)."""
        t = self.node.get_text_iface() if hasattr(self.node, "get_text_iface") else None
        if t is not None:
            return Atspi.Text.get_text(t, 0, Atspi.Text.get_character_count(t))
        return self.name

    def enabled(self):
        return self.node.get_state_set().contains(Atspi.StateType.ENABLED)

    def centre(self):
        e = self.node.get_extents(Atspi.CoordType.SCREEN)
        if e.width <= 0 or e.height <= 0:
            raise E2EError("%r has no place on the screen" % self.name)
        return e.x + e.width // 2, e.y + e.height // 2

    def click(self, button=1):
        """A real mouse click in the middle of the control."""
        x, y = self.centre()
        self.s.click_at(x, y, button)

    def press(self):
        """The control's first action (press/click) over AT-SPI."""
        action = self.node.get_action_iface()
        if action is None or Atspi.Action.get_n_actions(action) == 0:
            raise E2EError("%r has no action" % self.name)
        Atspi.Action.do_action(action, 0)


def main(test, argv=None):
    """Runs test(session_factory) with --program and --artefacts from the command line."""
    import argparse

    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args(argv)
    if not os.path.exists(a.program):
        print("program not built: skipped")
        sys.exit(SKIP)
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(E2EError("whole test timed out")))
    signal.alarm(240)
    try:
        test(lambda **kw: Session(a.program, a.artefacts, **kw))
    except E2EError as e:
        print("FAILED:", e)
        sys.exit(1)
    print("passed")
