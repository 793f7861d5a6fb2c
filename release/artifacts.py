# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""What each file of a release is, for every tool that needs to know.

The channels declare each file they make with its kind and, where it has
one, its platform (release/*/files); the release writes SHA256SUMS from
that list, and the build record's subjects carry the kind and platform as
annotations, so that the signed record is the release's manifest. This
reads them back: nothing here or in its callers tells a file's kind from
its name.

As a module: sums(FOLDER) reads SHA256SUMS; declared(LIST) reads the
channels' list; artifacts(RECORD, FOLDER) reads the record's subjects,
checked against FOLDER's SHA256SUMS.

As a command: python3 artifacts.py RECORD FOLDER [KIND [SYSTEM]] prints
the artifacts of that kind (and system), a line each: NAME KIND SYSTEM
PROCESSOR, tab-separated, - where it has none; it fails, naming the
difference, where the record and SHA256SUMS disagree.
"""
import json
import pathlib
import sys

# The annotations of a subject, in the order of the list's columns.
FIELDS = ("kind", "system", "processor")


class Disagreement(Exception):
    """The record, SHA256SUMS or the list do not say the same."""


def sums(folder):
    """SHA256SUMS of FOLDER: name -> SHA-256, in its order."""
    listed = {}
    for line in (pathlib.Path(folder) / "SHA256SUMS").read_text(encoding="utf-8").splitlines():
        digest, name = line.split(maxsplit=1)
        listed[name.lstrip("*")] = digest
    return listed


def declared(path):
    """The channels' list: name -> {kind, system, processor} (those it has)."""
    found = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        name, *values = line.split("\t")
        if len(values) != len(FIELDS):
            raise Disagreement(f"the list's line for {name} has not {len(FIELDS) + 1} columns")
        found[name] = {field: value for field, value in zip(FIELDS, values) if value != "-"}
    return found


def artifacts(record_file, folder):
    """The record's subjects as [{name, sha256, kind, system, processor}],
    each a file that FOLDER's SHA256SUMS lists with that digest, and every
    file it lists a subject."""
    with open(record_file, encoding="utf-8") as f:
        record = json.load(f)
    listed = sums(folder)
    found = []
    for subject in record.get("subject", []):
        name, digest = subject.get("name"), subject.get("digest", {}).get("sha256")
        annotations = subject.get("annotations", {})
        if "kind" not in annotations:
            raise Disagreement(f"the subject {name} has no kind")
        if name not in listed:
            raise Disagreement(f"a subject {name}, which SHA256SUMS does not list")
        if listed[name] != digest:
            raise Disagreement(f"the subject {name} has another digest than in SHA256SUMS")
        found.append({"name": name, "sha256": digest, **{k: annotations[k] for k in FIELDS if k in annotations}})
    missing = sorted(set(listed) - {a["name"] for a in found})
    if missing:
        raise Disagreement(f"no subject {missing[0]}, which SHA256SUMS lists")
    return found


def of(found, kind, system=None):
    """Those of FOUND of KIND (and SYSTEM)."""
    return [a for a in found if a["kind"] == kind and (system is None or a.get("system") == system)]


if __name__ == "__main__":
    record_file, folder, *which = sys.argv[1:]
    try:
        found = artifacts(record_file, folder)
    except Disagreement as problem:
        sys.exit(f"the build record is not that of this release: {problem}")
    for artifact in of(found, *which) if which else found:
        print("\t".join([artifact["name"]] + [artifact.get(field, "-") for field in FIELDS]))
