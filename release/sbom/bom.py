# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes the release's SBOM to standard output: a CycloneDX 1.6 document
naming, for every row's program, qor itself (version, commit, license, the
program's digest, and the archive that carries it with the archive's
digest) and each library built into it (components.tsv beside this, read
by ../components.py): its
upstream version, the Debian package it came from with that package's
version and package URL, and its license. The packages and versions are
those of the build record (resolved.py); the library's package is the one
that holds the file the row's compiler links. Nothing in it differs
between two honest releases of one commit.

Usage: python3 bom.py BUILDS OUT VERSION COMMIT SOURCE_DATE_EPOCH BASE HOMEPAGE ROOT...
(BASE may be empty; HOMEPAGE is the project's address) with the rows on standard input, a line each:
PRESET SYSTEM PROCESSOR TRIPLET ARCHIVE FOLDER PROGRAM, tab-separated
(FOLDER the one folder inside ARCHIVE).
"""
import datetime
import hashlib
import json
import pathlib
import sys
import uuid

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent))
from components import QOR_LICENSE, linked, owners, table  # noqa: E402
from resolved import purl, resolved  # noqa: E402



def digest(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def upstream(version):
    """The upstream part of a Debian version: no epoch, no revision."""
    return version.split(":", 1)[-1].rsplit("-", 1)[0]


def main():
    builds, out, version, commit, epoch, base, homepage = sys.argv[1:8]
    packages = {name: (v, arch) for name, v, arch in resolved(sys.argv[8:])}
    rows = [row.split("\t") for row in sys.stdin.read().splitlines()]
    files = {(triplet, each["library"]): linked(system, triplet, each["library"])
             for _, system, _, triplet, _, _, _ in rows for each in table(system)}
    held = {path: package.split(":")[0] for path, package in owners(files.values()).items()}
    components, dependencies = [], []
    for preset, system, processor, triplet, archive, folder, name in rows:
        program = pathlib.Path(builds, preset, "bin", name)
        ref = f"qor-{system}-{processor}"
        inside = []
        for each in table(system):
            library, name, license_, what = each["library"], each["name"], each["license"], each["what"]
            package = held[files[(triplet, library)]]
            if package not in packages:
                sys.exit(f"bom.py: {package}, which holds {library} for {triplet}, "
                         "is not among the packages the build record names")
            package_version, arch = packages[package]
            inside.append({
                "type": "library",
                "bom-ref": f"{ref}/{name}",
                "name": name,
                "version": upstream(package_version),
                "description": what,
                "licenses": [{"expression": license_}],
                "purl": purl(package, package_version, arch),
                "properties": [
                    {"name": "debian:package", "value": package},
                    {"name": "debian:version", "value": package_version},
                    {"name": "linked-from", "value": library},
                ],
            })
        components.append({
            "type": "application",
            "bom-ref": ref,
            "name": "qor",
            "version": version,
            "description": f"qor for {system} on {processor}, linked statically",
            "licenses": [{"expression": QOR_LICENSE}],
            "hashes": [{"alg": "SHA-256", "content": digest(program)}],
            "purl": f"pkg:generic/qor@{version}?arch={processor}&os={system}",
            "pedigree": {"commits": [{"uid": commit, "url": f"{homepage}/commit/{commit}"}]},
            "properties": [{"name": "archive-member", "value": f"{folder}/{program.name}"}],
            "externalReferences": [{
                "type": "distribution",
                "url": f"{base}{archive}",
                "hashes": [{"alg": "SHA-256", "content": digest(pathlib.Path(out, archive))}],
            }],
            "components": inside,
        })
        dependencies.append({"ref": ref, "dependsOn": [c["bom-ref"] for c in inside]})
    time = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    bom = {
        "$schema": "http://cyclonedx.org/schema/bom-1.6.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "serialNumber": f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, f'{homepage}/release/{commit}')}",
        "version": 1,
        "metadata": {
            "timestamp": time.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {
                "type": "application",
                "bom-ref": "qor",
                "name": "qor",
                "version": version,
                "licenses": [{"expression": QOR_LICENSE}],
                "purl": f"pkg:generic/qor@{version}",
                "externalReferences": [{"type": "website", "url": homepage},
                                       {"type": "vcs", "url": f"{homepage}.git"}],
            },
        },
        "components": components,
        "dependencies": [{"ref": "qor", "dependsOn": [c["bom-ref"] for c in components]}]
        + dependencies,
    }
    json.dump(bom, sys.stdout, indent=2, sort_keys=True)
    print()


main()
