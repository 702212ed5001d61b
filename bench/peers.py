#!/usr/bin/env python3
"""Side by side: vexilo and an office suite making the PDF of the same payment order, one and a hundred.

The peer is LibreOffice (Debian's libreoffice-calc-nogui) converting bench/peers/order.fods, a spreadsheet template
drawn like the form and filled with the order of docs/sample-order.vxl, as a user without vexilo would:
`soffice --headless --convert-to pdf`. For a hundred orders it converts a hundred copies in one invocation; vexilo
writes the hundred into one PDF (`vexilo --pdf OUT A B ...`). The four commands run in turn, round after round, so
that a change of machine load falls on all alike; it prints the median wall time of each (9 rounds by default),
the ratios peer / vexilo and the load average. Every run must exit 0 and leave its PDF with the pages expected.
LibreOffice gets a profile of its own, made by a first run that is not measured. It builds nothing: build the
Release tree first (README.md).

Usage: bench/peers.py [--app PATH] [--soffice PATH] [--rounds N] [--count N]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    found = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(found.group(1)) if found else 0


class Failed(Exception):
    pass


def timed(command, env, outputs, expected_pages):
    for pdf in outputs:
        if os.path.exists(pdf):
            os.remove(pdf)
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        raise Failed(f"{' '.join(command[:3])} ... failed ({done.returncode}): {done.stderr.strip()}")
    for pdf in outputs:
        if not os.path.exists(pdf) or pages(pdf) != expected_pages:
            raise Failed(f"{pdf}: missing or not {expected_pages} page(s) after {' '.join(command[:3])} ...")
    return wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", default=os.path.join(ROOT, "build-bench", "vexilo"))
    parser.add_argument("--soffice", default=shutil.which("soffice") or "/usr/bin/soffice")
    parser.add_argument("--order", default=os.path.join(ROOT, "docs", "sample-order.vxl"))
    parser.add_argument("--template", default=os.path.join(ROOT, "bench", "peers", "order.fods"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--count", type=int, default=100, help="orders in the batch (default: 100)")
    args = parser.parse_args()
    if not os.access(args.app, os.X_OK):
        sys.exit(f"peers.py: no executable {args.app}: build the Release tree first (README.md).")
    if not os.access(args.soffice, os.X_OK):
        sys.exit("peers.py: no soffice: apt-get install --no-install-recommends libreoffice-calc-nogui")

    with tempfile.TemporaryDirectory(prefix="vexilo-peers-") as scratch:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(scratch, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        profile = "file://" + os.path.join(scratch, "office-profile")

        one_dir = os.path.join(scratch, "one")
        many_dir = os.path.join(scratch, "many")
        out_dir = os.path.join(scratch, "out")
        for folder in (one_dir, many_dir, out_dir):
            os.mkdir(folder)
        shutil.copy(args.template, os.path.join(one_dir, "order.fods"))
        copies = []
        for i in range(args.count):
            copy = os.path.join(many_dir, f"order{i + 1:03}.fods")
            shutil.copy(args.template, copy)
            copies.append(copy)

        office = [args.soffice, f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                  "--outdir", out_dir]
        runs = {
            "office, 1 order": (office + [os.path.join(one_dir, "order.fods")],
                                [os.path.join(out_dir, "order.pdf")], 1),
            f"office, {args.count} orders": (office + copies,
                                             [os.path.join(out_dir, os.path.basename(c)[:-5] + ".pdf")
                                              for c in copies], 1),
            "vexilo, 1 order": ([args.app, "--pdf", os.path.join(scratch, "one.pdf"), args.order],
                                [os.path.join(scratch, "one.pdf")], 1),
            f"vexilo, {args.count} orders": ([args.app, "--pdf", os.path.join(scratch, "many.pdf")]
                                             + [args.order] * args.count,
                                             [os.path.join(scratch, "many.pdf")], args.count),
        }
        # Not measured: the office suite makes its profile, vexilo writes its print font into the fresh store,
        # and both get their files into the page cache. A vexilo without batches leaves out its hundred.
        for name, (command, outputs, expected) in list(runs.items()):
            try:
                timed(command, env, outputs, expected)
            except Failed as error:
                if not name.startswith("vexilo, ") or expected == 1:
                    sys.exit(f"peers.py: {error}")
                print(f"peers.py: left out: {name}: {error}")
                del runs[name]

        load_before = os.getloadavg()
        walls = {name: [] for name in runs}
        for round_number in range(args.rounds):
            order = list(runs.items())
            if round_number % 2:
                order.reverse()
            for name, (command, outputs, expected) in order:
                try:
                    walls[name].append(timed(command, env, outputs, expected))
                except Failed as error:
                    sys.exit(f"peers.py: {error}")
        load_after = os.getloadavg()

    medians = {name: statistics.median(values) for name, values in walls.items()}
    print(f"{args.rounds} rounds, median wall time; CPUs {os.cpu_count()}, load average "
          f"{load_before[0]:.2f} before, {load_after[0]:.2f} after")
    for name, median in medians.items():
        print(f"  {name:<22}{median:10.1f} ms   min {min(walls[name]):10.1f}   max {max(walls[name]):10.1f}")
    one, many = "1 order", f"{args.count} orders"
    print(f"  office / vexilo, {one}: {medians['office, ' + one] / medians['vexilo, ' + one]:9.1f}x")
    if "vexilo, " + many in medians:
        print(f"  office / vexilo, {many}: {medians['office, ' + many] / medians['vexilo, ' + many]:9.1f}x")
        print(f"  vexilo per order in the batch after start-up: "
              f"{(medians['vexilo, ' + many] - medians['vexilo, ' + one]) / max(1, args.count - 1):.2f} ms")


if __name__ == "__main__":
    main()
