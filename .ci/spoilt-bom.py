# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Writes to OUT the CycloneDX SBOM BOM spoilt by CHANGE, a Python
statement run with c bound to the SBOM's first component (and bom to the
whole), for the checks that must refuse it.

Usage: python3 .ci/spoilt-bom.py BOM CHANGE OUT
"""
import json
import sys

bom = json.load(open(sys.argv[1]))
c = bom["components"][0]
exec(sys.argv[2])
json.dump(bom, open(sys.argv[3], "w"))
