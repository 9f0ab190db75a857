#!/usr/bin/env python3
"""Runs every benchmark and prints the table of ratios (see bench/run.sh, which gives this script
its world: a private X server, a throw-away HOME and a private session bus).

Every figure compares the client (A) with a reference (B) measured in the same run: after one
warm-up pair the runs alternate A B A B, each pair gives one ratio A/B, and the figure is the
median of those ratios (with their minimum and maximum). An absolute time alone means nothing
on a shared machine; the ratio of neighbours does.
"""

import argparse
import ctypes
import datetime
import glob
import os
import random
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time
import zipfile

SITE_PORT = 18080  # the client's platform host is a build setting; its default is this port
LOGIN_URL = f"http://127.0.0.1:{SITE_PORT}/pc_game_morvane.php"
GAME_MARK = "play_gamecode"
LOGIN_PANEL = "2b3550"  # the login form's panel colour (tools/demo_site/pages.cpp)
GAME_BACKGROUND = "0b1020"  # the game page's background colour
CLIENT_TITLE = "《Morvane》微端"  # the main frame's title


class Figure:
    def __init__(self, name, unit, goal):
        self.name, self.unit, self.goal = name, unit, goal
        self.pairs = []  # (ours, reference)
        self.note = ""  # why it could not be measured, or what to know about it

    def add(self, ours, reference):
        self.pairs.append((ours, reference))

    def row(self):
        if not self.pairs:
            return f"| {self.name} | — | — | not yet measurable: {self.note} | 0 | {self.goal} |"
        ours = statistics.median(a for a, _ in self.pairs)
        ref = statistics.median(b for _, b in self.pairs)
        # A reference of 0 (an idle CPU time below the clock's tick) gives no ratio for its pair;
        # the ratios of the other pairs alone would not be this figure's.
        zero = sum(1 for _, b in self.pairs if b <= 0)
        if zero:
            ratio = f"— (the reference measured 0 in {zero} of {len(self.pairs)} pairs)"
        else:
            ratios = [a / b for a, b in self.pairs]
            ratio = f"**{statistics.median(ratios):.2f}×** ({min(ratios):.2f}–{max(ratios):.2f})"
        note = f" {self.note}" if self.note else ""
        return (f"| {self.name} | {fmt(ours)} {self.unit} | {fmt(ref)} {self.unit} | {ratio}{note} | "
                f"{len(self.pairs)} | {self.goal} |")


def fmt(value):
    return f"{value:.3g}" if abs(value) < 100 else f"{value:.0f}"


# ---------------------------------------------------------------- processes


def become_subreaper():
    # Commands started by the screen probe outlive it; as their subreaper we reap and stop them.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def all_parents():
    parents = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                text = f.read()
        except OSError:
            continue
        fields = text[text.rfind(")") + 2:].split()
        parents[int(stat.split("/")[2])] = int(fields[1])
    return parents


