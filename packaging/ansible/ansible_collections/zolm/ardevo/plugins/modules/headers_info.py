#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2026 ZOLM. All rights reserved.
# No licence to copy, modify or distribute this software has been granted yet.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: headers_info
short_description: Read the header lines of laboratory balances
version_added: "1.0.0"
description:
  - Reads the five header lines of the balances on the serial ports of a managed host with
    C(ardevo-cli batch get), side by side. It never changes anything and runs in check mode too.
  - A print-key balance sends its header only when its Print key is pressed; someone must be
    at it, or its entry fails with no data.
author:
  - ZOLM Ardevo developers
requirements:
  - ardevo-cli (the ardevo package) on the managed host
extends_documentation_fragment:
  - zolm.ardevo.balances
options:
  balances:
    description: The balances to read.
attributes:
  check_mode:
    support: full
    description: Reads as in a normal run; nothing is ever written.
  diff_mode:
    support: none
notes:
  - The task fails when any balance could not be read, and still returns every result.
seealso:
  - module: zolm.ardevo.headers
"""

EXAMPLES = r"""
- name: What the balances hold now
  zolm.ardevo.headers_info:
    balances:
      - port: COM3
        model: MYD
      - port: COM4
        model: OLPN
  register: held

- name: Their serial numbers
  ansible.builtin.debug:
    msg: "{{ held.balances | map(attribute='identity') | list }}"
"""

RETURN = r"""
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
      description: Whether the header was read.
      type: bool
    lines:
      description: The five lines read, or null when the balance could not be read.
      type: list
      elements: str
      sample: ["ZOLM Analytik", "Raum 4.12", "", "", ""]
    identity:
      description: What the balance's I4 answer carries (its serial number), or null.
      type: str
      sample: "1234567890"
    message:
      description: What went wrong, or null.
      type: str
"""

from ansible.module_utils.basic import AnsibleModule

from ansible_collections.zolm.ardevo.plugins.module_utils.ardevo_cli import (
    balances_option,
    finish,
    run_batch,
)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            balances=balances_option(),
            cli=dict(type="path"),
        ),
        supports_check_mode=True,
    )
    rows = run_batch(module, "get", module.params["balances"], [], with_lines=False)
    keys = ("port", "model", "name", "ok", "lines", "identity", "message")
    out = dict(changed=False, balances=[dict((k, row.get(k)) for k in keys) for row in rows])
    finish(module, rows, out, "balances not read")


if __name__ == "__main__":
    main()
