#!/usr/bin/python3
"""The trail at a lab's ten years, side by side with its yardsticks in one run.

  the header history to its first frame: 182,500 entries (50 writes a day for ten years)
    and 10^6 against 1,000, wall time and peak memory of the whole process
  ardevo-cli log --port COM3 and log --since against a plain line-by-line reader of the same
    file (ardevo-bench-line-reader: getline, one JSON parse a line, the filter), at 182,500
    and 10^6 entries, wall time and peak memory

Usage: run.py BUILD_DIR [--runs N]     (figures only; the exit status is 0 unless the harness fails)
"""
import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The delivery harness (find, ms, verdict, wait_for), under a name of its own.
_spec = importlib.util.spec_from_file_location(
    "delivery_harness",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "delivery", "run.py"))
harness = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(harness)


def trail(gen, folder, count):
    path = os.path.join(folder, "trail-%d.jsonl" % count)
    if not os.path.exists(path):
        run_quiet([gen, path, str(count)], dict(os.environ))
    return path


class Quiet:
    def __init__(self, wall, maxrss_kib, code):
        self.wall, self.maxrss_kib, self.code = wall, maxrss_kib, code


def run_quiet(argv, env, timeout=600):
    """One child with its output thrown away: the harness holds none of it (a forked child
    starts with its parent's memory), and the child's own peak (wait4) is what is taken."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    wall, usage = harness.wait_for(child, start, timeout)
    return Quiet(wall, usage.ru_maxrss, child.returncode)


def medians(rs):
    return statistics.median(r.wall for r in rs), statistics.median(r.maxrss_kib for r in rs)


def side_by_side(commands, env, runs):
    """Runs each command once in turn, `runs` times, so that the machine's drift hits all."""
    results = {name: [] for name, _ in commands}
    for _ in range(runs):
        for name, argv in commands:
            results[name].append(run_quiet(argv, env))
    return results


def bench_history(b, folder, runs):
    print("\n== Header history to its first frame (offscreen, median of %d)" % runs)
    program, gen = harness.find(b, "ardevo-bench-history"), harness.find(b, "ardevo-bench-trail-gen")
    if program is None or gen is None:
        print("skipped: not built: ardevo-bench-history or ardevo-bench-trail-gen")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    sizes = (1000, 182500, 1000000)
    commands = [(n, [program, trail(gen, folder, n)]) for n in sizes]
    results = side_by_side(commands, env, runs)
    base_wall, base_rss = medians(results[1000])
    for n in sizes:
        wall, rss = medians(results[n])
        print("  %8d entries %s   peak %7.1f MiB   %.2f x the time of 1,000, %+.1f MiB" % (
            n, harness.ms(wall), rss / 1024, wall / base_wall, (rss - base_rss) / 1024))
    wall, rss = medians(results[182500])
    print("  182,500: time ratio %.2f x (goal <= 1.50: %s), memory %+.1f MiB (goal < 64: %s)" % (
        wall / base_wall, harness.verdict(wall / base_wall <= 1.5), (rss - base_rss) / 1024,
        harness.verdict(rss - base_rss < 64 * 1024)))


COUNTS = (182500, 1000000)


def bench_log(b, folder, runs):
    print("\n== ardevo-cli log against a plain line-by-line reader (median of %d)" % runs)
    cli, gen = harness.find(b, "ardevo-cli"), harness.find(b, "ardevo-bench-trail-gen")
    reader = harness.find(b, "ardevo-bench-line-reader")
    if cli is None or gen is None or reader is None:
        print("skipped: not built: ardevo-cli, ardevo-bench-trail-gen or ardevo-bench-line-reader")
        return
    for count in COUNTS:
        source = trail(gen, folder, count)
        state = tempfile.mkdtemp(dir=folder)
        os.makedirs(os.path.join(state, "ardevo"))
        os.link(source, os.path.join(state, "ardevo", "header-log.jsonl"))  # a regular file
        env = dict(os.environ, XDG_STATE_HOME=state, XDG_CONFIG_HOME=state)
        since = "2024-01-01"
        for what, ours, theirs in (
                ("--port COM3", [cli, "log", "--port", "COM3"],
                 [reader, source, "--port", "COM3"]),
                ("--since " + since, [cli, "log", "--since", since],
                 [reader, source, "--since", since])):
            results = side_by_side([("ardevo", ours), ("reader", theirs)], env, runs)
            wa, ra = medians(results["ardevo"])
            wr, rr = medians(results["reader"])
            codes = sorted({r.code for r in results["ardevo"]})
            print("  %8d entries, log %-18s %s  peak %6.1f MiB | reader %s  peak %6.1f MiB"
                  "   %.2f x (goal <= 1.50: %s)%s   exit %s" % (
                      count, what, harness.ms(wa), ra / 1024, harness.ms(wr), rr / 1024, wa / wr,
                      harness.verdict(wa / wr <= 1.5),
                      "" if count < 1000000 else ", memory goal < 32 MiB: %s" %
                      harness.verdict(ra < 32 * 1024), codes))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    a = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="ardevo-bench-trail.") as folder:
        bench_history(a.build, folder, 3 * a.runs)  # a start takes a tenth of a second
        bench_log(a.build, folder, a.runs)


if __name__ == "__main__":
    main()
