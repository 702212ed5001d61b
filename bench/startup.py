#!/usr/bin/env python3
"""Start-up benchmark: vexilo beside a minimal Qt Widgets window, both started under the same Xvfb.

For each start it measures the wall time from launching the executable to its window being mapped ("shown") and
to the process going quiet afterwards ("idle"), the processor time its threads used until then, and the resident
memory (VmRSS) at that moment. It prints the medians and the ratios vexilo / minimal window. It builds nothing:
build the Release tree first (see README.md).

Usage: bench/startup.py [--app PATH] [--minimal PATH] [--runs N] [--first-start] [--quiet-ms MS] [--verbose]
It always runs itself under a fresh xvfb-run, so the figures never depend on a desktop, its window manager or its
icon theme.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
XVFB_MARK = "VEXILO_STARTUP_XVFB"
SCREEN = "-screen 0 1024x768x24"

# The run counter at its first value, so the first start does not stop at the site reminder.
SEEDED_STORE = (b"REGEDIT4\r\n\r\n"
                b"[HKEY_CURRENT_USER\\SOFTWARE\\Ostrel\\Vexilo]\r\n"
                b"\"Counter\"=dword:00000001\r\n"
                b"\"Runs\"=hex:00,00,00,00,00,00,f0,3f\r\n")

# Xlib, through ctypes: the map of the program's top-level window is an event on the root window, so the
# moment it is shown is seen without polling the server.
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
XA_CARDINAL = 6


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Display:
    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        # A window may be gone before its property is read; Xlib's default handler would end this process.
        self.on_error = ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self.on_error)
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("startup.py: cannot open the display " + os.environ.get("DISPLAY", "(none)"))
        self.root = x.XDefaultRootWindow(self.dpy)
        self.pid_atom = x.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self.dpy)
        self.fd = x.XConnectionNumber(self.dpy)

    def window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.dpy, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
                                           ctypes.byref(actual_type), ctypes.byref(actual_format),
                                           ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0] if count.value == 1 else None
        self.x.XFree(data)
        return pid

    def mapped_windows(self):
        """Top-level windows mapped since the last call (override-redirect ones, such as tool tips, left out)."""
        windows = []
        event = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                windows.append(event.xmap.window)
        return windows


def cpu_ns(pid):
    """Run time of every thread of the process, in nanoseconds, by thread id."""
    times = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return times
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return times


def cpu_growth(before, after):
    # Threads that ended drop out of the sum; only what ran between the two samples counts.
    return sum(max(0, ns - before.get(tid, 0)) for tid, ns in after.items())


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def measure(executable, display, store, quiet_ms, timeout_s):
    """One start with the given settings store:
    (ms to shown, ms to idle, CPU ms of its threads until idle, RSS KiB at idle, the store after)."""
    with tempfile.TemporaryDirectory(prefix="vexilo-startup-") as scratch:
        config = os.path.join(scratch, "config")
        os.makedirs(os.path.join(config, "Vexilo"))
        store_file = os.path.join(config, "Vexilo", "registry.reg")
        with open(store_file, "wb") as f:
            f.write(store)
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime)
        env.pop("QT_QPA_PLATFORM", None)
        display.mapped_windows()  # drop what earlier runs left

        start = time.monotonic_ns()
        process = subprocess.Popen([executable], cwd=scratch, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = start + int(timeout_s * 1e9)
            shown = None
            while shown is None:
                select.select([display.fd], [], [], 0.002)
                now = time.monotonic_ns()
                if any(display.window_pid(w) == process.pid for w in display.mapped_windows()):
                    shown = now
                elif process.poll() is not None:
                    raise RuntimeError(f"{executable} ended with code {process.returncode} before its window")
                elif now > deadline:
                    raise RuntimeError(f"{executable} showed no window in {timeout_s} s")

            # Idle: the first sample after which the process runs less than 1 % of the quiet span.
            step_ns = 2_000_000
            quiet_ns = quiet_ms * 1_000_000
            samples = [(shown, cpu_ns(process.pid))]
            while True:
                time.sleep(step_ns / 1e9)
                now = time.monotonic_ns()
                samples.append((now, cpu_ns(process.pid)))
                while samples[-1][0] - samples[0][0] >= quiet_ns:
                    if cpu_growth(samples[0][1], samples[-1][1]) < quiet_ns // 100:
                        rss = rss_kib(process.pid)
                        with open(store_file, "rb") as f:
                            store = f.read()
                        cpu = sum(samples[0][1].values()) / 1e6
                        return (shown - start) / 1e6, (samples[0][0] - start) / 1e6, cpu, rss, store
                    samples.pop(0)
                if process.poll() is not None:
                    raise RuntimeError(f"{executable} ended with code {process.returncode} before going idle")
                if now > deadline:
                    raise RuntimeError(f"{executable} did not go idle in {timeout_s} s")
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--app", default=os.path.join(ROOT, "build-bench", "vexilo"),
                        help="the application (default: build-bench/vexilo)")
    parser.add_argument("--minimal", default=os.path.join(ROOT, "build-bench", "bench", "minimal_window"),
                        help="the minimal window (default: build-bench/bench/minimal_window)")
    parser.add_argument("--runs", type=int, default=11, help="measured starts of each program (default: 11)")
    parser.add_argument("--quiet-ms", type=int, default=200,
                        help="how long the process must stay quiet to count as idle (default: 200)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds allowed for one start")
    parser.add_argument("--first-start", action="store_true",
                        help="start every time on a store holding the run counter only, as at the first start; "
                             "by default every start gets the store the unmeasured first start left")
    parser.add_argument("--verbose", action="store_true", help="print every start")
    args = parser.parse_args()

    programs = {"vexilo": os.path.abspath(args.app), "minimal_window": os.path.abspath(args.minimal)}
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"startup.py: {path} is not an executable; build the Release tree first (see README.md)")

    if not os.path.exists("/proc/self/schedstat"):
        sys.exit("startup.py: this kernel gives no /proc/<pid>/schedstat, so idle cannot be told")
    if os.environ.get(XVFB_MARK) != "1":
        xvfb_run = shutil.which("xvfb-run")
        if not xvfb_run:
            sys.exit("startup.py: xvfb-run is missing (scripts/setup installs it)")
        os.environ[XVFB_MARK] = "1"
        os.execv(xvfb_run, [xvfb_run, "-a", "-s", SCREEN, sys.executable, os.path.abspath(__file__)]
                 + sys.argv[1:])

    try:
        run(programs, args)
    except RuntimeError as error:
        sys.exit(f"startup.py: {error}")


def run(programs, args):
    display = Display()
    load_before = os.getloadavg()
    results = {name: [] for name in programs}
    # One start of each first, not counted: it fills the page cache and the font cache, and vexilo writes its
    # defaults into the store. The later starts get that store, as every start but the very first does.
    store = SEEDED_STORE
    for name, path in programs.items():
        after = measure(path, display, SEEDED_STORE, args.quiet_ms, args.timeout)[-1]
        if name == "vexilo" and not args.first_start:
            store = after
    for run in range(args.runs):
        # Alternated, so a change of machine load falls on both alike.
        order = list(programs.items()) if run % 2 == 0 else list(reversed(programs.items()))
        for name, path in order:
            result = measure(path, display, store, args.quiet_ms, args.timeout)[:4]
            results[name].append(result)
            if args.verbose:
                print(f"{name:<15} shown {result[0]:6.1f} ms  idle {result[1]:6.1f} ms  CPU {result[2]:6.1f} ms  "
                      f"RSS {result[3]:6d} KiB")
    load_after = os.getloadavg()

    medians = {name: [statistics.median(r[i] for r in rows) for i in range(4)] for name, rows in results.items()}
    print(f"{args.runs} starts each{' on a first-start store' if args.first_start else ''}, median; CPUs {os.cpu_count()}, load average "
          f"{load_before[0]:.2f} before, {load_after[0]:.2f} after")
    print(f"{'program':<24}{'shown ms':>10}{'idle ms':>10}{'CPU ms':>10}{'RSS KiB':>10}")
    for name, (shown, idle, cpu, rss) in medians.items():
        print(f"{name:<24}{shown:>10.1f}{idle:>10.1f}{cpu:>10.1f}{rss:>10.0f}")
    app, minimal = medians["vexilo"], medians["minimal_window"]
    print(f"{'vexilo / minimal_window':<24}" + "".join(f"{a / m:>9.2f}x" for a, m in zip(app, minimal)))


if __name__ == "__main__":
    main()
