# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes the RPM package RPM without its signature header to OUT: the
lead, then the header and payload that the signatures sign. Two packages
made alike and signed apart are the same so; rpmsign --delsign leaves the
space the signature held, which varies with the signature's length.

Usage: python3 rpm-unsigned.py RPM OUT
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if data[:4] != b"\xed\xab\xee\xdb" or data[96:99] != b"\x8e\xad\xe8":
    sys.exit(f"{sys.argv[1]} is no RPM package")
count, size = struct.unpack(">II", data[104:112])
end = 96 + 16 + 16 * count + size
end += -end % 8
open(sys.argv[2], "wb").write(data[:96] + data[end:])
