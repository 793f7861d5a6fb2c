# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""The Debian packages that shape a release's bytes, as this system has
them installed: the roots (release/lib's shaping_packages) and every
installed package they depend on, an alternative counting by its first
installed choice. The build record and the SBOM both read them from here.
"""
import re
import subprocess


def installed():
    """Every installed package: name -> (version, architecture, dependencies)."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${db:Status-Abbrev}\t${Package}\t${Version}\t${Architecture}\t${Pre-Depends}, ${Depends}\n"],
        check=True, capture_output=True, text=True).stdout
    packages = {}
    for line in out.splitlines():
        status, name, version, arch, depends = line.split("\t")
        if status.startswith("ii"):
            packages[name] = (version, arch, depends)
    return packages


def resolved(roots):
    """The roots and what they depend on: sorted (name, version, arch)."""
    packages = installed()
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
    return [(name, packages[name][0], packages[name][1]) for name in sorted(seen)]


def purl(name, version, arch):
    """The package URL of a Debian package."""
    quoted = version.replace("+", "%2B").replace(":", "%3A")
    return f"pkg:deb/debian/{name}@{quoted}?arch={arch}"


def os_release():
    """This system's /etc/os-release, as a dictionary."""
    with open("/etc/os-release", encoding="utf-8") as release:
        return dict(re.findall(r'^(\w+)="?([^"\n]*)"?$', release.read(), re.M))


def stale(packages):
    """Those of PACKAGES whose installed version no source of apt's serves
    (only this system's status file has it): a clean system cannot get them."""
    names = [name if arch == "all" else f"{name}:{arch}" for name, _, arch in packages]
    out = subprocess.run(["apt-cache", "policy", *names], check=True,
                         capture_output=True, text=True, env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"}).stdout
    served = {}
    name = version = None
    for line in out.splitlines():
        if not line.startswith(" "):
            name = line.rstrip(":").split(":")[0]
            served.setdefault(name, set())
            version = None
        elif match := re.match(r"^ (?:\*\*\*|   ) (\S+) -?\d+$", line):
            version = match.group(1)
        elif version and re.match(r"^ {8}-?\d+ (?!/var/lib/dpkg/status)", line):
            served[name].add(version)
    return [(n, v, a) for n, v, a in packages if v not in served.get(n, set())]


if __name__ == "__main__":
    # python3 resolved.py [--stale] ROOT...: the packages, a line each.
    import sys
    arguments = sys.argv[1:]
    only_stale = arguments[:1] == ["--stale"]
    found = resolved(arguments[1:] if only_stale else arguments)
    for name, version, arch in stale(found) if only_stale else found:
        print(name, version, arch)
