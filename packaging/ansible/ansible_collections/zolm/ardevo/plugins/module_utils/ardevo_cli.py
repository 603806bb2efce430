# -*- coding: utf-8 -*-
# Copyright (C) 2026 ZOLM. All rights reserved.
# No licence to copy, modify or distribute this software has been granted yet.
"""What the zolm.ardevo modules share: the balances as a manifest for ardevo-cli, and one run
of ardevo-cli with its JSON report read back."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

# The line settings a balance entry may carry, as ardevo-cli's manifest names its columns.
LINE_SETTINGS = ("baud", "databits", "parity", "stopbits", "handshake")

# The suboptions of one entry of `balances`, shared by both modules' argument specs (and
# described once, in doc_fragments/balances.py). headers_info takes `lines` and ignores them,
# so that one list serves both modules.
BALANCE_OPTIONS = dict(
    port=dict(type="str", required=True),
    model=dict(type="str", required=True),
    name=dict(type="str", default=""),
    lines=dict(type="list", elements="str", default=[]),
    baud=dict(type="int"),
    databits=dict(type="int", choices=[5, 6, 7, 8]),
    parity=dict(type="str", choices=["none", "odd", "even", "mark", "space"]),
    stopbits=dict(type="str", choices=["1", "1.5", "2"]),
    handshake=dict(type="str", choices=["off", "hardware", "software"]),
)

# ardevo-cli's exit statuses that still come with a whole report: all done, some failed.
STATUS_OK = 0
STATUS_ROW_FAILED = 7


def _cell(value):
    """One CSV field, always quoted, so that commas, semicolons, quotes and line breaks in a
    header line travel as they are."""
    text = "" if value is None else str(value)
    return '"' + text.replace('"', '""') + '"'


def manifest(balances, with_lines):
    """The CSV manifest that lists `balances`, in their order."""
    columns = ["port", "model", "name"]
    if with_lines:
        columns += ["line%d" % n for n in range(1, 6)]
    columns += list(LINE_SETTINGS)
    rows = [",".join(columns)]
    for b in balances:
        cells = [b["port"], b["model"], b.get("name") or ""]
        if with_lines:
            lines = list(b.get("lines") or [])
            cells += lines + [""] * (5 - len(lines))
        cells += [b.get(key) for key in LINE_SETTINGS]
        rows.append(",".join(_cell(c) for c in cells))
    return "\r\n".join(rows) + "\r\n"


def find_cli(module):
    return module.params.get("cli") or module.get_bin_path("ardevo-cli", required=True)


def run_batch(module, verb, balances, extra_args, with_lines):
    """Runs `ardevo-cli batch VERB - --json` with the manifest on standard input and returns
    its rows; fails the task when ardevo-cli gives no report (a manifest fault, a crash).
    A host without balances has nothing to run."""
    if not balances:
        return []
    args = [find_cli(module), "batch", verb, "-", "--json", "--quiet", "--lang", "en"]
    args += extra_args
    rc, out, err = module.run_command(
        args, data=manifest(balances, with_lines), binary_data=True, environ_update={"LC_ALL": "C.UTF-8"}
    )
    if rc not in (STATUS_OK, STATUS_ROW_FAILED):
        module.fail_json(msg="ardevo-cli refused the balances: %s" % err.strip(), rc=rc, stderr=err, cmd=args)
    try:
        rows = json.loads(out)
    except ValueError:
        module.fail_json(msg="ardevo-cli gave no JSON report", rc=rc, stdout=out, stderr=err, cmd=args)
    if not isinstance(rows, list) or len(rows) != len(balances):
        module.fail_json(msg="ardevo-cli's report does not list every balance", rc=rc, stdout=out, cmd=args)
    return rows


def balances_option():
    """The `balances` option of both modules' argument specs."""
    return dict(type="list", elements="dict", required=True, options=dict(BALANCE_OPTIONS))


def finish(module, rows, out, failure):
    """Ends the task with `out`; failed when any row failed, naming their ports after
    `failure`, with every result still returned."""
    failed = [r["port"] for r in rows if not r.get("ok")]
    if failed:
        module.fail_json(msg="%s: %s" % (failure, ", ".join(failed)), **out)
    module.exit_json(**out)
