#!/usr/bin/python3
"""Runs the delivery benchmarks side by side and prints figures, ratios and the goals.

  window start-up and peak memory against a minimal Qt dialog (offscreen, to the first frame)
  ardevo-cli get (command family) against a pyserial script, on the same virtual balance
  CPU time of a print-key get that waits 20 s for a silent balance
  print-key set against its least possible time, 5 x 1200 ms + 5 ms per record byte

Usage: run.py BUILD_DIR [--runs N] [--skip-wait]
A part whose programs are not built is skipped with a note. Figures only: the exit status is 0
unless the harness itself fails.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def find(build, name, module=False):
    for folder, _, files in os.walk(build):
        for f in files:
            path = os.path.join(folder, f)
            if module and f in ("lib%s.so" % name, "%s.so" % name):
                return path
            if not module and f == name and os.access(path, os.X_OK):
                return path
    return None


class Run:
    def __init__(self, wall, maxrss_kib, cpu, code, out, err):
        self.wall, self.maxrss_kib, self.cpu = wall, maxrss_kib, cpu
        self.code, self.out, self.err = code, out, err


def run(argv, env, timeout=120):
    """Runs one child and takes its wall time and its own rusage (wait4), not the harness's."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        deadline = start + timeout
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.perf_counter() > deadline:
                child.kill()
                pid, status, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.0005)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return Run(wall, usage.ru_maxrss, usage.ru_utime + usage.ru_stime, child.returncode,
                   out.read().decode(errors="replace"), err.read().decode(errors="replace"))


