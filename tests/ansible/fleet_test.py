#!/usr/bin/env python3
"""The zolm.ardevo collection against three lab PCs on this machine.

Each lab PC is an sshd of its own (own configuration, host key and port on 127.0.0.x) for a
user of its own with a home folder, and has two command-family virtual balances and one
print-key balance on its COM names. ansible-playbook runs the collection's modules over SSH
and the balances' own logs show what crossed the wire.

Runs as root inside a mount namespace of its own (tests/ansible/run starts it so): /etc and
/run get an overlay there, so the users, their groups and sshd's privilege-separation folder
exist only for this test; the users are removed again all the same, also when a case fails.

Usage: fleet_test.py CLI SIM COLLECTIONS_PATH
"""

import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77

# The balances of every lab PC: (COM number, model, what it holds at the start).
BALANCES = [(1, "MYD", ["Old 1"]), (2, "SYD", ["Old 2", "Room 1"]), (3, "317", ["Old 3"])]
COMMAND_FAMILY = [1, 2]
PRINT_KEY = 3

# A line the program asked a balance to program: "I31 n "text"" for the command family; the
# print-key family reports each record it took.
WRITE = re.compile(r'program -> balance: "I31 [1-5] "|\] line [1-5] programmed')


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def free_port(address):
    with socket.socket() as s:
        s.bind((address, 0))
        return s.getsockname()[1]


def wait_for_port(address, port, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with socket.create_connection((address, port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise Failure("sshd on %s:%d did not start" % (address, port))


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


class Balance:
    """One ardevo-balance-sim, run as the lab PC's user so that its pseudo-terminal is theirs."""

    def __init__(self, sim, user, folder, com, model, lines):
        self.com, self.model = com, model
        self.log_path = os.path.join(folder, "sim%d.log" % com)
        self.store = os.path.join(folder, "sim%d.txt" % com)
        args = [sim, "--model", model, "--com", str(com), "--verbose", "--store", self.store]
        for line in lines:
            args += ["--header", line]
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, user=user, group=user, cwd=folder
        )
        self.device = None
        for line in self.process.stdout:
            if line.startswith(b"ARDEVO_PORTS="):
                self.device = line.decode().strip().split("=", 2)[2]
                break
        check(self.device, "the virtual balance COM%d did not start" % com)

    def writes(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if WRITE.search(line))

    def held(self):
        """The header it holds, as its store keeps it (the store is written on every change)."""
        try:
            with open(self.store, encoding="utf-8") as f:
                return f.read().split("\n")[:5]
        except FileNotFoundError:
            return None

    def silence(self):
        self.process.send_signal(signal.SIGSTOP)

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.stdin.close()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class LabPc:
    """An sshd on 127.0.0.N for one user, with that user's balances."""

    def __init__(self, number, root, suffix, public_key):
        self.name = "lab%d" % number
        self.address = "127.0.0.%d" % (number + 1)
        self.user = "ardevo%s%d" % (suffix, number)
        self.folder = os.path.join(root, self.name)
        self.home = os.path.join(self.folder, "home")
        self.balances = {}
        self.sshd = None
        os.makedirs(self.folder)
        os.chmod(self.folder, 0o755)
        # "*": no password at all, but not a locked account, which sshd would turn away.
        run(["useradd", "--home-dir", self.home, "--create-home", "--shell", "/bin/sh", "--user-group",
             "--password", "*", self.user])
        ssh = os.path.join(self.home, ".ssh")
        os.makedirs(ssh, mode=0o700)
        with open(os.path.join(ssh, "authorized_keys"), "w") as f:
            f.write(public_key)
        run(["chown", "-R", "%s:%s" % (self.user, self.user), ssh])
        os.chmod(os.path.join(ssh, "authorized_keys"), 0o600)

    def start_sshd(self):
        self.port = free_port(self.address)
        key = os.path.join(self.folder, "host_ed25519")
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key])
        config = os.path.join(self.folder, "sshd_config")
        with open(config, "w") as f:
            f.write(
                "Port %d\nListenAddress %s\nHostKey %s\nPidFile %s/sshd.pid\n"
                "AuthorizedKeysFile .ssh/authorized_keys\nPasswordAuthentication no\n"
                "KbdInteractiveAuthentication no\nUsePAM no\nAllowUsers %s\n"
                "Subsystem sftp internal-sftp\n" % (self.port, self.address, key, self.folder, self.user)
            )
        self.sshd_log = open(os.path.join(self.folder, "sshd.log"), "wb")
        self.sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config], stderr=self.sshd_log)
        wait_for_port(self.address, self.port)

    def start_balances(self, sim):
        # The balances keep their headers where their user may write.
        stores = os.path.join(self.folder, "balances")
        os.makedirs(stores)
        run(["chown", "%s:%s" % (self.user, self.user), stores])
        for com, model, lines in BALANCES:
            self.balances[com] = Balance(sim, self.user, stores, com, model, lines)
        conf = os.path.join(self.home, ".config", "ZOLM")
        os.makedirs(conf)
        with open(os.path.join(conf, "ardevo.conf"), "w") as f:
            f.write("[Ports]\n")
            for com, b in sorted(self.balances.items()):
                f.write("COM%d=%s\n" % (com, b.device))
        run(["chown", "-R", "%s:%s" % (self.user, self.user), os.path.join(self.home, ".config")])

    def trail(self):
        path = os.path.join(self.home, ".local", "state", "ardevo", "header-log.jsonl")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def stop(self):
        for b in self.balances.values():
            b.stop()
        if self.sshd:
            self.sshd.terminate()
            self.sshd.wait()
            self.sshd_log.close()
        subprocess.run(["userdel", "--force", "--remove", self.user], stderr=subprocess.DEVNULL)


