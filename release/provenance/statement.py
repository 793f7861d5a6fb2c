# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes the release's build record to standard output: an in-toto
Statement v1 whose subjects are the files of SHA256SUMS, each annotated
with its kind and platform from the channels' list ARTIFACTS (the
release's manifest: artifacts.py reads it back), with a SLSA provenance v1
predicate. Its resolved dependencies are the Debian system
and the installed version of every package that shapes the release's bytes
(ROOTS, release/lib's record_roots) and of every package they depend
on (resolved.py), as package URLs. Nothing in it differs between two
honest releases of one commit.

Usage: python3 statement.py DIR ARTIFACTS COMMIT SOURCE_DATE_EPOCH FINGERPRINT BASE HOMEPAGE ROOT...
(FINGERPRINT and BASE may be empty; HOMEPAGE is the project's address, and
its build type the part of doc/VERIFY.md that describes the build)
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from artifacts import FIELDS, declared, sums  # noqa: E402
from resolved import os_release, purl, resolved  # noqa: E402

BUILD_TYPE = "doc/VERIFY.md#the-build-record"


def main():
    folder, listing, commit, epoch, fingerprint, base, homepage = sys.argv[1:8]
    roots = sys.argv[8:]
    kinds = declared(listing)
    subjects = []
    for name, digest in sums(folder).items():
        if name not in kinds:
            sys.exit(f"statement.py: SHA256SUMS lists {name}, which no channel declares")
        subjects.append({"name": name, "digest": {"sha256": digest},
                         "annotations": {k: kinds[name][k] for k in FIELDS if k in kinds[name]}})
    sources = [s for s in subjects if s["annotations"]["kind"] == "source"]
    if len(sources) != 1:
        sys.exit(f"statement.py: {len(sources)} source archives, not one")
    source = {"name": sources[0]["name"], "digest": sources[0]["digest"]}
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
