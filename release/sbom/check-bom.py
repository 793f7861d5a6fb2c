# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Checks a release's SBOM against the release: every program's archive
with the digest SHA256SUMS gives it, every program's digest that of the
program in that archive, and every library's package and version one the
build record names. Prints what is wrong and exits 1.

Usage: python3 check-bom.py SBOM DIR RECORD
"""
import hashlib
import json
import pathlib
import sys
import tarfile
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from artifacts import artifacts, of  # noqa: E402

bom_file, folder, record_file = sys.argv[1:4]
folder = pathlib.Path(folder)
bom = json.load(open(bom_file))
record = json.load(open(record_file))
found = artifacts(record_file, folder)
sums = {a["name"]: a["sha256"] for a in found}
recorded = {d["uri"] for d in record["predicate"]["buildDefinition"]["resolvedDependencies"]}


def member(archive, name):
    """The bytes of NAME in the release's ARCHIVE."""
    if zipfile.is_zipfile(folder / archive):
        with zipfile.ZipFile(folder / archive) as z:
            return z.read(name)
    with tarfile.open(folder / archive) as t:
        return t.extractfile(name).read()


problems = []
programs = bom.get("components", [])
archives = [a["name"] for a in of(found, "archive")]
covered = set()
for program in programs:
    ref = program.get("bom-ref")
    references = [r for r in program.get("externalReferences", []) if r.get("type") == "distribution"]
    if len(references) != 1:
        problems.append(f"{ref}: not one archive it comes in")
        continue
    archive = references[0]["url"].rsplit("/", 1)[-1]
    covered.add(archive)
    if sums.get(archive) != references[0]["hashes"][0]["content"]:
        problems.append(f"{ref}: {archive}'s digest is not the one in SHA256SUMS")
        continue
    where = next(p["value"] for p in program.get("properties", []) if p["name"] == "archive-member")
    actual = hashlib.sha256(member(archive, where)).hexdigest()
    if actual != program["hashes"][0]["content"]:
        problems.append(f"{ref}: the digest is not that of {where} in {archive}")
    for library in program.get("components", []):
        if library.get("purl") not in recorded:
            problems.append(f"{library.get('bom-ref')}: {library.get('purl')} is not in the build record")
    if not program.get("components"):
        problems.append(f"{ref}: no library built into it")
for archive in sorted(set(archives) - covered):
    problems.append(f"no program of {archive}")
for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print(f"{len(programs)} programs, each the one in its archive, whose digest SHA256SUMS gives;"
      f" {sum(len(p['components']) for p in programs)} libraries, each of a package the build record names")