class Fleet:
    def __init__(self, cli, sim, collections):
        self.root = tempfile.mkdtemp(prefix="ardevo-fleet-")
        os.chmod(self.root, 0o755)
        self.collections = collections
        self.pcs = []
        # The programs where the users can reach them, whatever the build folder's modes.
        bin_dir = os.path.join(self.root, "bin")
        os.makedirs(bin_dir)
        self.cli = shutil.copy(cli, bin_dir)
        self.sim = shutil.copy(sim, bin_dir)
        os.chmod(bin_dir, 0o755)
        self.key = os.path.join(self.root, "id_ed25519")
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.key])
        with open(self.key + ".pub") as f:
            public_key = f.read()
        suffix = "%05d" % (os.getpid() % 100000)
        for n in (1, 2, 3):
            pc = LabPc(n, self.root, suffix, public_key)
            self.pcs.append(pc)
            pc.start_sshd()
            pc.start_balances(self.sim)
        self.unreachable_port = free_port("127.0.0.5")

    def stop(self):
        for pc in self.pcs:
            pc.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def inventory(self, wanted, with_unreachable=False, print_key="skip"):
        """wanted(pc) gives the lines of each of its balances, by COM number."""
        hosts = {}
        for pc in self.pcs:
            lines = wanted(pc)
            hosts[pc.name] = dict(
                ansible_host=pc.address,
                ansible_port=pc.port,
                ansible_user=pc.user,
                ansible_ssh_private_key_file=self.key,
                ansible_python_interpreter="/usr/bin/python3",
                ardevo_cli=self.cli,
                ardevo_print_key=print_key,
                ardevo_balances=[
                    dict(port="COM%d" % com, model=b.model, name="%s balance %d" % (pc.name, com), lines=lines[com])
                    for com, b in sorted(pc.balances.items())
                ],
            )
        if with_unreachable:
            hosts["lab4"] = dict(
                ansible_host="127.0.0.5",
                ansible_port=self.unreachable_port,
                ansible_user="nobody",
                ansible_ssh_private_key_file=self.key,
                ardevo_cli=self.cli,
                ardevo_print_key=print_key,
                ardevo_balances=[dict(port="COM1", model="MYD", lines=["x"])],
            )
        path = os.path.join(self.root, "inventory.json")
        with open(path, "w") as f:
            json.dump(dict(lab=dict(hosts=hosts)), f)
        return path

    def play(self, inventory, *options, callback="minimal", playbook="headers.yml"):
        env = dict(os.environ)
        env.update(
            ANSIBLE_CONFIG=os.path.join(HERE, "ansible.cfg"),
            ANSIBLE_COLLECTIONS_PATH=self.collections,
            ANSIBLE_STDOUT_CALLBACK=callback,
            ANSIBLE_LOCAL_TEMP=os.path.join(self.root, "ansible-local"),
            ANSIBLE_SSH_CONTROL_PATH_DIR=os.path.join(self.root, "cp"),
            ANSIBLE_NOCOLOR="1",
            HOME=self.root,
        )
        args = ["ansible-playbook", "-i", inventory, os.path.join(HERE, playbook)]
        args += ["-e", json.dumps(dict(ardevo_reason=REASON))] + list(options)
        done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if callback == "minimal":
            return done.returncode, host_results(done.stdout), done.stderr
        return done.returncode, done.stdout, done.stderr

    def writes(self):
        return {(pc.name, com): b.writes() for pc in self.pcs for com, b in pc.balances.items()}


REASON = "Department renamed: change 2291"


def padded(lines):
    return list(lines) + [""] * (5 - len(lines))


