# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Checks a release's build record against its SHA256SUMS and commit (and
the key's FINGERPRINT, where one is given); prints what is wrong and exits 1.

Usage: python3 check-record.py RECORD SHA256SUMS COMMIT [FINGERPRINT]
"""
import json
import sys

record_file, sums_file, commit = sys.argv[1:4]
fingerprint = sys.argv[4] if len(sys.argv) > 4 else ""
record = json.load(open(record_file))
problems = []
if record.get("_type") != "https://in-toto.io/Statement/v1":
    problems.append("it is no in-toto Statement v1")
if record.get("predicateType") != "https://slsa.dev/provenance/v1":
    problems.append("its predicate is no SLSA provenance v1")
sums = {}
for line in open(sums_file).read().splitlines():
    digest, name = line.split(maxsplit=1)
    sums[name.lstrip("*")] = digest
subjects = {s["name"]: s["digest"]["sha256"] for s in record.get("subject", [])}
for name in sorted(set(sums) - set(subjects)):
    problems.append(f"no subject {name}, which SHA256SUMS lists")
for name in sorted(set(subjects) - set(sums)):
    problems.append(f"a subject {name}, which SHA256SUMS does not list")
for name in sorted(set(sums) & set(subjects)):
    if sums[name] != subjects[name]:
        problems.append(f"the subject {name} has another digest than in SHA256SUMS")
definition = record.get("predicate", {}).get("buildDefinition", {})
external = definition.get("externalParameters", {})
if external.get("commit") != commit:
    problems.append(f"its commit is {external.get('commit')}, not {commit}")
source = external.get("source", {})
if sums.get(source.get("name")) != source.get("digest", {}).get("sha256"):
    problems.append("its source archive's digest is not the one in SHA256SUMS")
if fingerprint and external.get("signingKey") != fingerprint:
    problems.append(f"its signing key is {external.get('signingKey')}, not {fingerprint}")
packages = [d for d in definition.get("resolvedDependencies", []) if d["uri"].startswith("pkg:deb/")]
if not packages:
    problems.append("it names no Debian package the build read")
for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print(f"{len(subjects)} subjects, the digests of SHA256SUMS; commit {commit}; {len(packages)} Debian packages")
