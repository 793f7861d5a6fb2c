# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Checks the container image's index (as skopeo inspect --raw gives it):
an OCI image index whose platforms are exactly the WANTED ones (Linux,
architecture/variant, space-separated), with the release's VERSION, the
program's LICENSE and qor in its annotations. Prints what differs; exits 1
then.

Usage: python3 check-index.py INDEX.json VERSION WANTED LICENSE
"""
import json
import sys

index = json.load(open(sys.argv[1]))
version, wanted, license_ = sys.argv[2], set(sys.argv[3].split()), sys.argv[4]
if index.get("mediaType") != "application/vnd.oci.image.index.v1+json":
    sys.exit(print("its entry is no image index"))
found = set()
for entry in index["manifests"]:
    platform = entry["platform"]
    if platform["os"] != "linux":
        sys.exit(print(f"a platform of os {platform['os']}"))
    found.add(platform["architecture"] + ("/" + platform["variant"] if "variant" in platform else ""))
for missing in sorted(wanted - found):
    print(f"no image for the platform {missing} of targets.tsv")
for extra in sorted(found - wanted):
    print(f"an image for the platform {extra}, which targets.tsv does not name")
annotations = index.get("annotations", {})
for key, value in (("version", version), ("licenses", license_), ("title", "qor")):
    if annotations.get("org.opencontainers.image." + key) != value:
        sys.exit(print(f"org.opencontainers.image.{key} is not {value}"))
if found != wanted:
    sys.exit(1)
print(f"index: {len(found)} platforms, version {version}")
