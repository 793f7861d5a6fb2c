// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Runs qor.wasm, the same module the WASI runtimes run, in a terminal
// (xterm.js) on this page. Three parts:
// - a line discipline like a terminal's in canonical mode: it echoes what
//   is typed, erases with Backspace, Ctrl-W and Ctrl-U, hands each line to
//   qor's standard input on Enter, ends the input with Ctrl-D on an empty
//   line, and ends qor with Ctrl-C as SIGINT would;
// - the WASI calls qor makes, done here: its reads wait for a line, its
//   writes go to the terminal;
// - the run: load, start, the exit status, and running it again.
// qor's read must wait for typing without freezing the page: the module's
// fd_read import is a JavaScript promise integration (JSPI) Suspending
// function, so the module pauses while the page goes on. That needs no
// worker, no shared memory and no special headers, and the module is the
// released one, unchanged.
'use strict';
(() => {
  const status = document.getElementById('status');
  const box = document.getElementById('terminal');
  const controls = document.getElementById('controls');
  const again = document.getElementById('again');
  const say = (text) => {
    status.textContent = text;
  };
  // Why qor cannot run here, in place of the words on running it.
  const refuse = (text) => {
    document.getElementById('intro').hidden = true;
    say(text);
  };

  // What the page needs, each missing one said in one line.
  if (location.protocol === 'file:') {
    refuse('This page must be served over HTTP to run qor: in its folder, run ' +
        '"python3 -m http.server" and open http://localhost:8000/.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    refuse('This browser has no WebAssembly, which qor needs to run here.');
    return;
  }
  if (typeof WebAssembly.Suspending !== 'function' ||
      typeof WebAssembly.promising !== 'function') {
    refuse('This browser cannot pause WebAssembly while qor waits for typing ' +
        '(JavaScript promise integration): use a current Chromium, Chrome, ' +
        'Edge or Firefox.');
    return;
  }
  if (typeof Terminal !== 'function') {
    refuse('The terminal (xterm.js) could not be loaded.');
    return;
  }

  const term = new Terminal({
    convertEol: true, // a line feed also returns the carriage, as a tty does
    screenReaderMode: true,
    scrollback: 5000,
    cols: 80,
    rows: 24,
  });
  const encoder = new TextEncoder();

  // State of the page, read by its tests.
  const page = {
    terminal: term,
    written: 0, // bytes qor wrote in this run
    firstPrompt: null, // performance.now() when the first prompt showed
    backlog: 0, // bytes written to the terminal and not yet shown
    running: false,
    exitStatus: null,
  };
  window.qorPage = page;

  // ---- The line discipline -------------------------------------------
  const tty = {
    line: [], // the line being typed: {text, width} per character
    column: 0, // the terminal's column after the line's echo
    ready: [], // lines handed over and not yet read; an empty one ends input
    waiting: null, // the pending read's resolve
    interrupt: null, // the run's way to end on Ctrl-C or Ctrl-\
  };

  const hand = (bytes) => {
    tty.ready.push(bytes);
    if (tty.waiting) {
      const resolve = tty.waiting;
      tty.waiting = null;
      resolve(tty.ready.shift());
    }
  };
  const nextLine = () =>
    tty.ready.length > 0 ? Promise.resolve(tty.ready.shift())
                         : new Promise((resolve) => { tty.waiting = resolve; });

  const lineText = () => tty.line.map((c) => c.text).join('');
  // The column where the next character's echo goes, for a tab's width.
  const column = () => (tty.line.length === 0 ? term.buffer.active.cursorX : tty.column);
  // Adds a character of the given width to the line.
  const add = (text, width) => {
    tty.column = column() + width;
    tty.line.push({ text, width });
  };
  // Takes the last character off the line and returns how its echo is erased.
  const eraseLast = () => {
    const c = tty.line.pop();
    tty.column -= c.width;
    return c.text === '\t' ? '\b'.repeat(c.width) : '\b \b'.repeat(c.width);
  };
  const last = () => tty.line[tty.line.length - 1];

  const signals = { '\x03': 2, '\x1c': 3 }; // Ctrl-C: SIGINT, Ctrl-\: SIGQUIT

  term.onData((data) => {
    if (!page.running) return;
    let echo = '';
    for (const ch of data) {
      const code = ch.codePointAt(0);
      if (ch === '\r' || ch === '\n') {
        echo += '\r\n';
        hand(encoder.encode(lineText() + '\n'));
        tty.line = [];
      } else if (ch === '\x7f') {
        if (tty.line.length > 0) echo += eraseLast();
      } else if (ch === '\x15') {
        while (tty.line.length > 0) echo += eraseLast();
      } else if (ch === '\x17') {
        // As Linux erases a word: what is no letter, digit or underscore
        // before it, then the letters, digits and underscores.
        const word = (c) => /[\p{L}\p{N}_]/u.test(c.text);
        while (tty.line.length > 0 && !word(last())) echo += eraseLast();
        while (tty.line.length > 0 && word(last())) echo += eraseLast();
      } else if (ch === '\x04') {
        // On an empty line the end of the input; else the line so far,
        // without a line feed, as a terminal hands it.
        hand(encoder.encode(lineText()));
        tty.line = [];
      } else if (ch in signals) {
        echo += '^' + String.fromCharCode(code + 64);
        term.write(echo);
        tty.interrupt(128 + signals[ch]);
        return;
      } else if (ch === '\t') {
        add(ch, 8 - (column() % 8));
        echo += ch;
      } else if (code < 0x20) {
        add(ch, 2);
        echo += '^' + String.fromCharCode(code + 64);
      } else {
        add(ch, 1);
        echo += ch;
      }
    }
    if (echo) term.write(echo);
  });

  // ---- WASI ------------------------------------------------------------
  const ESUCCESS = 0;
  const EBADF = 8;
  const ENOSYS = 52;
  const ESPIPE = 70;

  class Exit extends Error {
    constructor(code) {
      super(`exit ${code}`);
      this.code = code;
    }
  }

  // Output waits while the terminal holds this much it has not yet shown,
  // so that a flood of answers keeps the page responsive and loses nothing.
  const backlogLimit = 1 << 18;

  function wasi(memory) {
    const view = () => new DataView(memory().buffer);
    const bytes = () => new Uint8Array(memory().buffer);
    const args = [encoder.encode('qor\0')];
    let pending = null; // the rest of a line longer than a read
    page.backlog = 0;

    const iovecs = (iovs, count) => {
      const v = view();
      const list = [];
      for (let i = 0; i < count; i++) {
        list.push([v.getUint32(iovs + i * 8, true), v.getUint32(iovs + i * 8 + 4, true)]);
      }
      return list;
    };

    return {
      args_sizes_get(argc, size) {
        view().setUint32(argc, args.length, true);
        view().setUint32(size, args.reduce((n, a) => n + a.length, 0), true);
        return ESUCCESS;
      },
      args_get(argv, buffer) {
        let at = buffer;
        args.forEach((a, i) => {
          view().setUint32(argv + i * 4, at, true);
          bytes().set(a, at);
          at += a.length;
        });
        return ESUCCESS;
      },
      fd_read: new WebAssembly.Suspending(async (fd, iovs, count, nread) => {
        if (fd !== 0) return EBADF;
        const line = pending || (await nextLine());
        let done = 0;
        for (const [at, length] of iovecs(iovs, count)) {
          const piece = line.subarray(done, done + length);
          bytes().set(piece, at);
          done += piece.length;
          if (done === line.length) break;
        }
        pending = done < line.length ? line.subarray(done) : null;
        view().setUint32(nread, done, true);
        return ESUCCESS;
      }),
      fd_write: new WebAssembly.Suspending(async (fd, iovs, count, nwritten) => {
        if (fd !== 1 && fd !== 2) return EBADF;
        let done = 0;
        for (const [at, length] of iovecs(iovs, count)) {
          const piece = bytes().slice(at, at + length);
          done += length;
          page.backlog += length;
          term.write(piece, () => {
            page.backlog -= piece.length;
            if (page.firstPrompt === null && page.running) {
              page.firstPrompt = performance.now();
            }
          });
        }
        page.written += done;
        view().setUint32(nwritten, done, true);
        while (page.backlog > backlogLimit) {
          await new Promise((resolve) => term.write('', resolve));
        }
        return ESUCCESS;
      }),
      fd_seek: (fd) => (fd <= 2 ? ESPIPE : EBADF),
      // Randomness, which a newer C library asks for at start (the stack
      // protector's guard): the browser's, in the pieces it hands out.
      random_get(at, length) {
        for (let done = 0; done < length; done += 65536) {
          crypto.getRandomValues(bytes().subarray(at + done, at + Math.min(length, done + 65536)));
        }
        return ESUCCESS;
      },
      proc_exit(code) {
        throw new Exit(code);
      },
    };
  }

  // ---- The run -----------------------------------------------------------
  let module = null;

  async function run() {
    term.reset();
    tty.line = [];
    tty.ready = [];
    tty.waiting = null;
    page.written = 0;
    page.exitStatus = null;
    controls.hidden = true;
    let instance = null;
    const interrupted = new Promise((resolve) => {
      tty.interrupt = resolve;
    });
    const calls = wasi(() => instance.exports.memory);
    // Any other call the module imports (poll_oneoff: reads here wait by
    // themselves) fails with ENOSYS, as a call the system lacks.
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (from === 'wasi_snapshot_preview1' && kind === 'function' && !(name in calls)) {
        calls[name] = () => ENOSYS;
      }
    }
    instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
    const start = WebAssembly.promising(instance.exports._start);
    page.running = true;
    say('qor is running: type a command in the terminal.');
    term.focus();
    const code = await Promise.race([
      start().then(() => 0, (error) => {
        if (error instanceof Exit) return error.code;
        throw error;
      }),
      interrupted,
    ]);
    page.running = false;
    tty.waiting = null;
    page.exitStatus = code;
    term.write('', () => {
      say(`qor ended with status ${code}.`);
      controls.hidden = false;
    });
  }

  async function load() {
    let response;
    try {
      response = await fetch('qor.wasm');
    } catch (error) {
      refuse(`qor.wasm could not be downloaded: ${error.message}`);
      return;
    }
    if (!response.ok) {
      refuse(`qor.wasm could not be downloaded: HTTP ${response.status} ${response.statusText}`.trim());
      return;
    }
    try {
      module = await WebAssembly.compile(await response.arrayBuffer());
    } catch (error) {
      refuse(`qor.wasm is no module this browser can run: ${error.message}`);
      return;
    }
    box.hidden = false;
    term.open(box);
    again.addEventListener('click', () => {
      run().catch(failed);
    });
    await run();
  }

  function failed(error) {
    page.running = false;
    say(`qor stopped: ${error.message}`);
    controls.hidden = false;
  }

  load().catch(failed);
})();
