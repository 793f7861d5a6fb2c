# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Checks the Windows package manifests of a release folder as the package
# managers' own checks would (release/windows/check runs it).
# Usage: python3 release/windows/check-manifests.py DIR SCHEMAS VERSION HOMEPAGE
import json, pathlib, re, sys

import jsonschema
import yaml

folder, schemas = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
version, homepage = sys.argv[3:5]


def fail(name, text):
    print(f"release/windows/check: {name}: {text}")
    sys.exit(1)


sums = {}
for line in (folder / "SHA256SUMS").read_text().splitlines():
    digest, name = line.split(maxsplit=1)
    sums[name.lstrip("*")] = digest
zips = [name for name in sums if name.endswith("-windows.zip")]
if len(zips) != 1:
    fail("SHA256SUMS", f"names {len(zips)} Windows zips, not one")
zip_name = zips[0]
folder_name = zip_name[: -len(".zip")]

urls = set()
files = sorted((folder / "winget").glob("*.yaml"))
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

scoop_path = folder / "scoop" / "qor.json"
scoop = json.loads(scoop_path.read_text())
try:
    jsonschema.validate(scoop, json.loads((schemas / "scoop" / "schema.json").read_text()))
except jsonschema.ValidationError as e:
    fail("scoop/qor.json", f"not valid for Scoop's schema: {e.message}")
if scoop["version"] != version:
    fail("scoop/qor.json", f"version {scoop['version']}, not {version}")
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
