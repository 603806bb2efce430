#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2026 ZOLM. All rights reserved.
# No licence to copy, modify or distribute this software has been granted yet.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: headers
short_description: Bring the header lines of laboratory balances to a wanted state
version_added: "1.0.0"
description:
  - Programs the five header lines of the balances on the serial ports of a managed host with
    C(ardevo-cli batch apply), and changes only the balances whose header differs.
  - Each command-family balance is read first (the read is also the backup kept in the audit
    trail), compared byte for byte with the wanted lines, and written and verified only when
    they differ. A second run with the same wanted state reports C(changed=false) and sends
    no write to any balance.
  - A print-key balance cannot be read without a person at its Print key, so it is left
    alone unless C(print_key=write), which writes it on every run.
  - Every write goes to the host's audit trail with the C(reason), as any other write does.
  - When a balance fails, the others are still applied; the task then fails, returns every
    balance's result, and still reports C(changed=true) when any balance was written.
author:
  - ZOLM Ardevo developers
requirements:
  - ardevo-cli (the ardevo package) on the managed host
extends_documentation_fragment:
  - zolm.ardevo.balances
options:
  balances:
    description:
      - The balances of the host, each with its wanted header.
  reason:
    description:
      - Why the change is made; it goes into the audit entry of every write.
      - Where the host's policy requires a reason, a run without one changes nothing.
    type: str
  force:
    description: Send lines with characters outside printable ASCII (umlauts, say).
    type: bool
    default: false
  print_key:
    description:
      - What to do with print-key balances, which cannot be read to compare.
      - C(skip) leaves them alone; C(write) writes them on every run (each then counts as changed).
    type: str
    choices: [skip, write]
    default: skip
  run_id:
    description:
      - The id every audit entry of this run carries, so that C(ardevo-cli log --run-id) finds
        them together (one id for all hosts of a play, say C({{ lookup('pipe', 'uuidgen') }})).
      - Letters, digits and C(- . _ :), at most 128. By default each host's run gets a new UUID.
    type: str
attributes:
  check_mode:
    support: full
    description: Reads and compares every command-family balance and sends no write.
  diff_mode:
    support: full
    description: Shows the header of each changed balance before and after, one line per header line.
notes:
  - The balances of one host are served side by side, each on its own port.
  - Managed Windows hosts are not supported by this module; see the collection's README for
    C(ardevo-cli.exe batch apply --json) through C(ansible.windows.win_command).
seealso:
  - module: zolm.ardevo.headers_info
"""

EXAMPLES = r"""
- name: Every balance of the weighing room gets the department's header
  zolm.ardevo.headers:
    reason: "Department renamed (change 2291)"
    balances:
      - port: COM3
        model: MYD
        name: Waage Sued
        lines: ["ZOLM Analytik", "Raum 4.12", "Inv. 2231"]
      - port: COM4
        model: OLPN
        lines: ["ZOLM Analytik", "Raum 4.12", "Inv. 2232"]
      - port: COM7
        model: "317"
        baud: 4800
        lines: ["ZOLM Analytik", "Raum 4.14"]

- name: The print-key balances too, with someone at each one
  zolm.ardevo.headers:
    print_key: write
    reason: "Audit 2027"
    balances: "{{ ardevo_balances }}"

- name: See what would change (run the play with --check --diff)
  zolm.ardevo.headers:
    balances: "{{ ardevo_balances }}"
  check_mode: true
"""

RETURN = r"""
changed:
  description: Whether any balance was written (or, in check mode, would be).
  returned: always
  type: bool
run_id:
  description: The id the run's audit entries carry.
  returned: always
  type: str
  sample: 0b7c6f1e-3f7a-4c1d-9d55-2f4b8e0c6a11
balances:
  description: One result per entry of C(balances), in their order.
  returned: always
  type: list
  elements: dict
  contains:
    port:
      description: The COM name.
      type: str
      sample: COM3
    model:
      description: The model, as the catalogue spells it.
      type: str
      sample: MYD
    name:
      description: The entry's name.
      type: str
    ok:
      description: Whether the balance is in the wanted state (or was read and compared, in check mode).
      type: bool
    changed:
      description:
        - True when a write was needed (and, outside check mode, made); false when the balance
          already held the lines or was skipped.
        - Null when that is not known; a print-key balance in check mode, or one that could not be read.
      type: bool
    before:
      description: The five lines the balance held before, or null where they could not be read.
      type: list
      elements: str
      sample: ["ZOLM", "Raum 2.01", "", "", ""]
    after:
      description: The five lines wanted.
      type: list
      elements: str
      sample: ["ZOLM Analytik", "Raum 4.12", "Inv. 2231", "", ""]
    verified:
      description: Whether reading back after the write found the lines sent; null when nothing was written or it cannot be read.
      type: bool
    identity:
      description: What the balance's I4 answer carries (its serial number), or null.
      type: str
      sample: "1234567890"
    message:
      description: What went wrong, or null.
      type: str
      sample: No data received!
"""

from ansible.module_utils.basic import AnsibleModule

from ansible_collections.zolm.ardevo.plugins.module_utils.ardevo_cli import (
    balances_option,
    finish,
    run_batch,
)

MAX_LINES = 5


def argument_spec():
    return dict(
        balances=balances_option(),
        reason=dict(type="str"),
        force=dict(type="bool", default=False),
        print_key=dict(type="str", choices=["skip", "write"], default="skip"),
        run_id=dict(type="str"),
        cli=dict(type="path"),
    )


def header_text(lines):
    return "".join(line + "\n" for line in lines or [])


def result_of(row):
    return dict(
        port=row.get("port"),
        model=row.get("model"),
        name=row.get("name"),
        ok=bool(row.get("ok")),
        changed=row.get("changed"),
        before=row.get("before"),
        after=row.get("lines"),
        verified=row.get("verified"),
        identity=row.get("identity"),
        message=row.get("message"),
    )


def diff_of(result):
    label = "%s (%s)" % (result["port"], result["model"])
    return dict(
        before_header=label,
        after_header=label,
        before=header_text(result["before"]),
        after=header_text(result["after"]),
    )


def main():
    module = AnsibleModule(argument_spec=argument_spec(), supports_check_mode=True)
    p = module.params
    for b in p["balances"]:
        if len(b["lines"]) > MAX_LINES:
            module.fail_json(msg="%s: a header has at most %d lines, not %d" % (b["port"], MAX_LINES, len(b["lines"])))
    extra = ["--print-key", p["print_key"]]
    if module.check_mode:
        extra.append("--check")
    if p["force"]:
        extra.append("--force")
    if p["run_id"] is not None:
        extra += ["--run-id", p["run_id"]]
    if p["reason"] is not None:
        extra += ["--reason", p["reason"]]
    rows = run_batch(module, "apply", p["balances"], extra, with_lines=True)
    results = [result_of(row) for row in rows]
    # A print-key balance that check mode cannot compare would be written: it is written on
    # every run that asks for it.
    unknown = module.check_mode and any(r["ok"] and r["changed"] is None for r in results)
    changed = unknown or any(r["changed"] is True for r in results)
    out = dict(changed=changed, run_id=rows[0].get("run_id") if rows else None, balances=results)
    if module._diff:
        out["diff"] = [diff_of(r) for r in results if r["changed"] is True]
    finish(module, rows, out, "balances failed")


if __name__ == "__main__":
    main()
