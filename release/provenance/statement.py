# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes the release's build record to standard output: an in-toto
Statement v1 whose subjects are the files of SHA256SUMS, with a SLSA
provenance v1 predicate. Its resolved dependencies are the Debian system
and the installed version of every package that shapes the release's bytes
(ROOTS, release/lib's record_roots) and of every package they depend
on (resolved.py), as package URLs. Nothing in it differs between two
honest releases of one commit.

Usage: python3 statement.py DIR COMMIT SOURCE_DATE_EPOCH FINGERPRINT BASE HOMEPAGE ROOT...
(FINGERPRINT and BASE may be empty; HOMEPAGE is the project's address, and
its build type the part of doc/VERIFY.md that describes the build)
"""
import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from resolved import os_release, purl, resolved  # noqa: E402

BUILD_TYPE = "doc/VERIFY.md#the-build-record"


def main():
    folder, commit, epoch, fingerprint, base, homepage = sys.argv[1:7]
    roots = sys.argv[7:]
    subjects = []
    for line in (pathlib.Path(folder) / "SHA256SUMS").read_text().splitlines():
        digest, name = line.split(maxsplit=1)
        subjects.append({"name": name.lstrip("*"), "digest": {"sha256": digest}})
    source = next(s for s in subjects if re.fullmatch(r"qor-[0-9.]+\.tar\.gz", s["name"]))
    fields = os_release()
    dependencies = [{"uri": f"git+{homepage}.git@{commit}", "digest": {"gitCommit": commit}},
                    {"uri": f"pkg:generic/debian@{fields['VERSION_ID']}?codename={fields['VERSION_CODENAME']}",
                     "name": "debian"}]
    for name, version, arch in resolved(roots):
        dependencies.append({"uri": purl(name, version, arch), "name": name})
    statement = {
        "_type": "https://in-toto.io/Statement/v1",
        "subject": subjects,
        "predicateType": "https://slsa.dev/provenance/v1",
        "predicate": {
            "buildDefinition": {
                "buildType": f"{homepage}/{BUILD_TYPE}",
                "externalParameters": {
                    "commit": commit,
                    "source": source,
                    "signingKey": fingerprint or None,
                    "url": base or None,
                },
                "internalParameters": {"SOURCE_DATE_EPOCH": int(epoch)},
                "resolvedDependencies": dependencies,
            },
            "runDetails": {"builder": {"id": f"{homepage}/scripts/release"}},
        },
    }
    json.dump(statement, sys.stdout, indent=2, sort_keys=True)
    print()


main()
