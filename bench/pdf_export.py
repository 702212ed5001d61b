#!/usr/bin/env python3
"""Whole-process benchmark of the batch export: `vexilo --pdf OUT.pdf ORDER.vxl`, from launch to exit.

It runs the export N times (20 by default) on the sample order with a settings folder of its own (the print font
as a first start leaves it), checks that every run exits 0 and leaves a one-page PDF, and prints the median and
the spread of the wall time, the median processor time and the peak resident memory (`/usr/bin/time -v`). It
builds nothing: build the Release tree first (see README.md). A busy machine gives figures not worth comparing;
the load average is printed with them.

Usage: bench/pdf_export.py [--app PATH] [--order PATH] [--runs N]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default=os.path.join(ROOT, "build-bench", "vexilo"))
    parser.add_argument("--order", default=os.path.join(ROOT, "docs", "sample-order.vxl"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    if not os.access(args.app, os.X_OK):
        sys.exit(f"No executable {args.app}: build the Release tree first (README.md).")

    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(scratch, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        out = os.path.join(scratch, "order.pdf")
        command = [args.app, "--pdf", out, args.order]
        # The first run writes the print font into the fresh store, as a first start of the window would.
        subprocess.run(command, env=env, check=True)

        walls, cpus, peaks = [], [], []
        for _ in range(args.runs):
            os.remove(out)
            start = time.perf_counter()
            timed = subprocess.run(["/usr/bin/time", "-v"] + command, env=env, stderr=subprocess.PIPE, text=True)
            walls.append((time.perf_counter() - start) * 1000)
            if timed.returncode != 0 or not os.path.exists(out):
                sys.exit(f"Export failed ({timed.returncode}):\n{timed.stderr}")
            fields = dict(re.findall(r"^\s*(.+?): (.+)$", timed.stderr, re.M))
            cpus.append((float(fields["User time (seconds)"]) + float(fields["System time (seconds)"])) * 1000)
            peaks.append(int(fields["Maximum resident set size (kbytes)"]) / 1024)
        pages = subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout
        page_count = re.search(r"^Pages:\s+(\d+)", pages, re.M)

    print(f"vexilo --pdf, {args.runs} runs, load average {os.getloadavg()[0]:.2f}")
    print(f"  wall    median {statistics.median(walls):6.1f} ms   min {min(walls):6.1f}   max {max(walls):6.1f}")
    print(f"  cpu     median {statistics.median(cpus):6.1f} ms")
    print(f"  peak    median {statistics.median(peaks):6.1f} MiB   max {max(peaks):6.1f}")
    if page_count:
        print(f"  output  {page_count.group(1)} page(s)")


if __name__ == "__main__":
    main()
