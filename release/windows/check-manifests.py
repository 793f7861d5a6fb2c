# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Checks the Windows package manifests of a release folder as the package
# managers' own checks would (release/windows/check runs it).
# Usage: python3 release/windows/check-manifests.py DIR RECORD SCHEMAS VERSION HOMEPAGE
import json, pathlib, re, sys, zipfile

import jsonschema
import yaml

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from artifacts import artifacts, of  # noqa: E402
from components import license_of  # noqa: E402

folder, record, schemas = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
version, homepage = sys.argv[4:6]


def fail(name, text):
    print(f"release/windows/check: {name}: {text}")
    sys.exit(1)


found = artifacts(record, folder)
sums = {a["name"]: a["sha256"] for a in found}
zips = of(found, "archive", "windows")
if len(zips) != 1:
    fail("the build record", f"names {len(zips)} Windows archives, not one")
zip_name = zips[0]["name"]
# The one folder the zip holds, where its program is.
with zipfile.ZipFile(folder / zip_name) as z:
    tops = {member.split("/")[0] for member in z.namelist()}
if len(tops) != 1:
    fail(zip_name, f"holds {len(tops)} folders at its top, not one")
folder_name = tops.pop()

urls = set()
files = [folder / a["name"] for a in of(found, "winget")]
types = {}
for path in files:
    manifest = yaml.safe_load(path.read_text())
    kind = manifest.get("ManifestType")
    schema = schemas / "winget-1.10.0" / f"manifest.{kind}.1.10.0.json"
    if not schema.is_file():
        fail(path.name, f"ManifestType {kind!r} has no schema")
    try:
        jsonschema.validate(manifest, json.loads(schema.read_text()))
    except jsonschema.ValidationError as e:
        fail(path.name, f"not valid for {schema.name}: {e.message}")
    if manifest["PackageVersion"] != version:
        fail(path.name, f"PackageVersion {manifest['PackageVersion']}, not {version}")
    types[kind] = manifest
if sorted(types) != ["defaultLocale", "installer", "version"] or len(files) != 3:
    fail("winget", f"holds {[p.name for p in files]}, not one file of each kind")
if types["defaultLocale"].get("PackageUrl") != homepage:
    fail("winget defaultLocale", f"PackageUrl {types['defaultLocale'].get('PackageUrl')}, not the project's {homepage}")
if types["defaultLocale"].get("License") != license_of("windows"):
    fail("winget defaultLocale", f"License {types['defaultLocale'].get('License')}, not the program's {license_of('windows')}")
installer = types["installer"]
if installer["InstallerType"] != "zip" or installer["NestedInstallerType"] != "portable":
    fail("winget installer", "not a zip holding a portable program")
nested = installer["NestedInstallerFiles"]
if nested != [{"RelativeFilePath": folder_name + "\\qor.exe", "PortableCommandAlias": "qor"}]:
    fail("winget installer", f"nested files {nested}")
for entry in installer["Installers"]:
    if entry["Architecture"] != "x64":
        fail("winget installer", f"architecture {entry['Architecture']}")
    if entry["InstallerSha256"].lower() != sums[zip_name]:
        fail("winget installer", "InstallerSha256 is not the zip's in SHA256SUMS")
    urls.add(entry["InstallerUrl"])

scoops = of(found, "scoop")
if len(scoops) != 1:
    fail("the build record", f"names {len(scoops)} Scoop manifests, not one")
scoop_path = folder / scoops[0]["name"]
scoop = json.loads(scoop_path.read_text())
try:
    jsonschema.validate(scoop, json.loads((schemas / "scoop" / "schema.json").read_text()))
except jsonschema.ValidationError as e:
    fail("scoop/qor.json", f"not valid for Scoop's schema: {e.message}")
if scoop["version"] != version:
    fail("scoop/qor.json", f"version {scoop['version']}, not {version}")
if scoop.get("license") != license_of("windows", scoop=True):
    fail("scoop/qor.json", f"license {scoop.get('license')}, not the program's {license_of('windows', scoop=True)}")
if scoop.get("homepage") != homepage:
    fail("scoop/qor.json", f"homepage {scoop.get('homepage')}, not the project's {homepage}")
if scoop["hash"].lower() != sums[zip_name]:
    fail("scoop/qor.json", "hash is not the zip's in SHA256SUMS")
if scoop["extract_dir"] != folder_name or scoop["bin"] != "qor.exe":
    fail("scoop/qor.json", "extract_dir or bin do not name the zip's program")
urls.add(scoop["url"])

if len(urls) != 1 or not re.fullmatch(r"https?://[^/]+/(.*/)?" + re.escape(zip_name), urls.pop()):
    fail("manifests", "do not name the zip under one http(s) download base")
print(f"winget and Scoop manifests: valid, and name {zip_name} with its SHA-256")