def first_wanted(pc):
    # Quotes, a comma and a semicolon: the manifest the module makes must carry them as they are.
    return {com: ["ZOLM Analytik", '%s bench %d, "north"; 2' % (pc.name, com)] for com, _, _ in BALANCES}


def second_wanted(pc):
    return {com: ["ZOLM Analytics", '%s bench %d, "north"; 2' % (pc.name, com)] for com, _, _ in BALANCES}


MINIMAL = re.compile(r"^(\S+) \| (SUCCESS|CHANGED|FAILED!|UNREACHABLE!) => ", re.M)


def host_results(out):
    """The result of the play's one task on each host, from the minimal callback's
    "host | STATUS => {json}"."""
    results = {}
    for m in MINIMAL.finditer(out):
        result, _ = json.JSONDecoder().raw_decode(out, m.end())
        result["status"] = m.group(2)
        results[m.group(1)] = result
    if not results:
        raise Failure("ansible-playbook reported no host:\n%s" % out)
    return results


def first_run_changes_every_command_family_balance(fleet):
    rc, hosts, err = fleet.play(fleet.inventory(first_wanted))
    check(rc == 0, "first run failed: %s %s" % (hosts, err))
    for pc in fleet.pcs:
        result = hosts[pc.name]
        check(result["status"] == "CHANGED" and result["changed"] is True, "%s: %s" % (pc.name, result))
        by_port = {b["port"]: b for b in result["balances"]}
        for com in COMMAND_FAMILY:
            b = by_port["COM%d" % com]
            check(b["changed"] is True and b["verified"] is True, "%s COM%d: %s" % (pc.name, com, b))
            check(b["after"] == padded(first_wanted(pc)[com]), "%s COM%d after: %s" % (pc.name, com, b))
            check(b["identity"] == "1234567890", "%s COM%d identity: %s" % (pc.name, com, b))
            held = pc.balances[com].held()
            check(held == padded(first_wanted(pc)[com]), "%s COM%d holds %s" % (pc.name, com, held))
        check(by_port["COM1"]["before"] == padded(["Old 1"]), "%s COM1 before: %s" % (pc.name, by_port["COM1"]))
        ids = set(e.get("run_id") for e in pc.trail())
        check(ids == {result["run_id"]}, "%s: the run's id %s, the trail's %s" % (pc.name, result["run_id"], ids))
        skipped = by_port["COM%d" % PRINT_KEY]
        check(skipped["changed"] is False and skipped["before"] is None, "%s print-key: %s" % (pc.name, skipped))
        check(pc.balances[PRINT_KEY].writes() == 0, "%s: the print-key balance got a write" % pc.name)


def second_run_changes_nothing_and_sends_no_write(fleet):
    before = fleet.writes()
    rc, hosts, err = fleet.play(fleet.inventory(first_wanted))
    check(rc == 0, "second run failed: %s %s" % (hosts, err))
    for pc in fleet.pcs:
        result = hosts[pc.name]
        check(result["status"] == "SUCCESS" and result["changed"] is False, "%s: %s" % (pc.name, result))
        check(all(b["changed"] is False for b in result["balances"]), "%s: a balance changed" % pc.name)
    check(fleet.writes() == before, "a write went out on the second run: %s -> %s" % (before, fleet.writes()))


def info_reads_also_in_check_mode(fleet):
    before = fleet.writes()
    rc, hosts, err = fleet.play(fleet.inventory(first_wanted), "--check", playbook="info.yml")
    check(rc == 0, "info run failed: %s %s" % (hosts, err))
    for pc in fleet.pcs:
        result = hosts[pc.name]
        check(result["status"] == "SUCCESS" and result["changed"] is False, "%s: %s" % (pc.name, result))
        read = [(b["port"], b["ok"], b["lines"], b["identity"]) for b in result["balances"]]
        wanted = [("COM%d" % c, True, padded(first_wanted(pc)[c]), "1234567890") for c in COMMAND_FAMILY]
        check(read == wanted, "%s read %s" % (pc.name, read))
    check(fleet.writes() == before, "reading wrote: %s -> %s" % (before, fleet.writes()))


def check_diff_reports_changes_and_sends_nothing(fleet):
    before = fleet.writes()
    rc, out, err = fleet.play(fleet.inventory(second_wanted), "--check", "--diff", callback="default")
    check(rc == 0, "check run failed:\n%s\n%s" % (out, err))
    for pc in fleet.pcs:
        check(re.search(r"%s\s*: ok=\d+\s+changed=1\s" % pc.name, out), "%s: recap without a change:\n%s" % (pc.name, out))
        for com in COMMAND_FAMILY:
            # Text for a person: one line per header line, the old one out, the new one in.
            check("-ZOLM Analytik\n" in out and "+ZOLM Analytics\n" in out, "no line diff:\n%s" % out)
            check("COM%d (%s)" % (com, pc.balances[com].model) in out, "no diff for COM%d:\n%s" % (com, out))
            check(pc.balances[com].held() == padded(first_wanted(pc)[com]), "%s COM%d was written" % (pc.name, com))
    check(fleet.writes() == before, "a write went out under --check: %s -> %s" % (before, fleet.writes()))


