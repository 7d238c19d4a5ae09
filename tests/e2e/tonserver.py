"""A private sound server for the end-to-end tests that check what is heard.

A PulseAudio server with a null sink, its socket in the session's home; the
program is pointed at it through the session's environment, and the sink's
monitor is recorded with parec while the program plays. What was heard is
compared with the recording files themselves: both are cut into stretches of
sound the same way (10 ms windows above -40 dBFS, short pauses bridged).

    with session() as s, tonserver.TonServer(s) as ton:
        s.start()
        with ton.aufnahme() as a:
            ...                         # the program plays
        heard = a.stretches()           # [(start_ms, end_ms), ...]
        longest_sound_ms("word.mp3")    # the file's own sound
"""

import os
import subprocess
import time

import numpy

import wimmelo_e2e as e2e

RATE = 22050


class TonServer:
    def __init__(self, session):
        self.s = session
        self.dir = os.path.join(session.home, "pulse")
        self.socket = os.path.join(self.dir, "native")
        self.proc = None

    def env(self):
        return dict(os.environ, PULSE_SERVER="unix:" + self.socket, PULSE_RUNTIME_PATH=self.dir)

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env(), capture_output=True, text=True, timeout=30)

    def __enter__(self):
        os.makedirs(self.dir, exist_ok=True)
        log = open(os.path.join(self.s.artefacts, "pulseaudio_%s.log" % os.getpid()), "ab")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "--use-pid-file=no", "--log-target=stderr", "--log-level=" + os.environ.get("TONSERVER_LOG", "error"),
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket,
             "-L", "module-null-sink sink_name=wimmelo_test"],
            env=self.env(), stdout=log, stderr=log)
        e2e._wait(lambda: self.proc.poll() is None and self.pactl("info").returncode == 0, 60,
                  "the private sound server")
        if self.pactl("set-default-sink", "wimmelo_test").returncode != 0:
            raise e2e.E2EError("the null sink is missing")
        # The program plays into this server, not into none.
        self.s.sound_env = {"PULSE_SERVER": "unix:" + self.socket, "PULSE_RUNTIME_PATH": self.dir}
        return self

    def __exit__(self, *exc):
        self.s.sound_env = {}
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(10)
        return False

    def aufnahme(self, name="monitor"):
        return Aufnahme(self, os.path.join(self.s.home, name + ".raw"))


class Aufnahme:
    """The null sink's monitor, recorded from entering the block to leaving it."""

    def __init__(self, ton, path):
        self.ton = ton
        self.path = path
        self.started = None

    def __enter__(self):
        self.out = open(self.path, "wb")
        self.proc = subprocess.Popen(["parec", "--device=wimmelo_test.monitor", "--raw", "--format=s16le",
                                      "--channels=1", "--rate=%d" % RATE],
                                     env=self.ton.env(), stdout=self.out, stderr=subprocess.DEVNULL)
        e2e._wait(lambda: self.ton.pactl("list", "short", "source-outputs").stdout.strip(), 30,
                  "the monitor to be recorded")
        self.started = time.monotonic()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(10)
        self.out.close()
        return False

    def ms_since_start(self):
        """Where the recording is now, in ms (for telling what came after a click)."""
        return int((time.monotonic() - self.started) * 1000)

    def samples(self):
        with open(self.path, "rb") as f:
            return numpy.frombuffer(f.read(), dtype="<i2").astype(float)

    def stretches(self, gap=100):
        return stretches(self.samples(), gap)

    def wait_quiet_after_sound(self, since_ms=0, quiet_ms=3000, timeout=90):
        """Waits until something was heard after `since_ms` and all has been quiet
        for `quiet_ms` since; returns the stretches heard after `since_ms`."""
        def over():
            self.out.flush()
            heard = [t for t in self.stretches() if t[1] > since_ms]
            return heard if heard and self.ms_since_start() - heard[-1][1] >= quiet_ms else None
        return e2e._wait(over, timeout, "a sound to be played out")


def stretches(x, gap=100, db=-40):
    """Stretches of sound in 22050 Hz samples as (start_ms, end_ms): 10 ms windows
    above `db` dBFS RMS, pauses of up to `gap` ms inside one stretch bridged."""
    n = RATE // 100
    w = x[: len(x) // n * n].reshape(-1, n)
    loud = numpy.sqrt((w ** 2).mean(axis=1)) > 32768 * 10 ** (db / 20)
    out, open_, quiet = [], False, 0
    for i, is_loud in enumerate(loud):
        if is_loud:
            if not open_:
                out.append([i * 10, i * 10 + 10])
            open_, quiet = True, 0
            out[-1][1] = i * 10 + 10
        elif open_:
            quiet += 10
            if quiet > gap:
                open_ = False
    return [tuple(s) for s in out]


def file_samples(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-c", "1", "-b", "16",
                          "-e", "signed-integer", "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, dtype="<i2").astype(float)


def longest_sound_ms(path, gap=100):
    """The longest stretch of sound in an audio file: what a listener hears of it
    (its silence before and after is no part of it)."""
    return max((b - a for a, b in stretches(file_samples(path), gap)), default=0)


def require_heard(heard, path, what, gap=100):
    """The longest of `heard` (stretches) must be at least nine tenths of the file's own
    sound. A short word may lose up to 60 ms at its soft edges to the 10 ms windows
    and the level threshold, as heard through the sink; a cut word loses far more."""
    want = longest_sound_ms(path, gap)
    got = max((b - a for a, b in heard), default=0)
    if want <= 0:
        raise e2e.E2EError("%s: no sound in %s" % (what, path))
    if got < min(0.9 * want, want - 60):
        raise e2e.E2EError("%s: heard %d ms of %d ms (stretches %r)" % (what, got, want, heard))
    return got, want


def require_output(s):
    """With WIMMELO_AUDIO set, the program must have said it played through that output."""
    wunsch = os.environ.get("WIMMELO_AUDIO")
    if not wunsch:
        return
    with open(s.log_path, encoding="utf-8", errors="replace") as f:
        log = f.read()
    if "Tonausgabe: %s (WIMMELO_AUDIO)" % wunsch not in log:
        raise e2e.E2EError("the program did not play through %r: %s" % (wunsch, log[-2000:]))
