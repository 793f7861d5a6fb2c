# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Copies the files of the xterm.js package that package-lock.json pins
into FOLDER: lib/xterm.js, css/xterm.css and its LICENSE, as xterm.js,
xterm.css and LICENSE.xterm. They come from
node_modules where npm ci has installed the package, or else from the
package's tarball on the npm registry; either way their package's tarball
digest is the lock's, so a release made from a source archive alone, with
no Node, has the same bytes.

Usage: python3 xterm.py FOLDER
"""
import base64
import hashlib
import io
import json
import pathlib
import sys
import tarfile
import urllib.error
import urllib.request

NAME = "@xterm/xterm"
# Each file of the package, and its name in the page.
FILES = {"lib/xterm.js": "xterm.js", "css/xterm.css": "xterm.css", "LICENSE": "LICENSE.xterm"}
top = pathlib.Path(__file__).resolve().parent.parent
folder = pathlib.Path(sys.argv[1])
pinned = json.loads((top / "package-lock.json").read_text())["packages"][f"node_modules/{NAME}"]
installed = top / "node_modules" / NAME
if (installed / "package.json").is_file() and \
        json.loads((installed / "package.json").read_text())["version"] == pinned["version"]:
    for name, target in FILES.items():
        (folder / target).write_bytes((installed / name).read_bytes())
    sys.exit(0)
url = pinned.get("resolved") or \
    f"https://registry.npmjs.org/{NAME}/-/{NAME.split('/')[1]}-{pinned['version']}.tgz"
algorithm, digest = pinned["integrity"].split("-", 1)
try:
    with urllib.request.urlopen(url, timeout=60) as response:
        tarball = response.read()
except (urllib.error.URLError, OSError) as error:
    reason = getattr(error, "reason", error)
    sys.exit(f"xterm.py: the npm registry cannot be reached from here ({url}: {reason}), and the page "
             f"needs {NAME} {pinned['version']} from it: let this system reach it, through a proxy "
             "(https_proxy) if need be")
if base64.b64encode(hashlib.new(algorithm, tarball).digest()).decode() != digest:
    sys.exit(f"xterm.py: {url} is not the package package-lock.json pins")
with tarfile.open(fileobj=io.BytesIO(tarball)) as archive:
    for name, target in FILES.items():
        (folder / target).write_bytes(archive.extractfile(f"package/{name}").read())