def silent_balance_and_unreachable_host(fleet):
    silent = fleet.pcs[1].balances[2]
    silent.silence()
    rc, hosts, err = fleet.play(fleet.inventory(second_wanted, with_unreachable=True, print_key="write"))
    check(rc != 0, "a failed host and an unreachable one, and the play succeeded")
    check(hosts["lab4"]["status"] == "UNREACHABLE!", "lab4: %s" % hosts["lab4"])
    for pc in fleet.pcs:
        result = hosts[pc.name]
        by_port = {b["port"]: b for b in result["balances"]}
        check(result["changed"] is True, "%s: the changes are hidden: %s" % (pc.name, result.get("msg")))
        for com, b in pc.balances.items():
            if b is silent:
                continue
            check(by_port["COM%d" % com]["ok"] is True, "%s COM%d: %s" % (pc.name, com, by_port["COM%d" % com]))
            check(b.held() == padded(second_wanted(pc)[com]), "%s COM%d not applied: %s" % (pc.name, com, b.held()))
    failed = hosts["lab2"]
    check(failed["status"] == "FAILED!", "lab2 did not fail: %s" % failed)
    check("COM2" in failed["msg"], "lab2's message: %s" % failed["msg"])
    check(failed["balances"][1]["ok"] is False and failed["balances"][1]["message"], "lab2 COM2: %s" % failed)
    for good in ("lab1", "lab3"):
        check(hosts[good]["status"] == "CHANGED", "%s: %s" % (good, hosts[good]))


def trail_holds_the_writes_with_the_reason(fleet):
    for pc in fleet.pcs:
        entries = [e for e in pc.trail() if e.get("event", "write-done") != "write-begun"]
        ports = sorted(e["port"] for e in entries)
        # First run: COM1, COM2; the last: COM1, COM3 and, but on lab2 where it is silent, COM2.
        expected = ["COM1", "COM1", "COM2", "COM3"] + ([] if pc.name == "lab2" else ["COM2"])
        check(ports == sorted(expected), "%s trail: %s" % (pc.name, ports))
        check(all(e["program"] == "ardevo-cli" for e in entries), "%s: %s" % (pc.name, entries))
        check(all(e.get("reason") == REASON for e in entries), "%s: an entry without the reason" % pc.name)


CASES = [
    first_run_changes_every_command_family_balance,
    second_run_changes_nothing_and_sends_no_write,
    info_reads_also_in_check_mode,
    check_diff_reports_changes_and_sends_nothing,
    silent_balance_and_unreachable_host,
    trail_holds_the_writes_with_the_reason,
]


def overlay(target, root):
    """Gives `target` an overlay for this namespace: changes stay in `root`."""
    upper, work = os.path.join(root, "upper"), os.path.join(root, "work")
    os.makedirs(upper)
    os.makedirs(work)
    run(["mount", "-t", "overlay", "overlay", "-o", "lowerdir=%s,upperdir=%s,workdir=%s" % (target, upper, work), target])


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, sim, collections = sys.argv[1:]
    layers = tempfile.mkdtemp(prefix="ardevo-fleet-layers-")
    fleet = None
    failures = 0

    def interrupted(signum, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, interrupted)
    try:
        try:
            overlay("/etc", os.path.join(layers, "etc"))
            overlay("/run", os.path.join(layers, "run"))
        except subprocess.CalledProcessError as e:
            print("SKIP: no overlay for /etc and /run here: %s" % e.stderr.strip())
            return SKIP
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        fleet = Fleet(cli, sim, collections)
        for case in CASES:
            started = time.monotonic()
            try:
                case(fleet)
                print("PASS   %s (%.1f s)" % (case.__name__, time.monotonic() - started))
            except Failure as e:
                failures += 1
                print("FAIL!  %s: %s" % (case.__name__, e))
            except (KeyError, IndexError, TypeError) as e:
                failures += 1
                print("FAIL!  %s: the results lack %r" % (case.__name__, e))
    finally:
        if fleet:
            fleet.stop()
        subprocess.run(["umount", "/run"], stderr=subprocess.DEVNULL)
        subprocess.run(["umount", "/etc"], stderr=subprocess.DEVNULL)
        shutil.rmtree(layers, ignore_errors=True)
    print("%d of %d cases passed" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
