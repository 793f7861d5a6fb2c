# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Reads a release's build record for scripts/verify-release.

Usage: python3 read-record.py RECORD WHAT [OTHER]
  suite      the codename of the Debian release it was built on
  base       the base address of its files, or nothing
  source     the source archive's name
  packages   the Debian packages it names, NAME[:ARCH]=VERSION a line each,
             as apt takes them
  same OTHER whether OTHER is the record of the same build, made with
             another key: the same but for the signing key and the
             digests of the signed RPM packages (exit 1 where not, with
             the difference)
"""
import difflib
import json
import re
import sys
import urllib.parse


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def unsigned(record):
    """The record without what the signing key decides."""
    record["subject"] = [s for s in record["subject"] if s.get("annotations", {}).get("kind") != "rpm"]
    record["predicate"]["buildDefinition"]["externalParameters"].pop("signingKey", None)
    return json.dumps(record, indent=1, sort_keys=True).splitlines()


record = load(sys.argv[1])
what = sys.argv[2]
definition = record["predicate"]["buildDefinition"]
if what == "suite":
    debian = next(d["uri"] for d in definition["resolvedDependencies"]
                  if d["uri"].startswith("pkg:generic/debian@"))
    print(re.search(r"codename=([a-z]+)", debian).group(1))
elif what == "base":
    print(definition["externalParameters"].get("url") or "")
elif what == "source":
    print(definition["externalParameters"]["source"]["name"])
elif what == "packages":
    for dependency in definition["resolvedDependencies"]:
        match = re.fullmatch(r"pkg:deb/debian/([^@]+)@([^?]+)\?arch=([a-z0-9]+)", dependency["uri"])
        if match:
            name, version, arch = match.groups()
            version = urllib.parse.unquote(version)
            print(f"{name}={version}" if arch == "all" else f"{name}:{arch}={version}")
elif what == "same":
    mine, other = unsigned(record), unsigned(load(sys.argv[3]))
    if mine != other:
        sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(mine, other, lineterm="", n=1))
        sys.exit(1)
else:
    sys.exit(f"read-record.py: no {what}")