def tree(pid):
    """pid and all its descendants."""
    parents = all_parents()
    found, frontier = {pid}, [pid]
    while frontier:
        p = frontier.pop()
        for child, parent in parents.items():
            if parent == p and child not in found:
                found.add(child)
                frontier.append(child)
    return sorted(found)


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def stop(pid):
    members = tree(pid)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for p in members:
            try:
                os.kill(p, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            reap()
            if not any(os.path.exists(f"/proc/{p}/stat") and state(p) != "Z" for p in members):
                return
            time.sleep(0.05)


def state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
        return text[text.rfind(")") + 2]
    except OSError:
        return "Z"


def pss_kib(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def cpu_seconds(pids):
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                text = f.read()
            fields = text[text.rfind(")") + 2:].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / ticks


def main_thread_switches(pid):
    n = 0
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if "ctxt_switches" in line:
                n += int(line.split()[1])
    return n


def timed(command, **kwargs):
    """Wall seconds of one command, which must succeed."""
    t0 = time.monotonic()
    p = subprocess.Popen(command, stdout=subprocess.DEVNULL, **kwargs)
    p.wait()
    elapsed = time.monotonic() - t0
    if p.returncode != 0:
        raise RuntimeError(f"{command[0]} failed with {p.returncode}")
    return elapsed


# ---------------------------------------------------------------- the world


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.work = os.path.join(os.environ["HOME"], "bench-work")
        os.makedirs(self.work, exist_ok=True)
        self.env = dict(os.environ)
        self.env["MORVANE_USER_HIVE_DIR"] = os.path.join(self.work, "hive-user")
        self.env["MORVANE_MACHINE_HIVE_DIR"] = os.path.join(self.work, "hive-machine")
        self.client = os.path.abspath(args.client or os.path.join(self.build, "app", "Roviza_Mx"))
        self.sandbox = not args.no_sandbox and self.sandbox_works()
        if not self.sandbox:
            self.env["MORVANE_WEB_SANDBOX"] = "0"
        self.site = None
        self.logins = []  # when the site accepted each login (monotonic clock)

    def tool(self, name):
        return os.path.join(self.build, "bench", name)

    def sandbox_works(self):
        bwrap = shutil.which("bwrap")
        if not bwrap:
            return False
        probe = [bwrap, "--ro-bind", "/", "/", "--unshare-pid", "--unshare-ipc", "--unshare-uts",
                 "--unshare-net", "--unshare-user-try", "--dev", "/dev", "--proc", "/proc", "true"]
        return subprocess.run(probe, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def start_site(self, autologin=True):
        log = open(os.path.join(self.work, "site.log"), "a")
        # The demo account logs in by itself a while after the form has loaded (long enough for
        # the form to be seen on a loaded machine): the same submission for both sides. Without
        # it the form stays, waiting for a player (the browsers' figures).
        site = self.args.site or os.path.join(self.build, "tools", "demo_site", "demo_site")
        login = ["--autologin", "--autologin-ms", "8000"] if autologin else []
        self.site = subprocess.Popen([site, "--port", str(SITE_PORT), "--still-game"] + login,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

        def watch():
            for line in self.site.stderr:
                if "login accepted" in line:
                    self.logins.append(time.monotonic())
                log.write(line)
            log.close()

        threading.Thread(target=watch, daemon=True).start()
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", SITE_PORT), timeout=0.2).close()
                return
            except OSError:
                if self.site.poll() is not None:
                    break
                time.sleep(0.1)
        raise RuntimeError(f"the demo site did not start on port {SITE_PORT} (is another one running?)")

    def stop_site(self):
        if self.site:
            self.site.terminate()
            self.site.wait()

    def alternate(self, figure, ours, reference, pairs=None):
        """Warm-up pair, then pairs of A B; ours/reference return a value or raise Unmeasurable."""
        pairs = pairs or self.args.pairs
        try:
            ours()
            reference()
            for _ in range(pairs):
                figure.add(ours(), reference())
        except Unmeasurable as e:
            figure.pairs.clear()
            figure.note = str(e)

    # ------------------------------------------------------------ screen figures

    def probe(self, condition, command, timeout_ms=30000, trigger=False, env=None):
        argv = [self.tool("bench_screen_probe")] + condition + ["--timeout", str(timeout_ms)]
        if trigger:
            argv.append("--trigger")
        for _ in range(20):
            p = subprocess.Popen(argv + ["--"] + command, stdout=subprocess.PIPE, text=True, env=env or self.env)
            pid, result = None, ["failed"]
            for line in p.stdout:
                words = line.split()
                if words[0] == "pid":
                    pid = int(words[1])
                else:
                    result = words
            p.wait()
            if pid is not None or p.returncode != 1:
                return pid, result
            time.sleep(0.5)  # the colour is still on the screen: the last window is going
        return pid, result

    def client_command(self):
        return [self.client]

    def bare_web_command(self, grow=False):
        command = [self.tool("bench_bare_web")]
        if self.sandbox:
            command.append("--sandbox")
        if grow:
            command += ["--grow-on", GAME_MARK]
        return command + [LOGIN_URL]

    def bare_web_early_command(self):
        command = [self.tool("bench_bare_web_early")]
        if self.sandbox:
            command.append("--sandbox")
        return command + ["--new-view-on", GAME_MARK, self.launcher_png(), LOGIN_URL]

    def launcher_png(self):
        found = glob.glob(os.path.join(self.build, "res", "**", "319.png"), recursive=True)
        if not found:
            raise RuntimeError("the launcher picture 319.png is not in the build tree")
        return found[0]

    def picture_run(self, command, who, env=None):
        pid, result = self.probe(["--png", self.launcher_png()], command, env=env)
        try:
            if result[0] == "exited":
                raise Unmeasurable(f"{who} ended (code {result[1]}) without showing the launcher picture")
            if result[0] != "shown":
                raise Unmeasurable(f"{who} showed no launcher picture within 30 s ({result[0]})")
            return float(result[1])
        finally:
            if pid:
                stop(pid)

    def web_session(self, command, who, session, times_only=False):
        """Start → login form visible → typed login → game page visible → memory → idle."""
        pid, result = self.probe(["--colour", LOGIN_PANEL, "--share", "0.03"], command)
        try:
            if result[0] == "exited":
                raise Unmeasurable(f"{who} ended (code {result[1]}) without showing the login form")
            if result[0] != "shown":
                raise Unmeasurable(f"{who} showed no login form within 30 s ({result[0]})")
            session["form"] = float(result[1])
            logins = len(self.logins)
            _, result = self.probe(["--colour", GAME_BACKGROUND, "--share", "0.4"], ["true"], trigger=True)
            if result[0] != "shown":
                raise Unmeasurable(f"{who} showed no game page within 30 s of the form ({result[0]})")
            if len(self.logins) <= logins:
                raise Unmeasurable(f"the site saw no login from {who}")
            session["game"] = (float(result[3]) - self.logins[-1]) * 1000
            if command == self.client_command() and subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--name", CLIENT_TITLE],
                    stdout=subprocess.DEVNULL, env=self.env).returncode != 0:
                raise Unmeasurable("the game page is not shown in the main frame")
            if times_only:
                return session
            time.sleep(self.args.settle_seconds)
            session["pss"] = pss_kib(tree(pid)) / 1024
            if self.args.idle_seconds > 0:
                c0, w0 = cpu_seconds(tree(pid)), main_thread_switches(pid)
                time.sleep(self.args.idle_seconds)
                c1, w1 = cpu_seconds(tree(pid)), main_thread_switches(pid)
                session["cpu"] = (c1 - c0) * 1000
                session["wakeups"] = (w1 - w0) * 10 / self.args.idle_seconds
            return session
        finally:
            if pid:
                stop(pid)

    def web_figures(self):
        names = [("form", "launcher shown with the login form visible (start → form visible)", "ms", "≤ 1.05×"),
                 ("game", "login navigation → game page visible in the maximised frame", "ms", "≤ 1.10×"),
                 ("pss", "total PSS of all processes with the game page shown", "MiB", "≤ 1.05×"),
                 ("cpu", f"CPU time over {self.args.idle_seconds} s idle, still game page", "ms", "≤ 1.0×"),
                 ("wakeups", "main-thread wake-ups per 10 s idle", "", "specified timers only")]
        figures = {key: Figure(name, unit, goal) for key, name, unit, goal in names}
        figures["game"].note = "— from the site's acceptance of the login"
        if self.args.idle_seconds <= 0:
            del figures["cpu"], figures["wakeups"]
        # The floor: the bare window started the client's way (picture first, engine mapped
        # beside it, view made after the next redraw), so that what the engine itself takes
        # in that sequence shows apart from what the client adds.
        floors = {"form": Figure("start → login form visible: client / the bare window with the client's early start "
                                 "(picture, then engine and view)", "ms", "floor: the engine's own"),
                  "game": Figure("login navigation → game page visible: client / the bare window with the client's "
                                 "early start (game page in a new view of the same web process, in a new "
                                 "full-screen window)", "ms", "floor: the engine's own")}
        floors["game"].note = "— from the site's acceptance of the login"
        reasons = []
        for i in range(self.args.pairs + 1):
            ours, ref, floor = {}, {}, {}
            for command, who, session in ((self.client_command(), "the client", ours),
                                          (self.bare_web_command(grow=True), "the bare program", ref),
                                          (self.bare_web_early_command(), "the bare program with the early start",
                                           floor)):
                try:
                    self.web_session(command, who, session, times_only=session is floor)
                except Unmeasurable as e:
                    reasons.append(str(e))
            if i == 0:
                if "form" not in ours:
                    break  # the client cannot be measured yet: no use waiting for the reference
                continue  # warm-up
            for key, figure in figures.items():
                if key in ours and key in ref:
                    figure.add(ours[key], ref[key])
            for key, figure in floors.items():
                if key in ours and key in floor:
                    figure.add(ours[key], floor[key])
        for figure in floors.values():
            figures["floor " + figure.name] = figure
        for figure in figures.values():
            if not figure.pairs:
                figure.note = reasons[-1] if reasons else "no run reached this point"
            elif reasons:
                figure.note += f" (a run failed: {reasons[-1]})"
        return list(figures.values())


    # ------------------------------------------------------------ the browsers players would use

    def chromium_command(self, profile):
        command = [shutil.which("chromium") or "chromium", f"--app={LOGIN_URL}", f"--user-data-dir={profile}",
                   "--no-first-run", "--no-default-browser-check", "--disable-sync", "--password-store=basic",
                   "--disable-background-networking", "--disable-component-update",
                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        return command

    def epiphany_command(self, profile):
        # A profile of its own (a separate instance) in a fresh folder: no session to restore.
        return [shutil.which("epiphany-browser") or shutil.which("epiphany") or "epiphany",
                f"--profile={profile}", LOGIN_URL]

    def form_session(self, command, who):
        """Start → login form visible, then memory and idle CPU with the form focused."""
        pid, result = self.probe(["--colour", LOGIN_PANEL, "--share", "0.03"], command, timeout_ms=60000)
        try:
            if result[0] == "exited":
                raise Unmeasurable(f"{who} ended (code {result[1]}) without showing the login form")
            if result[0] != "shown":
                raise Unmeasurable(f"{who} showed no login form within 60 s ({result[0]})")
            session = {"form": float(result[1])}
            time.sleep(self.args.settle_seconds)
            session["pss"] = pss_kib(tree(pid)) / 1024
            c0 = cpu_seconds(tree(pid))
            time.sleep(self.args.peer_idle_seconds)
            session["cpu"] = (cpu_seconds(tree(pid)) - c0) * 1000
            return session
        finally:
            if pid:
                stop(pid)

    def peer_figures(self):
        """The client beside the bare WebKitGTK window, chromium --app and Epiphany, in rounds."""
        profiles = os.path.join(self.work, "profiles")
        peers = [("bare", "the bare WebKitGTK window", lambda _: self.bare_web_command()),
                 ("chromium", "`chromium --app`", self.chromium_command),
                 ("epiphany", "Epiphany", self.epiphany_command)]
        peers = [p for p in peers if p[0] == "bare" or shutil.which(p[2](profiles)[0])]
        metrics = [("form", "start → login form visible", "ms"),
                   ("pss", "total PSS with the form shown", "MiB"),
                   ("cpu", f"CPU time over {self.args.peer_idle_seconds} s idle, form focused", "ms")]
        goals = {"form": "≤ 1.0× the fastest, ≤ 1.05× bare", "pss": "—", "cpu": "—"}
        figures = {(m, p): Figure(f"{name}: client / {who}", unit, goals[m])
                   for m, name, unit in metrics for p, who, _ in peers}
        # Epiphany as a player has it, but never reaching out: no session restored, no filter
        # lists fetched (the benchmark's world has only a loopback network anyway).
        for key, value in (("org.gnome.Epiphany restore-session-policy", "never"),
                           ("org.gnome.Epiphany.web enable-adblock", "false")):
            subprocess.run(["gsettings", "set"] + key.split() + [value], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.stop_site()
        self.start_site(autologin=False)
        reasons = []
        try:
            for i in range(self.args.pairs + 1):
                sessions = {}
                for key, who, make in [("client", "the client", lambda _: self.client_command())] + peers:
                    profile = os.path.join(profiles, f"{key}-{i}")
                    shutil.rmtree(profile, ignore_errors=True)
                    os.makedirs(profile)
                    try:
                        sessions[key] = self.form_session(make(profile), who)
                    except Unmeasurable as e:
                        reasons.append(str(e))
                    shutil.rmtree(profile, ignore_errors=True)
                if i == 0 or "client" not in sessions:
                    continue  # warm-up round
                for (m, p), figure in figures.items():
                    if p in sessions:
                        figure.add(sessions["client"][m], sessions[p][m])
        finally:
            self.stop_site()
            self.start_site()
        for figure in figures.values():
            if not figure.pairs:
                figure.note = reasons[-1] if reasons else "no run reached this point"
        return list(figures.values())

    # ------------------------------------------------------------ in-process and tool figures

    def md5_figures(self):
        size = self.args.md5_mib
        time_fig = Figure(f"`GetFileMd5` on {size} MiB (the call alone)", "s", "≤ 1.05×")
        mem_fig = Figure(f"`GetFileMd5` memory: peak growth during the call vs md5sum's whole peak, "
                         f"{size} MiB", "MiB", "independent of file size")
        path = os.path.join(self.work, "md5.bin")
        with open(path, "wb") as f:
            for _ in range(size):
                f.write(random.randbytes(1 << 20))
        peaks = []

        def ours():
            out = subprocess.run([self.tool("bench_md5"), path], capture_output=True, text=True, check=True)
            lines = out.stdout.split("\n")
            if lines[0].split()[0] != reference_digest:
                raise RuntimeError(f"GetFileMd5 gives {lines[0].split()[0]}, md5sum {reference_digest}")
            words = lines[1].split()
            peaks.append(int(words[3]) / 1024)
            return float(words[1])

        def reference():
            # GNU time reports the peak of md5sum itself (a fork of this interpreter would not)
            report = os.path.join(self.work, "time.out")
            seconds = timed(["/usr/bin/time", "-f", "%M", "-o", report, "md5sum", path])
            with open(report) as f:
                peaks.append(int(f.read().split()[-1]) / 1024)
            return seconds

        reference_digest = subprocess.run(["md5sum", path], capture_output=True, text=True).stdout.split()[0]
        self.alternate(time_fig, ours, reference)
        for ours_mib, ref_mib in zip(peaks[2::2], peaks[3::2]):
            mem_fig.add(ours_mib, ref_mib)
        os.remove(path)
        return [time_fig, mem_fig]

    def make_archive(self, path):
        rng = random.Random(11)
        words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
                 for _ in range(500)]
        total, target, files = 0, 50 << 20, 2000
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for i in range(files):
                size = (target - total) // (files - i)
                size = max(1, int(size * rng.uniform(0.5, 1.5))) if i < files - 1 else target - total
                if i % 3 == 0:  # pictures and sounds: does not compress
                    data = rng.randbytes(size)
                else:  # scripts and texts
                    data = b" ".join(rng.choice(words) for _ in range(size // 5 + 1))[:size]
                z.writestr(f"res/d{i % 40:02d}/s{i // 400}/f{i:04d}.dat", data)
                total += size

    def unpack_figure(self):
        figure = Figure("resource/archive unpack, 2000 files / 50 MiB", "s", "≤ 1.0×")
        archive = os.path.join(self.work, "unpack.zip")
        self.make_archive(archive)
        out = os.path.join(self.work, "unpacked")

        def run(command):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            subprocess.run(["sync"])
            return timed(command)

        self.alternate(figure, lambda: run([self.tool("bench_unpack"), archive, out]),
                       lambda: run(["unzip", "-q", "-o", archive, "-d", out]))
        shutil.rmtree(out, ignore_errors=True)
        os.remove(archive)
        return [figure]

    def cleaning_figure(self):
        figure = Figure("cache cleaning, 10 000 files in 1 000 folders (the call alone)", "s", "≤ 1.1×")
        cleaner = self.tool("bench_clean_folder")
        if not os.path.exists(cleaner):
            figure.note = "the client's folder cleaning of the cache (main frame) is not built yet"
            return [figure]
        root = os.path.join(self.work, "cache")

        def populate():
            shutil.rmtree(root, ignore_errors=True)
            block = random.randbytes(4096)
            for d in range(1000):
                folder = os.path.join(root, f"g{d // 100}", f"h{d:03d}")
                os.makedirs(folder)
                for n in range(10):
                    with open(os.path.join(folder, f"entry{n}.cache"), "wb") as f:
                        f.write(block[: 512 + 350 * n])
            subprocess.run(["sync"])

        def ours():
            populate()
            out = subprocess.run([cleaner, root], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,  # its debug output
                                 text=True, check=True).stdout
            t = float(out.split()[1])
            if any(os.scandir(root)):
                raise RuntimeError("the cleaning left entries behind")
            return t

        def reference():
            populate()
            return timed(["rm", "-rf", root])

        self.alternate(figure, ours, reference)
        shutil.rmtree(root, ignore_errors=True)
        return [figure]

    def hover_figures(self):
        figure = Figure("hover repaint of an image button (per change)", "µs", "≤ 1.5×")
        output = subprocess.run([self.tool("bench_button_hover"), str(max(self.args.pairs, 5))],
                                capture_output=True, text=True, env=self.env, check=True).stdout
        drawn = []
        for line in output.splitlines():
            words = line.split()
            if words and words[0] == "pair":
                figure.add(float(words[1]), float(words[2]))
                drawn.append(float(words[4]))
        figure.note = f"— pictures drawn per change: {statistics.median(drawn):.2f}" if drawn else ""
        return [figure]

    def windowless_figure(self):
        figure = Figure("windowless role start-up (uninstall second stage, nothing installed)", "ms",
                        "no web engine loaded")
        data = os.path.join(self.work, "windowless-data")
        env = dict(self.env, XDG_DATA_HOME=data, RAW_COMMAND_LINE=f"-u {data}/none/Roviza_Mx")

        def ours():
            shutil.rmtree(data, ignore_errors=True)
            os.makedirs(data)
            return timed([self.client], env=env) * 1000

        self.alternate(figure, ours, lambda: timed([self.tool("bench_bare_png"), "--init-only"], env=self.env) * 1000)
        figure.note = "— reference: a GTK program that connects to the display and ends"
        return [figure]

    def first_start_env(self):
        """The world of a player who has never run the client: no installation, no shortcuts,
        no registry entries (the web engine's data starts empty as well)."""
        first = os.path.join(self.work, "first-start")
        shutil.rmtree(first, ignore_errors=True)
        env = dict(self.env, XDG_DATA_HOME=os.path.join(first, "data"),
                   MORVANE_USER_HIVE_DIR=os.path.join(first, "hive-user"),
                   MORVANE_MACHINE_HIVE_DIR=os.path.join(first, "hive-machine"))
        for entry in glob.glob(os.path.join(os.environ["HOME"], "Desktop", "Zelqo*.desktop")):
            os.remove(entry)
        return env

    def picture_figures(self):
        png = self.launcher_png()
        bare = lambda: self.picture_run([self.tool("bench_bare_png"), png], "the bare program")
        # A player starts the client every day and installs it once: the returning start is the
        # one that counts, the first start (with the installation) is shown beside it.
        returning = Figure("launcher picture on screen, returning player's start (start → picture mapped)",
                           "ms", "≤ 1.3×")
        self.alternate(returning, lambda: self.picture_run(self.client_command(), "the client"), bare)
        first = Figure("launcher picture on screen, first start with the installation (start → picture mapped)",
                       "ms", "— (once per player)")

        def first_start():
            env = self.first_start_env()
            return self.picture_run(self.client_command(), "the client", env=env)

        self.alternate(first, first_start, bare)
        # The floor under this launcher: it maps the web engine beside its picture (for the login
        # form that follows), so the bare picture that also maps the engine beside it.
        floor = Figure("launcher picture, returning start: client / the bare picture that maps the web engine "
                       "beside it", "ms", "floor: the engine mapped beside")
        self.alternate(floor, lambda: self.picture_run(self.client_command(), "the client"),
                       lambda: self.picture_run([self.tool("bench_bare_png"), "--engine", png], "the bare program"))
        return [returning, first, floor]


class Unmeasurable(Exception):
    pass


def machine_line():
    load = os.getloadavg()
    return (f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, {os.cpu_count()} CPUs, "
            f"load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} at the start")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--client", help="the client executable (default: app/Roviza_Mx of the build)")
    parser.add_argument("--site", help="the demo site executable (default: the build's)")
    parser.add_argument("--no-sandbox", action="store_true",
                        help="web engine sandbox off on both sides (where it cannot start its processes)")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--peer-idle-seconds", type=int, default=10,
                        help="idle time of the browser comparison, with the login form focused")
    parser.add_argument("--settle-seconds", type=float, default=3)
    parser.add_argument("--md5-mib", type=int, default=200)
    parser.add_argument("--only", default="windowless,picture,web,peers,hover,md5,unpack,cleaning")
    parser.add_argument("--out", help="also write the table to this file")
    args = parser.parse_args()

    become_subreaper()
    bench = Bench(args)
    header = machine_line()
    print(header, flush=True)
    figures = []
    bench.start_site()
    try:
        steps = {"windowless": bench.windowless_figure, "picture": bench.picture_figures, "web": bench.web_figures, "peers": bench.peer_figures, "hover": bench.hover_figures,
                 "md5": bench.md5_figures, "unpack": bench.unpack_figure, "cleaning": bench.cleaning_figure}
        for name in args.only.split(","):
            print(f"running {name} ...", file=sys.stderr, flush=True)
            figures += steps[name]()
    finally:
        bench.stop_site()
    load = os.getloadavg()
    lines = [f"Taken {header}; {load[0]:.2f} at the end. Web engine sandbox: "
             f"{'on' if bench.sandbox else 'off'} on both sides.",
             "",
             "| figure | ours (median) | reference (median) | ratio median (min–max) | runs | goal |",
             "|---|---|---|---|---|---|"] + [f.row() for f in figures]
    table = "\n".join(lines)
    print(table)
    if args.out:
        with open(args.out, "w") as f:
            f.write(table + "\n")


if __name__ == "__main__":
    main()