class Simulator:
    """ardevo-balance-sim on its pseudo-terminal, for as long as the with-block runs."""

    def __init__(self, program, args):
        self.process = subprocess.Popen([program, "--no-stdin"] + args, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.device = self.process.stdout.readline().strip()
        self.ports = self.process.stdout.readline().strip().split("=", 1)[1]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()


def base_env(config_home):
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config_home
    env["XDG_STATE_HOME"] = config_home  # the audit trail of the sets measured here
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.pop("ARDEVO_BENCH_FIRST_FRAME_VERBOSE", None)
    return env


def ms(seconds):
    return "%8.1f ms" % (seconds * 1000)


def verdict(ok):
    return "goal met" if ok else "GOAL MISSED"


def bench_startup(b, runs, config_home):
    print("\n== Start-up to the first frame and peak memory (offscreen, median of %d)" % runs)
    window, dialog = find(b, "ardevo"), find(b, "ardevo-bench-minimal-dialog")
    preload = find(b, "ardevo-bench-first-frame", module=True)
    sim = find(b, "ardevo-balance-sim")
    missing = [n for n, p in (("ardevo", window), ("ardevo-bench-minimal-dialog", dialog),
                              ("ardevo-bench-first-frame", preload),
                              ("ardevo-balance-sim", sim)) if p is None]
    if missing:
        print("skipped: not built: " + ", ".join(missing))
        return
    # A stored language, so the first window is the main window and not the language question.
    os.makedirs(os.path.join(config_home, "ZOLM"), exist_ok=True)
    with open(os.path.join(config_home, "ZOLM", "ardevo.conf"), "w") as f:
        f.write("[Locale]\nLanguageID=1033\n")
    with Simulator(sim, ["--model", "MYD"]) as balance:
        env = base_env(config_home)
        env["LD_PRELOAD"] = preload
        env["ARDEVO_PORTS"] = balance.ports  # COM1; COM2..COM100 are probed and not found
        check = dict(env, ARDEVO_BENCH_FIRST_FRAME_VERBOSE="1")
        for name, program in (("ardevo", window), ("minimal dialog", dialog)):
            first = run([program], check)
            print("  %-15s exit %d, %s" % (name, first.code,
                                           first.err.strip().splitlines()[-1:] or "no frame"))
        results = {"ardevo": [], "minimal dialog": []}
        for _ in range(runs):
            for name, program in (("ardevo", window), ("minimal dialog", dialog)):
                results[name].append(run([program], env))
    figures = {}
    for name, rs in results.items():
        wall = statistics.median(r.wall for r in rs)
        rss = statistics.median(r.maxrss_kib for r in rs)
        figures[name] = (wall, rss)
        print("  %-15s start-up %s   peak RSS %7.1f MiB   (exit codes %s)" % (
            name, ms(wall), rss / 1024, sorted({r.code for r in rs})))
    t = figures["ardevo"][0] / figures["minimal dialog"][0]
    m = figures["ardevo"][1] / figures["minimal dialog"][1]
    print("  start-up ratio %.2f x (goal <= 1.30: %s)" % (t, verdict(t <= 1.3)))
    print("  memory ratio   %.2f x (goal <= 1.20: %s)" % (m, verdict(m <= 1.2)))


def bench_cli_get(b, runs, config_home):
    print("\n== Command-family get: ardevo-cli against pyserial (median of %d)" % runs)
    cli, sim = find(b, "ardevo-cli"), find(b, "ardevo-balance-sim")
    if cli is None or sim is None:
        print("skipped: not built: ardevo-cli or ardevo-balance-sim")
        return
    try:
        import serial  # noqa: F401  (only to know whether the yardstick can run)
    except ImportError:
        print("skipped: python3-serial is not installed")
        return
    header = ["--header", "ZOLM Labor", "--header", "Waage 7", "--header", "Raum 1.12",
              "--header", "", "--header", "Kalibriert 2026"]
    with Simulator(sim, ["--model", "MYD"] + header) as balance:
        env = base_env(config_home)
        env["ARDEVO_PORTS"] = balance.ports
        ours = [cli, "--model", "MYD", "--port", "COM1", "get"]
        theirs = ["/usr/bin/python3", os.path.join(HERE, "pyserial_get.py"), balance.device]
        results = {"ardevo-cli": [], "pyserial": []}
        for _ in range(runs):
            results["ardevo-cli"].append(run(ours, env))
            results["pyserial"].append(run(theirs, env))
    a, p = results["ardevo-cli"], results["pyserial"]
    same = all(r.out == p[0].out for r in a + p) and all(r.code == 0 for r in a + p)
    detail = (a[0].code, a[0].out, a[0].err[-200:], p[0].code, p[0].out, p[0].err[-200:])
    print("  both read the same five lines: %s" % ("yes" if same else "NO: %r" % (detail,)))
    wa, wp = statistics.median(r.wall for r in a), statistics.median(r.wall for r in p)
    print("  ardevo-cli %s   pyserial %s   ratio %.2f x (goal <= 1.00: %s)" % (
        ms(wa), ms(wp), wa / wp, verdict(wa <= wp)))


def bench_wait(b, config_home):
    print("\n== CPU while a print-key get waits 20 s for a silent balance")
    cli, sim = find(b, "ardevo-cli"), find(b, "ardevo-balance-sim")
    if cli is None or sim is None:
        print("skipped: not built: ardevo-cli or ardevo-balance-sim")
        return
    with Simulator(sim, ["--model", "317"]) as balance:
        env = base_env(config_home)
        env["ARDEVO_PORTS"] = balance.ports
        r = run([cli, "--model", "317", "--port", "COM1", "get"], env, timeout=60)
    share = r.cpu / r.wall * 100
    print("  wall %s   CPU (user+sys) %s   %.3f %% (goal < 1 %%: %s)   exit %d (5 = no data)" % (
        ms(r.wall), ms(r.cpu), share, verdict(share < 1), r.code))


def bench_set(b, runs, config_home):
    print("\n== Print-key set against its least possible time (%d run%s)" % (
        runs, "" if runs == 1 else "s"))
    cli, sim = find(b, "ardevo-cli"), find(b, "ardevo-balance-sim")
    if cli is None or sim is None:
        print("skipped: not built: ardevo-cli or ardevo-balance-sim")
        return
    lines = ["ZOLM Labor Waage 7", "Raum 1.12", "", "Kalibriert 2026", "Bench"]
    record_bytes = sum(1 + len(line) + 2 for line in lines)
    minimum = 5 * 1.2 + 0.005 * record_bytes
    with Simulator(sim, ["--model", "317"]) as balance:
        env = base_env(config_home)
        env["ARDEVO_PORTS"] = balance.ports
        rs = [run([cli, "--model", "317", "--port", "COM1", "set"] + lines, env, timeout=60)
              for _ in range(runs)]
    wall = statistics.median(r.wall for r in rs)
    over = (wall / minimum - 1) * 100
    print("  %d record bytes: minimum %s   measured %s   +%.2f %% (goal <= 3 %%: %s)   exit %s" % (
        record_bytes, ms(minimum), ms(wall), over, verdict(over <= 3),
        sorted({r.code for r in rs})))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--skip-wait", action="store_true", help="leave out the 20 s wait")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print("build folder: %s" % build)
    with tempfile.TemporaryDirectory() as config_home:
        bench_startup(build, args.runs, config_home)
        bench_cli_get(build, args.runs, config_home)
        if not args.skip_wait:
            bench_wait(build, config_home)
        bench_set(build, max(1, min(3, args.runs)), config_home)


if __name__ == "__main__":
    main()
