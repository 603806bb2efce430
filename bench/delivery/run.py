#!/usr/bin/python3
"""Runs the delivery benchmarks side by side and prints figures, ratios and the goals.

  window start-up and peak memory against a minimal Qt dialog (offscreen, to the first frame)
  ardevo-cli get (command family) against a minimal C program and a pyserial script, on the
    same virtual balance, alone and with 20,000 files held open by another process of the user
  ardevo-cli --list-ports with 100 mapped ports against one
  CPU time of a print-key get that waits 20 s for a silent balance
  print-key set against its least possible time, 5 x 1200 ms + 5 ms per record byte

Usage: run.py BUILD_DIR [--runs N] [--skip-wait] [--only PART,...]
PARTS: startup, startup-x, get, list-ports, startup-ports, wait, set (all of them by default).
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


def wait_for(child, start, timeout):
    """Waits for `child`, killed after `timeout` seconds; returns its wall time since `start`
    and its own rusage (wait4), not the harness's, and sets its returncode."""
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        if time.perf_counter() - start > timeout:
            child.kill()
            pid, status, usage = os.wait4(child.pid, 0)
            break
        time.sleep(0.0005)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage


def run(argv, env, timeout=120):
    """Runs one child and takes its wall time and its own rusage (wait4), not the harness's."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        wall, usage = wait_for(child, start, timeout)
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


def fresh_line(device):
    """Puts the virtual balance's line back as the balance opened it (raw, 9600 baud, 8N1), so
    that every contender starts from the same line. pyserial does not put the line back when
    it closes it, and a pseudo-terminal keeps eight data bits without parity whatever is asked
    of it: from the 2400 baud pyserial leaves, its own 7E1 request then fails with EINVAL."""
    import termios
    fd = os.open(device, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        attrs = termios.tcgetattr(fd)
        attrs[0:4] = [0, 0, termios.CS8 | termios.CREAD, 0]
        attrs[4] = attrs[5] = termios.B9600
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
    finally:
        os.close(fd)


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


class XServer:
    """A virtual X display (Xvfb) for as long as the with-block runs; None when Xvfb is not
    installed."""

    def __init__(self):
        self.process, self.display = None, None
        read, write = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                 "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except FileNotFoundError:
            os.close(read)
            os.close(write)
            return
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.display = ":" + number if number else None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.kill()
            self.process.wait()


def bench_startup(b, runs, config_home, platform="offscreen"):
    print("\n== Start-up to the first frame and peak memory (%s, median of %d)" % (
        "on X (Xvfb)" if platform == "xcb" else platform, runs))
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
    with Simulator(sim, ["--model", "MYD"]) as balance, XServer() as x:
        env = base_env(config_home)
        if platform == "xcb":
            if x.display is None:
                print("skipped: Xvfb is not installed")
                return
            env["QT_QPA_PLATFORM"] = "xcb"
            env["DISPLAY"] = x.display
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


class FileHolder:
    """Other processes of the same user that keep `count` files open between them, as a
    browser or an editor does, for as long as the with-block runs: every look at /proc must
    pass them. Each process keeps at most 10,000, below the usual limit of descriptors."""

    def __init__(self, count):
        self.processes = []
        code = ("import os, sys\n"
                "fds = [os.open('/dev/null', os.O_RDONLY) for _ in range(%d)]\n"
                "print('ready', flush=True)\n"
                "sys.stdin.read()\n")
        left = count
        while left > 0:
            share = min(left, 10000)
            self.processes.append(subprocess.Popen(
                ["/usr/bin/python3", "-c", code % share], stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))
            left -= share
        self.ready = all(p.stdout.readline().strip() == "ready" for p in self.processes)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            p.stdin.close()
            p.wait()


def bench_cli_get(b, runs, config_home):
    print("\n== Command-family get: ardevo-cli against a minimal C program and pyserial "
          "(median of %d)" % runs)
    cli, sim = find(b, "ardevo-cli"), find(b, "ardevo-balance-sim")
    minimal = find(b, "ardevo-bench-minimal-get")
    if cli is None or sim is None or minimal is None:
        print("skipped: not built: ardevo-cli, ardevo-balance-sim or ardevo-bench-minimal-get")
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
        contenders = (("ardevo-cli", [cli, "--model", "MYD", "--port", "COM1", "get"]),
                      ("minimal C", [minimal, balance.device]),
                      ("pyserial", ["/usr/bin/python3", os.path.join(HERE, "pyserial_get.py"),
                                    balance.device]))
        report_start(cli, env, runs)
        for others in (0, 20000):
            holder = FileHolder(others) if others else None
            if holder and not holder.ready:
                print("  skipped with %d open files: the holder could not open them" % others)
                continue
            results = {name: [] for name, _ in contenders}
            for _ in range(runs):
                for name, argv in contenders:
                    fresh_line(balance.device)
                    results[name].append(run(argv, env))
            if holder:
                holder.__exit__()
            report_get(results, others)


def report_start(cli, env, runs):
    """What starting the program costs before it does any work, beside a program that does none."""
    starts = {"ardevo-cli --version": [cli, "--version"], "/bin/true": ["/bin/true"]}
    results = {name: [] for name in starts}
    for _ in range(runs):
        for name, argv in starts.items():
            results[name].append(run(argv, env))
    wall = {name: statistics.median(r.wall for r in rs) for name, rs in results.items()}
    print("  the start alone: ardevo-cli --version %s, /bin/true %s" % (
        ms(wall["ardevo-cli --version"]), ms(wall["/bin/true"])))


def report_get(results, others):
    # A run that failed ended early: only the runs that read the five lines are timed.
    good = {name: [r for r in rs if r.code == 0] for name, rs in results.items()}
    failed = {name: len(results[name]) - len(rs) for name, rs in good.items()}
    a, c, p = good["ardevo-cli"], good["minimal C"], good["pyserial"]
    if not (a and c and p):
        print("  %s other open files: a contender never succeeded: %r" % (others, failed))
        return
    same = all(r.out == a[0].out for r in a + c + p)
    wa, wc, wp = (statistics.median(r.wall for r in rs) for rs in (a, c, p))
    print("  %s other open files of the user: the same five lines: %s; failed runs left out: %s"
          % ("{:,}".format(others) if others else "no", "yes" if same else "NO",
             ", ".join("%s %d" % kv for kv in failed.items())))
    print("    ardevo-cli %s   minimal C %s   pyserial %s" % (ms(wa), ms(wc), ms(wp)))
    print("    against the minimal C program %.2f x (goal <= 2.00: %s)" % (
        wa / wc, verdict(wa <= 2 * wc)))
    goal = 1.2 if others else 1.0
    print("    against pyserial %.2f x (goal <= %.2f: %s)" % (wa / wp, goal, verdict(wa <= goal * wp)))


def ptys(count):
    """`count` pseudo-terminals that nobody holds, as ARDEVO_PORTS names them, and their masters."""
    masters, names = [], []
    for n in range(1, count + 1):
        master, slave = os.openpty()
        names.append("COM%d=%s" % (n, os.ttyname(slave)))
        os.close(slave)
        masters.append(master)
    return masters, names


def bench_startup_ports(b, runs, config_home):
    print("\n== Window start-up with 100 mapped ports against one (offscreen, median of %d)" % runs)
    window = find(b, "ardevo")
    preload = find(b, "ardevo-bench-first-frame", module=True)
    if window is None or preload is None:
        print("skipped: not built: ardevo or ardevo-bench-first-frame")
        return
    masters, names = ptys(100)
    env = base_env(config_home)
    env["LD_PRELOAD"] = preload
    results = {1: [], 100: []}
    for _ in range(runs):
        for count in (1, 100):
            results[count].append(run([window], dict(env, ARDEVO_PORTS=";".join(names[:count]))))
    for master in masters:
        os.close(master)
    one, hundred = (statistics.median(r.wall for r in results[n]) for n in (1, 100))
    print("  1 port %s   100 ports %s   ratio %.2f x (reported)   exit %s" % (
        ms(one), ms(hundred), hundred / one, sorted({r.code for r in results[1] + results[100]})))


def bench_list_ports(b, runs, config_home):
    print("\n== --list-ports with 100 mapped ports against one (median of %d)" % runs)
    cli = find(b, "ardevo-cli")
    if cli is None:
        print("skipped: not built: ardevo-cli")
        return
    masters, names = ptys(100)  # nobody holds the lines, as with adapters plugged in
    env = base_env(config_home)
    results = {1: [], 100: []}
    for _ in range(runs):
        for count in (1, 100):
            argv = [cli, "--list-ports"]
            results[count].append(run(argv, dict(env, ARDEVO_PORTS=";".join(names[:count]))))
    for master in masters:
        os.close(master)
    one, hundred = (statistics.median(r.wall for r in results[n]) for n in (1, 100))
    print("  1 port %s   100 ports %s   ratio %.2f x (goal <= 5.00: %s)   exit %s" % (
        ms(one), ms(hundred), hundred / one, verdict(hundred <= 5 * one),
        sorted({r.code for r in results[1] + results[100]})))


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
    parser.add_argument("--only", default="", help="these parts alone, comma-separated")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print("build folder: %s" % build)
    with tempfile.TemporaryDirectory() as home:
        parts = (
            ("startup", lambda: bench_startup(build, args.runs, home)),
            ("startup-x", lambda: bench_startup(build, args.runs, home, "xcb")),
            ("get", lambda: bench_cli_get(build, args.runs, home)),
            ("list-ports", lambda: bench_list_ports(build, args.runs, home)),
            ("startup-ports", lambda: bench_startup_ports(build, args.runs, home)),
            ("wait", lambda: None if args.skip_wait else bench_wait(build, home)),
            ("set", lambda: bench_set(build, max(1, min(3, args.runs)), home)),
        )
        wanted = set(filter(None, args.only.split(",")))
        unknown = wanted - {name for name, _ in parts}
        if unknown:
            parser.error("no such part: %s" % ", ".join(sorted(unknown)))
        for name, part in parts:
            if not wanted or name in wanted:
                part()


if __name__ == "__main__":
    main()
