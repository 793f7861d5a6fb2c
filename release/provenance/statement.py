# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes the release's build record to standard output: an in-toto
Statement v1 whose subjects are the files of SHA256SUMS, with a SLSA
provenance v1 predicate. Its resolved dependencies are the Debian system
and the installed version of every package that shapes the release's bytes
(ROOTS, the packages named so in scripts/packages.tsv and the compilers of
targets.tsv) and of every package they depend on, as package URLs. Nothing
in it differs between two honest releases of one commit.

Usage: python3 statement.py DIR COMMIT SOURCE_DATE_EPOCH FINGERPRINT BASE ROOT...
(FINGERPRINT and BASE may be empty)
"""
import json
import pathlib
import re
import subprocess
import sys

PROJECT = "https://example.org/qor"


def installed():
    """Every installed package: name -> (version, architecture, dependencies)."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f", "${db:Status-Abbrev}\t${Package}\t${Version}\t${Architecture}\t${Pre-Depends}, ${Depends}\n"],
        check=True, capture_output=True, text=True).stdout
    packages = {}
    for line in out.splitlines():
        status, name, version, arch, depends = line.split("\t")
        if status.startswith("ii"):
            packages[name] = (version, arch, depends)
    return packages


def closure(packages, roots):
    """The roots and every installed package they depend on, an alternative
    counting by its first installed choice."""
    seen, todo = set(), [r for r in roots if r in packages]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for group in packages[name][2].split(","):
            for choice in group.split("|"):
                dep = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", choice).strip().split(":")[0]
                if dep in packages:
                    todo.append(dep)
                    break
    return sorted(seen)


def main():
    folder, commit, epoch, fingerprint, base = sys.argv[1:6]
    roots = sys.argv[6:]
    subjects = []
    for line in (pathlib.Path(folder) / "SHA256SUMS").read_text().splitlines():
        digest, name = line.split(maxsplit=1)
        subjects.append({"name": name.lstrip("*"), "digest": {"sha256": digest}})
    source = next(s for s in subjects if re.fullmatch(r"qor-[0-9.]+\.tar\.gz", s["name"]))
    release = pathlib.Path("/etc/os-release").read_text()
    fields = dict(re.findall(r'^(\w+)="?([^"\n]*)"?$', release, re.M))
    packages = installed()
    dependencies = [{"uri": f"git+{PROJECT}.git@{commit}", "digest": {"gitCommit": commit}},
                    {"uri": f"pkg:generic/debian@{fields['VERSION_ID']}?codename={fields['VERSION_CODENAME']}",
                     "name": "debian"}]
    for name in closure(packages, roots):
        version, arch, _ = packages[name]
        dependencies.append({"uri": f"pkg:deb/debian/{name}@{version}?arch={arch}", "name": name})
    statement = {
        "_type": "https://in-toto.io/Statement/v1",
        "subject": subjects,
        "predicateType": "https://slsa.dev/provenance/v1",
        "predicate": {
            "buildDefinition": {
                "buildType": f"{PROJECT}/release/v1",
                "externalParameters": {
                    "commit": commit,
                    "source": source,
                    "signingKey": fingerprint or None,
                    "url": base or None,
                },
                "internalParameters": {"SOURCE_DATE_EPOCH": int(epoch)},
                "resolvedDependencies": dependencies,
            },
            "runDetails": {"builder": {"id": f"{PROJECT}/scripts/release"}},
        },
    }
    json.dump(statement, sys.stdout, indent=2, sort_keys=True)
    print()


main()
