# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""What a static qor carries of others' code, read from sbom/components.tsv:
the libraries each system's program is linked with, the Debian package
that holds each (the SBOM, bom.py, names them too), the license
expression that a download's license field gives, and the notices that
every download of such a program carries.

As a command:
  python3 components.py libraries SYSTEM
    the libraries SYSTEM's program is linked with, a line each;
  python3 components.py license SYSTEM [--scoop]
    the download's license, as an SPDX expression (with --scoop, as a Scoop
    manifest writes one: the licenses of its parts joined by commas);
  python3 components.py notices SYSTEM TRIPLET PRESET VERSION SOURCE
    the notices, from the packages installed here: each library's license,
    package and copyright file, the way to relink it where its license asks
    for one (SOURCE, qor's source archive in the same release), and the
    text of every license that the expressions name;
  python3 components.py check SYSTEM FILE SOURCE
    whether FILE holds the notices for SYSTEM: every library's heading and
    license, every license text, the way to relink; says what is missing.
"""
import pathlib
import re
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
QOR_LICENSE = "MIT"
# The licenses whose texts Debian keeps in /usr/share/common-licenses
# rather than in each package's copyright file.
COMMON = {"LGPL-2.1-or-later": "LGPL-2.1", "GPL-3.0-or-later": "GPL-3",
          "Apache-2.0": "Apache-2.0", "CC0-1.0": "CC0-1.0"}
# Licenses under which a user may relink the program with a changed library.
RELINK = ("LGPL-",)


def table(system=None):
    """The rows of components.tsv (of SYSTEM alone, when given), each a dict."""
    rows = []
    for line in (here / "sbom" / "components.tsv").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        kind, library, name, license_, field, what = line.split("\t")
        if system is None or kind == system:
            rows.append({"system": kind, "library": library, "name": name, "license": license_,
                         "field": field == "yes", "what": what})
    return rows


def compiler(system, triplet):
    """The command of the row's compiler, as its toolchain file runs it."""
    if system == "wasi":
        return ["clang++", f"--target={triplet}", "--sysroot=/usr"]
    return [f"{triplet}-g++"]


def linked(system, triplet, library):
    """The file of LIBRARY that the row's compiler links into a static program."""
    command = compiler(system, triplet)
    path = subprocess.run([*command, "-static", f"-print-file-name={library}"],
                          check=True, capture_output=True, text=True).stdout.strip()
    real = pathlib.Path(path).resolve()
    if not real.is_file():
        sys.exit(f"components.py: {' '.join(command)} links no {library}")
    return str(real)


def owners(files):
    """The Debian package that holds each file: file -> package[:arch]."""
    found = subprocess.run(["dpkg-query", "-S", *sorted(set(files))],
                           capture_output=True, text=True)
    held = {}
    for line in found.stdout.splitlines():
        packages, path = line.split(": ", 1)
        held[path] = packages.split(",")[0].strip()
    for path in files:
        if path not in held:
            sys.exit(f"components.py: no Debian package holds {path}")
    return held


def terms(expression):
    """The terms of an SPDX expression joined by AND, outer parentheses gone."""
    expression = expression.strip()
    if expression.startswith("(") and expression.endswith(")"):
        expression = expression[1:-1]
    return [term.strip() for term in re.split(r"\s+AND\s+", expression)]


def license_of(system, scoop=False):
    """The license of SYSTEM's program as a whole: qor's, and that of each
    library the field names, each term once."""
    seen = [QOR_LICENSE]
    for row in table(system):
        if row["field"]:
            seen += [term for term in terms(row["license"]) if term not in seen]
    if scoop:
        return ",".join(seen)
    return " AND ".join(f"({term})" if " OR " in term else term for term in seen)


def identifiers(expression):
    """The license identifiers of an SPDX expression, exceptions left out."""
    words = re.findall(r"[A-Za-z0-9.+-]+", expression)
    return [word for i, word in enumerate(words)
            if word not in ("AND", "OR", "WITH") and (i == 0 or words[i - 1] != "WITH")]


def texts(system):
    """The files of /usr/share/common-licenses that SYSTEM's notices carry."""
    names = []
    for row in table(system):
        for identifier in identifiers(row["license"]):
            if identifier in COMMON and COMMON[identifier] not in names:
                names.append(COMMON[identifier])
    return names


def heading(row):
    return f"== {row['name']}: {row['what']}"


def relink_line(source):
    return f"qor's source, to relink with: {source}, in the same release as this program"


def notices(system, triplet, preset, version, source):
    rows = table(system)
    files = {row["library"]: linked(system, triplet, row["library"]) for row in rows}
    held = owners(files.values())
    out = [f"qor {version}: the code of others in this program",
           "",
           "qor's own code is under the MIT license (LICENSE). The program is linked",
           "statically, so it also holds code of the libraries below, each under its",
           "own license: for each, its license as an SPDX expression, the Debian",
           "package it was linked from and that package's copyright file. The texts",
           "of the licenses those files refer to follow at the end.",
           "",
           f"The program as a whole: {license_of(system)}",
           "(GCC's runtime libraries come under GCC's Runtime Library Exception,",
           "which lets a program compiled by GCC be given under its own terms.)"
           if any("GCC-exception" in row["license"] for row in rows) else None]
    shown = {}
    for row in rows:
        package = held[files[row["library"]]]
        fields = subprocess.run(
            ["dpkg-query", "-W", "-f", "${Version}\t${source:Package}\t${source:Version}", package],
            check=True, capture_output=True, text=True).stdout.split("\t")
        name = package.split(":")[0]
        out += ["", "", heading(row), f"License: {row['license']}",
                f"Linked from: {row['library']}, of Debian's package {name} {fields[0]}"
                f" (source package {fields[1]} {fields[2]})"]
        if any(identifier.startswith(RELINK) for identifier in identifiers(row["license"])):
            out += ["",
                    f"Its license lets you relink qor with a changed {row['name']}. To do so:",
                    f"- {relink_line(source)};",
                    f"  unpack it and build with its preset for this program, {preset},",
                    "  giving the folder of your changed library to the linker:",
                    f"    cmake --preset {preset} -DBUILD_TESTING=OFF \\",
                    "      -DCMAKE_EXE_LINKER_FLAGS=-L/path/to/your/library",
                    f"    cmake --build build-{preset}",
                    f"  which makes build-{preset}/qor;",
                    f"- the source of the {row['name']} it was linked with: Debian's source package",
                    f"  {fields[1]} {fields[2]} (apt-get source {fields[1]}={fields[2]}, or",
                    f"  https://snapshot.debian.org/package/{fields[1]}/{fields[2]}/)."]
        copyright_file = pathlib.Path("/usr/share/doc", name, "copyright")
        text = copyright_file.read_text(errors="replace").rstrip("\n")
        if text in shown:
            out += ["", f"-- {copyright_file}: the same as {shown[text]}'s, above"]
        else:
            shown[text] = row["name"]
            out += ["", f"-- {copyright_file}", text]
    for text in texts(system):
        path = pathlib.Path("/usr/share/common-licenses", text)
        out += ["", "", f"== License text: {text}", f"-- {path}", path.read_text().rstrip("\n")]
    return "\n".join(line for line in out if line is not None) + "\n"


def check(system, text, source):
    """What FILE's TEXT lacks of SYSTEM's notices, a line each."""
    lines = text.replace("\r\n", "\n").split("\n")
    missing = []
    for row in table(system):
        if heading(row) not in lines:
            missing.append(f"no notice of {row['name']} ({heading(row)})")
            continue
        at = lines.index(heading(row))
        if lines[at + 1:at + 2] != [f"License: {row['license']}"]:
            missing.append(f"{row['name']}'s license is not given as {row['license']}")
        if any(identifier.startswith(RELINK) for identifier in identifiers(row["license"])):
            if f"- {relink_line(source)};" not in lines:
                missing.append(f"no way to relink with a changed {row['name']} from {source}")
        block = lines[at + 1:]
        block = block[:next((i for i, line in enumerate(block) if line.startswith("== ")), len(block))]
        if not any(line.startswith("-- /usr/share/doc/") for line in block):
            missing.append(f"no copyright file of {row['name']}")
    for name in texts(system):
        if f"== License text: {name}" not in lines:
            missing.append(f"no text of the license {name}")
    if table(system) and f"The program as a whole: {license_of(system)}" not in lines:
        missing.append(f"the program's license is not given as {license_of(system)}")
    return missing


def main():
    command, system = sys.argv[1:3]
    if command == "libraries":
        for row in table(system):
            print(row["name"])
    elif command == "license":
        print(license_of(system, scoop=sys.argv[3:] == ["--scoop"]))
    elif command == "notices":
        triplet, preset, version, source = sys.argv[3:7]
        sys.stdout.write(notices(system, triplet, preset, version, source))
    elif command == "check":
        path, source = sys.argv[3:5]
        missing = check(system, pathlib.Path(path).read_text(errors="replace"), source)
        for line in missing:
            print(f"{path}: {line}")
        sys.exit(1 if missing else 0)
    else:
        sys.exit(f"components.py: no command {command}")


if __name__ == "__main__":
    main()
