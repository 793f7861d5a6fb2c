# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""The Debian packages a release's record names, as this system has them
installed: the roots (release/lib's record_roots) and, as apt resolves
them, every installed package that meets a Depends or Pre-Depends of one
named, directly or through Provides, with version limits honoured; of an
alternative's choices the first one installed. The build record and the
SBOM both read them from here. It reads apt's own cache (python3-apt), so
it runs under Debian's python3.
"""
import re
import sys

import apt_pkg

apt_pkg.init()
_cache = None


def cache():
    """apt's cache of this system, read once."""
    global _cache
    if _cache is None:
        _cache = apt_pkg.Cache(None)
    return _cache


def installed(version):
    """Whether VERSION is the installed version of its package."""
    current = version.parent_pkg.current_ver
    return current is not None and current.id == version.id


def root(name):
    """The installed version of NAME (NAME:ARCH), or None."""
    try:
        package = cache()[tuple(name.split(":", 1))] if ":" in name else cache()[name]
    except KeyError:
        return None
    return package.current_ver


def resolved(roots):
    """The roots and what they depend on: sorted (name, version, arch)."""
    return sorted((name, v.ver_str, arch) for (name, arch), v in versions(roots).items())


def versions(roots):
    """The roots and what they depend on: (name, arch) -> apt's version.
    A root that is not installed is left out (the release refuses earlier,
    naming it); a dependency of a named package that nothing installed
    meets is a fault of this system, named."""
    seen, todo = {}, [v for v in map(root, roots) if v is not None]
    while todo:
        version = todo.pop()
        key = (version.parent_pkg.name, version.arch)
        if key in seen:
            continue
        seen[key] = version
        for kind in ("PreDepends", "Depends"):
            for group in version.depends_list.get(kind, []):
                met = [t for dep in group for t in dep.all_targets() if installed(t)]
                if not met:
                    wanted = " | ".join(f"{d.target_pkg.name} {d.comp_type} {d.target_ver}".strip()
                                        for d in group)
                    sys.exit(f"{key[0]} {version.ver_str}: its {kind} {wanted} is met by no installed package")
                todo.append(met[0])
    return seen


def purl(name, version, arch):
    """The package URL of a Debian package."""
    quoted = version.replace("+", "%2B").replace(":", "%3A")
    return f"pkg:deb/debian/{name}@{quoted}?arch={arch}"


def os_release():
    """This system's /etc/os-release, as a dictionary."""
    with open("/etc/os-release", encoding="utf-8") as release:
        return dict(re.findall(r'^(\w+)="?([^"\n]*)"?$', release.read(), re.M))


def stale(roots):
    """Those of the roots' packages whose installed version no source of
    apt's serves (only dpkg's status file has it): a clean system cannot
    get them."""
    return sorted((name, v.ver_str, arch) for (name, arch), v in versions(roots).items()
                  if all(f.filename == "/var/lib/dpkg/status" for f, _ in v.file_list))


if __name__ == "__main__":
    # python3 resolved.py [--stale] ROOT...: the packages, a line each.
    arguments = sys.argv[1:]
    only_stale = arguments[:1] == ["--stale"]
    for name, version, arch in stale(arguments[1:]) if only_stale else resolved(arguments):
        print(name, version, arch)
