#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""The WebAssembly build against the native program: builds both (the
default preset and the wasi preset), then times, best and median of N
runs, the batch workloads of bench.py (W1: a million words from a file;
W2: one 64 MiB word) and an empty input (start-up alone), for the native
qor and for qor.wasm under Node's WASI (scripts/run-wasi.mjs), whose
figures include Node's own start; and gives the module's size, as built
and stripped (llvm-strip).

Run from anywhere: python3 bench/wasm.py [--runs N]
"""
import argparse
import os
import subprocess

from bench import OUT, QOR, ROOT, feed_file, make_inputs, wall

MODULE = os.path.join(ROOT, "build-wasi", "qor.wasm")
RUNNER = ["node", os.path.join(ROOT, "scripts", "run-wasi.mjs")]


def build():
    for preset in ("default", "wasi"):
        for step in (["cmake", "--preset", preset], ["cmake", "--build", "--preset", preset]):
            subprocess.run(step, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    runs = parser.parse_args().runs
    build()
    w1, w2 = make_inputs()
    empty = os.path.join(OUT, "empty.txt")
    open(empty, "w").close()
    node = subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()
    stripped = os.path.join(OUT, "qor-stripped.wasm")
    subprocess.run(["llvm-strip", "-o", stripped, MODULE], check=True)
    print(f"qor.wasm: {os.path.getsize(MODULE)} bytes as built, "
          f"{os.path.getsize(stripped)} stripped as the release ships it")
    print(f"Node {node}, best and median of {runs} runs, seconds\n")
    print("| workload | native | qor.wasm under Node | ratio of bests |")
    print("|---|---|---|---|")
    for name, path in (("empty input (start-up)", empty), ("W1, a million words", w1),
                       ("W2, one 64 MiB word", w2)):
        native = wall(feed_file(path), runs, QOR)
        wasm = wall(lambda cmd, p=path: feed_file(p)([*RUNNER, MODULE]), runs)
        print(f"| {name} | {native[0]:.4f} ({native[1]:.4f}) | {wasm[0]:.4f} ({wasm[1]:.4f}) "
              f"| {wasm[0] / native[0]:.1f} |")


main()
