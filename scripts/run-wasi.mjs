// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Runs a WASI program (qor.wasm) under Node's own WASI, as any WASI runtime
// would: its standard input, output and error are this process's, it sees
// no file and no environment, and its exit status is this process's. The
// suite runs the WebAssembly build through this, as it runs other builds
// under qemu or Wine.
// Usage: node run-wasi.mjs PROGRAM.wasm [ARGUMENT...]
// (scripts/run-wasi.mjs in qor's source; beside qor.wasm in its archive)
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import process from 'node:process';

// Node calls its WASI experimental and says so on standard error, which
// belongs to the program run here: that one warning is not passed on.
process.removeAllListeners('warning');
process.on('warning', (warning) => {
  if (warning.name !== 'ExperimentalWarning') console.warn(warning);
});
const { WASI } = await import('node:wasi');

const [file, ...args] = process.argv.slice(2);
if (!file) {
  console.error('usage: node run-wasi.mjs PROGRAM.wasm [ARGUMENT...]');
  process.exit(2);
}
let module;
try {
  module = await WebAssembly.compile(await readFile(file));
} catch (error) {
  console.error(`run-wasi: ${file}: ${error.message}`);
  process.exit(127);
}
const wasi = new WASI({
  version: 'preview1',
  args: [basename(file, '.wasm'), ...args],
  env: {},
  returnOnExit: true,
});
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi.wasiImport,
});
process.exitCode = wasi.start(instance);
