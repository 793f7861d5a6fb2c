# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Prints what the source archive ARCHIVE records in its header: the
commit (git archive's pax comment) and its time (every member's), as
"COMMIT TIME"; "- TIME" where it names no commit. Fails on a file that is
no tar.gz archive.

Usage: python3 archive-commit.py ARCHIVE
"""
import sys
import tarfile

with tarfile.open(sys.argv[1]) as t:
    print(t.pax_headers.get("comment", "-"), t.next().mtime)
