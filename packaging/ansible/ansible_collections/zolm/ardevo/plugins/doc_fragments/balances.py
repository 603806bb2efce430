# -*- coding: utf-8 -*-
# Copyright (C) 2026 ZOLM. All rights reserved.
# No licence to copy, modify or distribute this software has been granted yet.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    """The options both modules take: one list of balances serves both, so it is described
    once. A module gives `balances` its own description; the entries' suboptions come from
    here whole, since a fragment's suboptions cannot be extended one by one."""

    DOCUMENTATION = r"""
options:
  balances:
    type: list
    elements: dict
    required: true
    suboptions:
      port:
        description: The COM name of the balance's port, C(COM1) to C(COM100).
        type: str
        required: true
      model:
        description: The balance's model as ardevo's catalogue names it (C(ardevo-cli --list-models)).
        type: str
        required: true
      lines:
        description:
          - Up to five header lines, in order; missing ones are empty.
          - Lines travel as Windows-1252; a character outside printable ASCII needs C(force)
            of M(zolm.ardevo.headers).
          - M(zolm.ardevo.headers_info) ignores them, so that one list serves both modules.
        type: list
        elements: str
        default: []
      name:
        description: A name for the report (the balance's place, say); it is not sent.
        type: str
        default: ""
      baud:
        description: The line speed, when it is not the model's default.
        type: int
      databits:
        description: The data bits, when not the model's default.
        type: int
        choices: [5, 6, 7, 8]
      parity:
        description: The parity, when not the model's default.
        type: str
        choices: [none, odd, even, mark, space]
      stopbits:
        description: The stop bits, when not the model's default.
        type: str
        choices: ["1", "1.5", "2"]
      handshake:
        description: The handshake, when not the model's default.
        type: str
        choices: ["off", hardware, software]
  cli:
    description: The path of C(ardevo-cli) on the managed host; by default it is found on the PATH.
    type: path
"""
