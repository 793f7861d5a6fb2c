# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Checks a release's build record against the release in DIR (its
SHA256SUMS) and its COMMIT (and the key's FINGERPRINT, where one is
given): every file of SHA256SUMS a subject with its digest and kind, one
of them the source archive the record names. Prints what is wrong and
exits 1.

Usage: python3 check-record.py RECORD DIR COMMIT [FINGERPRINT]
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from artifacts import Disagreement, artifacts, of  # noqa: E402

record_file, folder, commit = sys.argv[1:4]
fingerprint = sys.argv[4] if len(sys.argv) > 4 else ""
with open(record_file, encoding="utf-8") as f:
    record = json.load(f)
problems = []
if record.get("_type") != "https://in-toto.io/Statement/v1":
    problems.append("it is no in-toto Statement v1")
if record.get("predicateType") != "https://slsa.dev/provenance/v1":
    problems.append("its predicate is no SLSA provenance v1")
found = []
try:
    found = artifacts(record_file, folder)
except Disagreement as problem:
    problems.append(str(problem))
definition = record.get("predicate", {}).get("buildDefinition", {})
external = definition.get("externalParameters", {})
if external.get("commit") != commit:
    problems.append(f"its commit is {external.get('commit')}, not {commit}")
source = external.get("source", {})
if found and [(a["name"], a["sha256"]) for a in of(found, "source")] != \
        [(source.get("name"), source.get("digest", {}).get("sha256"))]:
    problems.append("its source archive is not the one subject of kind source, with its digest")
if fingerprint and external.get("signingKey") != fingerprint:
    problems.append(f"its signing key is {external.get('signingKey')}, not {fingerprint}")
packages = [d for d in definition.get("resolvedDependencies", []) if d["uri"].startswith("pkg:deb/")]
if not packages:
    problems.append("it names no Debian package the build read")
for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print(f"{len(found)} subjects, the files of SHA256SUMS with their digests and kinds; commit {commit}; "
      f"{len(packages)} Debian packages")
