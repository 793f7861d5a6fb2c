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
// qor's read must wait for typing without freezing the page. The module is
// built with binaryen's Asyncify pass: when a read or a write must wait,
// the call unwinds the module's stack into a buffer of its memory and the
// module returns; once the wait is over, the page calls it again, it winds
// back down to the same call, and that call returns what it got. Every
// browser engine with WebAssembly runs this, with no worker, no shared
// memory and no special headers, and the module is the released one.
'use strict';
(() => {
  const status = document.getElementById('status');
  const box = document.getElementById('terminal');
  const controls = document.getElementById('controls');
  const again = document.getElementById('again');
  const say = (text) => {
    status.textContent = text;
  };
  // Why qor cannot run here, in place of the words on running it and the
  // terminal.
  const refuse = (text) => {
    document.getElementById('intro').hidden = true;
    box.hidden = true;
    say(text);
  };

  // What the page needs, each missing one said in one line.
  if (location.protocol === 'file:') {
    refuse('This page must be served over HTTP to run qor: in its folder, run ' +
        '"python3 -m http.server --bind 127.0.0.1", which offers it to this ' +
        'computer alone, and open http://127.0.0.1:8000/.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    refuse('This browser has no WebAssembly, which qor needs to run here.');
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
  // Backspace at the start of a row goes back to the end of the row above
  // when that row wrapped, so that erasing works across wrapped rows as it
  // does on a terminal with reverse wraparound.
  const modes = '\x1b[?45h';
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
  // Typing is taken from the moment the terminal shows, before qor has
  // started too, as a terminal keeps what is typed ahead.
  const tty = {
    taking: false, // whether typing is taken
    line: [], // the line being typed: {text, width} per character
    column: 0, // the terminal's column after the line's echo
    input: null, // this run's lines and its end by a signal (newInput)
  };
  // A run's input: the lines handed over and not yet read, the pending
  // read, and stop(STATUS), which Ctrl-C or Ctrl-\ calls, also before qor
  // has started, which settles stopped with {stopped: STATUS}.
  const newInput = () => {
    const input = { ready: [], waiting: null, signal: null };
    input.stopped = new Promise((resolve) => {
      input.stop = (code) => {
        input.signal = code;
        resolve({ stopped: code });
      };
    });
    return input;
  };

  // Gives INPUT's pending read its next line, if both are there.
  const deliver = (input) => {
    if (input.waiting && input.ready.length > 0) {
      const resolve = input.waiting;
      input.waiting = null;
      resolve(input.ready.shift());
    }
  };
  const nextLine = (input) =>
    new Promise((resolve) => {
      input.waiting = resolve;
      deliver(input);
    });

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

  const typed = (data) => {
    if (!tty.taking) return;
    let out = '';
    for (const ch of data) {
      const code = ch.codePointAt(0);
      if (ch === '\r' || ch === '\n') {
        out += '\r\n';
        tty.input.ready.push(encoder.encode(lineText() + '\n'));
        tty.line = [];
      } else if (ch === '\x7f') {
        if (tty.line.length > 0) out += eraseLast();
      } else if (ch === '\x15') {
        while (tty.line.length > 0) out += eraseLast();
      } else if (ch === '\x17') {
        // As Linux erases a word: what is no letter, digit or underscore
        // before it, then the letters, digits and underscores.
        const word = (c) => /[\p{L}\p{N}_]/u.test(c.text);
        while (tty.line.length > 0 && !word(last())) out += eraseLast();
        while (tty.line.length > 0 && word(last())) out += eraseLast();
      } else if (ch === '\x04') {
        // On an empty line the end of the input; else the line so far,
        // without a line feed, as a terminal hands it.
        tty.input.ready.push(encoder.encode(lineText()));
        tty.line = [];
      } else if (ch in signals) {
        // As a terminal does on a signal: what is typed and not yet read
        // is thrown away, with the echo not yet shown, and the signal's
        // character is echoed; then qor ends by the signal.
        tty.input.ready = [];
        tty.line = [];
        term.write('^' + String.fromCharCode(code + 64));
        tty.taking = false;
        tty.input.stop(128 + signals[ch]);
        return;
      } else if (ch === '\t') {
        add(ch, 8 - (column() % 8));
        out += ch;
      } else if (code < 0x20) {
        add(ch, 2);
        out += '^' + String.fromCharCode(code + 64);
      } else {
        add(ch, 1);
        out += ch;
      }
    }
    if (out) term.write(out);
    deliver(tty.input);
  };
  term.onData(typed);
  // Tab and Shift+Tab move the focus on, out of the terminal, as everywhere
  // else on the page; Ctrl+I types a tab. (WebKitGTK names Shift+Tab
  // ISO_Left_Tab; its key code is Tab's.)
  term.attachCustomKeyEventHandler((event) =>
    !((event.key === 'Tab' || event.keyCode === 9) && !event.ctrlKey && !event.altKey && !event.metaKey));

  // Text that comes as an input event with no key pressed (an on-screen
  // keyboard, dictation, an emoji picker, a character Chromium inserts):
  // the terminal drops it in screen reader mode, so it is taken here. Text
  // of a key press comes through the terminal as typing.
  function takeInputEvents(area) {
    let down = false; // a key is down
    let pressed = false; // that key typed its text itself
    area.addEventListener('keydown', () => {
      down = true;
      pressed = false;
    });
    area.addEventListener('keypress', () => {
      pressed = true;
    });
    area.addEventListener('keyup', () => {
      down = false;
      pressed = false;
    });
    area.addEventListener('input', (event) => {
      if (event.inputType === 'insertText' && event.data && !pressed && !(event.composed && down)) {
        typed(event.data);
      }
    });
  }

  // ---- Pausing the module (Asyncify) -------------------------------------
  const UNWINDING = 1;
  const REWINDING = 2;

  // The imports of INSTANCE, made from CALLS, each of which returns its
  // result, or a promise of it when it must wait; and the way to run an
  // export that may pause, which returns a promise of how it ended.
  function pausing(calls, getInstance) {
    let data = 0; // the buffer the stack unwinds into, a page of its own
    let paused = null; // what the paused call waits for
    let result = 0; // what it got, returned when the module winds back
    const imports = {};
    for (const [name, call] of Object.entries(calls)) {
      imports[name] = (...args) => {
        const e = getInstance().exports;
        if (e.asyncify_get_state() === REWINDING) {
          e.asyncify_stop_rewind();
          return result;
        }
        const got = call(...args);
        if (typeof got === 'number') return got;
        if (data === 0) data = e.memory.grow(1) * 65536;
        // The buffer's header: where the stack goes next, and its end.
        const view = new DataView(e.memory.buffer);
        view.setUint32(data, data + 8, true);
        view.setUint32(data + 4, data + 65536, true);
        paused = got;
        e.asyncify_start_unwind(data);
        return 0;
      };
    }
    // Runs FN to its end, through its pauses, unless STOPPED (a promise of
    // {stopped: status}) comes first.
    const run = async (fn, stopped) => {
      const e = getInstance().exports;
      for (;;) {
        fn();
        if (e.asyncify_get_state() !== UNWINDING) return { ended: true };
        e.asyncify_stop_unwind();
        const next = await Promise.race([paused.then((value) => ({ value })), stopped]);
        if ('stopped' in next) return next;
        result = next.value;
        e.asyncify_start_rewind(data);
      }
    };
    return { imports, run };
  }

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
  // so that a flood of answers keeps the page responsive and loses nothing,
  // and Ctrl-C shows soon even then.
  const backlogLimit = 1 << 16;
  const shown = () => new Promise((resolve) => term.write('', resolve));

  // The calls, each returning its result or a promise of it; INPUT is
  // the run's own lines.
  function wasi(memory, input) {
    const view = () => new DataView(memory().buffer);
    const bytes = () => new Uint8Array(memory().buffer);
    const args = [encoder.encode('qor\0')];
    let pending = null; // the rest of a line longer than a read

    const iovecs = (iovs, count) => {
      const v = view();
      const list = [];
      for (let i = 0; i < count; i++) {
        list.push([v.getUint32(iovs + i * 8, true), v.getUint32(iovs + i * 8 + 4, true)]);
      }
      return list;
    };
    // Copies LINE into the read's buffers; the rest waits for the next read.
    const give = (line, iovs, count, nread) => {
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
      fd_read(fd, iovs, count, nread) {
        if (fd !== 0) return EBADF;
        if (pending) return give(pending, iovs, count, nread);
        if (input.ready.length > 0) return give(input.ready.shift(), iovs, count, nread);
        return nextLine(input).then((line) => give(line, iovs, count, nread));
      },
      fd_write(fd, iovs, count, nwritten) {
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
        if (page.backlog <= backlogLimit) return ESUCCESS;
        return (async () => {
          while (page.backlog > backlogLimit) await shown();
          return ESUCCESS;
        })();
      },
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

  // Takes typing for a new run, on a fresh screen after a run (whose
  // output is all drawn by the time it has ended).
  function ready() {
    controls.hidden = true;
    if (page.exitStatus !== null) {
      term.reset();
      term.write(modes);
    }
    tty.line = [];
    tty.input = newInput();
    tty.taking = true;
    term.focus();
  }

  async function run() {
    page.written = 0;
    page.exitStatus = null;
    const input = tty.input;
    let instance = null;
    const calls = wasi(() => instance.exports.memory, input);
    // Any other call the module imports (poll_oneoff: reads here wait by
    // themselves) fails with ENOSYS, as a call the system lacks.
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (from === 'wasi_snapshot_preview1' && kind === 'function' && !(name in calls)) {
        calls[name] = () => ENOSYS;
      }
    }
    const { imports, run: runPausing } = pausing(calls, () => instance);
    instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: imports });
    // A signal typed before qor has started ends it before it runs.
    let code = input.signal;
    if (code === null) {
      page.running = true;
      say('qor is running: type a command in the terminal.');
      try {
        const how = await runPausing(instance.exports._start, input.stopped);
        code = how.ended ? 0 : how.stopped;
      } catch (error) {
        if (!(error instanceof Exit)) throw error;
        code = error.code;
      }
    }
    // The module is left where it is: nothing calls it again.
    page.running = false;
    tty.taking = false;
    input.waiting = null;
    page.exitStatus = code;
    await shown(); // the last output and the ^C drawn
    say(`qor ended with status ${code}.`);
    controls.hidden = false;
    again.focus();
  }

  async function load() {
    box.hidden = false;
    term.open(box);
    takeInputEvents(term.textarea);
    term.write(modes);
    fit();
    window.addEventListener('resize', fit);
    ready();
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
    again.addEventListener('click', () => {
      ready();
      run().catch(failed);
    });
    await run();
  }

  // As many columns as the box holds, up to 80: on a narrow screen qor's
  // lines wrap, as they do in a narrow terminal.
  function fit() {
    const style = getComputedStyle(box);
    const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${term.options.fontSize}px ${term.options.fontFamily}`;
    const cell = context.measureText('W'.repeat(32)).width / 32;
    const cols = Math.max(20, Math.min(80, Math.floor(width / cell) - 1));
    if (cols !== term.cols) term.resize(cols, term.rows);
  }

  function failed(error) {
    page.running = false;
    tty.taking = false;
    say(`qor stopped: ${error.message}`);
    controls.hidden = false;
  }

  load().catch(failed);
})();
