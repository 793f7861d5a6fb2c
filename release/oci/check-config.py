# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Exits 0 when the image configuration CONFIG (JSON, as skopeo inspect
--config gives it) is for ARCHITECTURE and has /qor as its entrypoint.

Usage: python3 check-config.py CONFIG ARCHITECTURE
"""
import json
import sys

config = json.loads(sys.argv[1])
if config["architecture"] != sys.argv[2] or config["config"]["Entrypoint"] != ["/qor"]:
    sys.exit(1)
