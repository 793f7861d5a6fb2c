// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// Runs qor's WebAssembly module, the same one the WASI runtimes run, in a
// terminal (xterm.js) on this page. qor-module.js, the page's last script,
// carries the module, so that the page needs no fetch and runs opened from
// a file as well as served. Three parts:
// - a line discipline as Linux's terminal has it in canonical mode: it
//   echoes what is typed, erases with Backspace, Ctrl-W and Ctrl-U, hands
//   each line to qor's standard input on Enter, ends the input with Ctrl-D
//   on an empty line, ends qor with Ctrl-C as SIGINT would, and takes
//   Ctrl-V, Ctrl-R, Ctrl-S, Ctrl-Q and Ctrl-Z as a terminal does;
// - the WASI calls qor makes, done here: its reads wait for a line, its
//   writes go to the terminal;
// - the run: load, start, the exit status, and running it again.
// qor's read must wait for typing without freezing the page. The module is
// built with binaryen's Asyncify pass: when a read or a write must wait,
// the call unwinds the module's stack into a buffer of its memory and the
// module returns; once the wait is over, the page calls it again, it winds
// back down to the same call, and that call returns what it got. Every
// browser engine with WebAssembly runs this, with no worker and no shared
// memory, and the module is the released one. A host's
// Content-Security-Policy must allow 'wasm-unsafe-eval'; no script of the
// page is inline.
'use strict';
(() => {
  const status = document.getElementById('status');
  const box = document.getElementById('terminal');
  const controls = document.getElementById('controls');
  const again = document.getElementById('again');
  const say = (text) => {
    status.textContent = text;
  };
  window.qorStarted = true; // for qor-module.js, which says when this script did not run
  // Why qor cannot run here, in place of the words on running it and the
  // terminal.
  const refuse = (text) => {
    document.getElementById('intro').hidden = true;
    box.hidden = true;
    say(text);
  };

  // What the page needs, each missing one said in one line.
  if (typeof WebAssembly !== 'object') {
    refuse('This browser has no WebAssembly, which qor needs to run here.');
    return;
  }
  // A site's Content-Security-Policy may forbid compiling WebAssembly; an
  // empty module, which every engine compiles, shows whether it does.
  try {
    new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])));
  } catch {
    refuse('This site\'s Content-Security-Policy does not let the page compile WebAssembly, which qor needs: ' +
        'its script-src must allow \'wasm-unsafe-eval\'.');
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

  // ---- Showing -----------------------------------------------------------
  // Everything the page shows in the terminal, qor's output and the echo,
  // goes through show(), in order. Output can be held: by Ctrl-S, as a
  // terminal's output is stopped, and while the terminal changes its width.
  const output = {
    stopped: false, // Ctrl-S
    busy: false, // a step of its own in the terminal, below, or a change of width
    held: [], // {data, callback} or {step} while held
  };
  const show = (data, callback) => {
    if (output.stopped || output.busy || output.held.length > 0) output.held.push({ data, callback });
    else term.write(data, callback);
  };
  // Shows what was held, in order, unless it is still held.
  const release = () => {
    while (!output.stopped && !output.busy && output.held.length > 0) {
      const { data, callback, step } = output.held.shift();
      if (step) {
        output.busy = true;
        step().finally(() => {
          output.busy = false;
          release();
        });
      } else term.write(data, callback);
    }
  };
  // Runs STEP, a function that returns a promise, in its turn: once all
  // before it is drawn, and before anything after it.
  const showStep = (step) => {
    output.held.push({ step });
    release();
  };
  // Throws away the text held, as a signal flushes a terminal's output.
  const discard = () => {
    for (const { callback } of output.held) {
      if (callback) callback();
    }
    output.held = output.held.filter((each) => each.step);
  };
  // Writes DATA to the terminal at once, for a step of its own, and
  // resolves once it is drawn.
  const drawn = (data = '') => new Promise((resolve) => term.write(data, resolve));
  // Resolves once everything shown so far is drawn.
  const shown = () => new Promise((resolve) => show('', resolve));
  // The buffer's row where the line the cursor is on begins, its wrapped
  // rows before it.
  const lineTop = () => {
    const buffer = term.buffer.active;
    let top = buffer.baseY + buffer.cursorY;
    while (top > 0 && buffer.getLine(top).isWrapped) top--;
    return top;
  };

  // ---- The line discipline -------------------------------------------
  // Typing is taken from the moment the terminal shows, before qor has
  // started too, as a terminal keeps what is typed ahead. What it does is
  // what Linux's terminal does in its default canonical mode, with a UTF-8
  // line (IUTF8): the keys below, their echo, its columns and its erasing.
  const tty = {
    taking: false, // whether typing is taken
    line: [], // the line being typed: {text, size (bytes), control} per character
    size: 0, // the line's bytes
    next: false, // Ctrl-V was typed: the next character goes in as it is
    input: null, // this run's lines and its end by a signal (newInput)
    // The columns as the terminal's driver counts them, from every byte
    // shown: the column of the next one, and the column where the line
    // being typed began. They say how far back erasing a tab goes.
    column: 0,
    start: 0,
  };
  // A line holds 4095 bytes at most, as a Linux terminal's does; what is
  // typed beyond is dropped, with no echo, until the line is handed over or
  // erased. The line's end always goes in.
  const lineLimit = 4095;
  // A run's input: the lines handed over and not yet read, the rest of a
  // line longer than a read, the pending read, and stop(STATUS), which
  // Ctrl-C or Ctrl-\ calls, also before qor has started, which settles
  // stopped with {stopped: STATUS}.
  const newInput = () => {
    const input = { ready: [], pending: null, waiting: null, signal: null };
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

  // Moves the driver's column over BYTES, as Linux does for its output:
  // a line feed (sent as CR LF) and a carriage return go to column 0, which
  // a line then starts at, a tab to the next multiple of 8, a backspace one
  // back, other control bytes and UTF-8's continuation bytes nowhere, the
  // rest one on.
  const advance = (bytes) => {
    for (const b of bytes) {
      if (b === 0x0a || b === 0x0d) tty.column = tty.start = 0;
      else if (b === 0x09) tty.column = (tty.column | 7) + 1;
      else if (b === 0x08) tty.column = Math.max(0, tty.column - 1);
      else if (b >= 0x20 && b !== 0x7f && (b & 0xc0) !== 0x80) tty.column++;
    }
  };
  // Adds TEXT to the echo, shown once the keys typed together are taken,
  // and counts its columns.
  let echo = '';
  const put = (text) => {
    echo += text;
    advance(encoder.encode(text));
  };
  const isControl = (code) => code < 0x20 || code === 0x7f;
  const caret = (code) => '^' + String.fromCharCode(code ^ 0x40);

  // Hands the line so far over to qor, with END after it.
  const handOver = (end) => {
    tty.input.ready.push(encoder.encode(tty.line.map((c) => c.text).join('') + end));
    tty.line = [];
    tty.size = 0;
  };
  // Adds a character to the line and echoes it: a control character as ^X,
  // but for a tab, which moves to the next tab stop.
  const add = (ch) => {
    const code = ch.codePointAt(0);
    const size = encoder.encode(ch).length;
    if (tty.size + size > lineLimit) return;
    if (tty.line.length === 0) tty.start = tty.column;
    tty.line.push({ text: ch, size, control: isControl(code) && ch !== '\t' });
    tty.size += size;
    put(isControl(code) && ch !== '\t' ? caret(code) : ch);
  };
  // Takes the last character off the line and erases its echo: two columns
  // for a control character, one for any other, and for a tab back to
  // where it began, counted from the tab before it or else from where the
  // line began.
  const eraseLast = () => {
    const c = tty.line.pop();
    tty.size -= c.size;
    if (c.text === '\t') {
      let columns = 0;
      let afterTab = false;
      for (let i = tty.line.length - 1; i >= 0; i--) {
        if (tty.line[i].text === '\t') {
          afterTab = true;
          break;
        }
        columns += tty.line[i].control ? 2 : 1;
      }
      if (!afterTab) columns += tty.start;
      put('\b'.repeat(Math.min(8 - (columns & 7), tty.column)));
    } else put('\b \b'.repeat(c.control ? 2 : 1));
  };
  // Whether C counts as part of a word for Ctrl-W: as Linux counts it, by
  // its first byte, a letter or digit of ASCII or Latin-1, or an underscore.
  // So the first byte of most characters beyond ASCII counts, but that of
  // Hebrew's letters (0xd7, Latin-1's multiplication sign) does not.
  const inWord = (c) => {
    const b = encoder.encode(c.text)[0];
    if (b < 0x80) return /[A-Za-z0-9_]/.test(c.text);
    return b >= 0xc0 && b !== 0xd7 && b !== 0xf7;
  };
  const eraseWord = () => {
    let seen = false;
    while (tty.line.length > 0) {
      if (inWord(tty.line[tty.line.length - 1])) seen = true;
      else if (seen) break;
      eraseLast();
    }
  };

  // The signals a key raises: Ctrl-C SIGINT, Ctrl-\ SIGQUIT, Ctrl-Z SIGTSTP.
  const signals = { '\x03': 2, '\x1c': 3, '\x1a': 20 };

  // Shows the echo TEXT, which erases: where the line began above the
  // terminal's rows, in its scrollback, the terminal is made as tall as
  // the line for the while, so that the erasing reaches all of it, as it
  // reaches no row above the top one. (A line that long is a paste, or
  // one typed in a narrow terminal.)
  const eraseAll = async (text) => {
    await drawn();
    const buffer = term.buffer.active;
    const top = lineTop();
    if (top >= buffer.baseY) {
      await drawn(text);
      return;
    }
    const rows = term.rows;
    term.resize(term.cols, rows + buffer.baseY - top);
    await drawn(text);
    term.resize(term.cols, rows);
  };

  const typed = (data) => {
    if (!tty.taking) return;
    // The columns before this echo, for a signal that throws it away.
    const mark = { column: tty.column, start: tty.start };
    for (const ch of data) {
      const code = ch.codePointAt(0);
      if (tty.next) {
        // Ctrl-V's ^ makes way for the character's own echo.
        tty.next = false;
        add(ch);
      } else if (ch === '\r' || ch === '\n') {
        put('\r\n');
        handOver('\n');
      } else if (ch === '\x7f') {
        if (tty.line.length > 0) eraseLast();
      } else if (ch === '\x15') {
        while (tty.line.length > 0) eraseLast();
      } else if (ch === '\x17') {
        eraseWord();
      } else if (ch === '\x04') {
        // On an empty line the end of the input; else the line so far,
        // without a line feed, as a terminal hands it.
        handOver('');
      } else if (ch === '\x16') {
        // Literal next: ^ stays under the cursor until the next key.
        tty.next = true;
        put('^\b');
      } else if (ch === '\x12') {
        // Reprint: the line again on a row of its own.
        put(caret(code) + '\r\n');
        for (const c of tty.line) put(c.control ? caret(c.text.codePointAt(0)) : c.text);
      } else if (ch === '\x13') {
        output.stopped = true;
      } else if (ch === '\x11') {
        output.stopped = false;
      } else if (ch in signals) {
        // As a terminal does on a signal: what is typed and not yet read
        // is thrown away, with the output not yet shown, output starts
        // again, and the signal's character is echoed. Ctrl-C and Ctrl-\
        // end qor. Ctrl-Z would stop it and hand the terminal to a shell;
        // with no shell here, as on a terminal with no job control, qor
        // runs on.
        tty.input.ready = [];
        tty.input.pending = null;
        tty.line = [];
        tty.size = 0;
        output.stopped = false;
        discard();
        echo = '';
        tty.column = mark.column;
        tty.start = mark.start;
        put(caret(code));
        if (signals[ch] === 20) continue;
        show(echo);
        echo = '';
        tty.taking = false;
        tty.input.stop(128 + signals[ch]);
        return;
      } else {
        add(ch);
      }
    }
    if (echo.includes('\b')) showStep(eraseAll.bind(null, echo));
    else if (echo) show(echo);
    echo = '';
    release();
    deliver(tty.input);
  };
  term.onData(typed);
  // Tab and Shift+Tab move the focus on, out of the terminal, as everywhere
  // else on the page; Ctrl+I types a tab. (WebKitGTK names Shift+Tab
  // ISO_Left_Tab; its key code is Tab's.) Ctrl+Backspace and Alt+Backspace
  // erase a word, as Ctrl+W does, which a browser keeps for itself.
  term.attachCustomKeyEventHandler((event) => {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if ((event.key === 'Tab' || event.keyCode === 9) && plain) return false;
    if (event.key === 'Backspace' && (event.ctrlKey || event.altKey) && !event.metaKey) {
      if (event.type === 'keydown') typed('\x17');
      event.preventDefault();
      return false;
    }
    return true;
  });
  // While qor runs, leaving the page (closing its tab, reloading it, going
  // elsewhere) asks first, as the session would be lost.
  window.addEventListener('beforeunload', (event) => {
    if (!tty.taking) return;
    event.preventDefault();
    event.returnValue = '';
  });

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

  // The calls, each returning its result or a promise of it; INPUT is
  // the run's own lines.
  function wasi(memory, input) {
    const view = () => new DataView(memory().buffer);
    const bytes = () => new Uint8Array(memory().buffer);
    const args = [encoder.encode('qor\0')];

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
      input.pending = done < line.length ? line.subarray(done) : null;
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
        if (input.pending) return give(input.pending, iovs, count, nread);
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
          advance(piece);
          show(piece, () => {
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
    output.stopped = false;
    discard();
    tty.line = [];
    tty.size = 0;
    tty.next = false;
    tty.column = tty.start = 0;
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
    // What qor wrote last is shown, also where Ctrl-S stopped the output.
    output.stopped = false;
    release();
    await shown(); // the last output and the ^C drawn
    say(`qor ended with status ${code}.`);
    controls.hidden = false;
    again.focus();
  }

  // qor's module, from qor-module.js, the page's last script, loaded while
  // the terminal already takes typing: null where it did not come.
  const moduleScript = new Promise((resolve) => {
    const seen = (event) => {
      if (event.target instanceof HTMLScriptElement && event.target.id === 'qor-module') {
        resolve(typeof window.qorModule === 'string' ? window.qorModule : null);
      }
    };
    // (A load event does not go on from the document to the window.)
    document.addEventListener('load', seen, true);
    document.addEventListener('error', seen, true);
  });

  async function load() {
    box.hidden = false;
    term.open(box);
    takeInputEvents(term.textarea);
    term.write(modes);
    fit();
    let fitting = Promise.resolve();
    window.addEventListener('resize', () => {
      fitting = fitting.then(fit);
    });
    ready();
    const text = await moduleScript;
    if (text === null) {
      refuse('qor\'s module did not arrive whole: its script, qor-module.js beside this page, is missing or cut ' +
          'short. Load the page again, or get the page again.');
      return;
    }
    try {
      module = await WebAssembly.compile(Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
    } catch (error) {
      refuse(`qor's module is no module this browser can run: ${error.message}`);
      return;
    }
    again.addEventListener('click', () => {
      ready();
      run().catch(failed);
    });
    await run();
  }

  // ---- The terminal's width --------------------------------------------

  // Gives the terminal COLS columns. The terminal re-wraps its lines to the
  // new width, but for the line the cursor is on, which it leaves to the
  // program. Here that line is qor's prompt and the line being typed, so
  // the page has it re-wrapped too: it moves the cursor off that line, onto
  // a row above it that a taller terminal brings into view, and back once
  // the line is re-wrapped, to the same place in it. It runs as a step of
  // its own in the output (showStep).
  async function resize(cols) {
    const rows = term.rows;
    await drawn();
    let buffer = term.buffer.active;
    const cursor = buffer.baseY + buffer.cursorY;
    const top = lineTop();
    const offset = (cursor - top) * term.cols + buffer.cursorX;
    if (top === 0) {
      term.resize(cols, rows);
      return;
    }
    term.resize(term.cols, rows + cursor - top + 1);
    const marker = term.registerMarker(top - cursor);
    await drawn('\x1b[H');
    term.resize(cols, term.rows);
    buffer = term.buffer.active;
    let row = marker.line + Math.floor(offset / cols);
    const column = offset % cols;
    marker.dispose();
    // At the end of a full row the cursor waits there for the next
    // character, which then goes on the row below, as it did before.
    let move;
    if (column === 0 && offset > 0 && !(buffer.getLine(row) && buffer.getLine(row).isWrapped)) {
      row--;
      move = `\x1b[${row - buffer.baseY + 1};${cols}H` + (buffer.getLine(row).getCell(cols - 1).getChars() || ' ');
    } else move = `\x1b[${row - buffer.baseY + 1};${column + 1}H`;
    await drawn(move);
    term.resize(cols, rows);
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
    return cols === term.cols ? null : new Promise((done) => showStep(() => resize(cols).then(done)));
  }

  function failed(error) {
    page.running = false;
    tty.taking = false;
    say(`qor stopped: ${error.message}`);
    controls.hidden = false;
  }

  load().catch(failed);
})();
