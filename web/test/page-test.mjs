// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// The page's tests, in real browsers of the three engines: headless
// Chromium and Firefox ESR, driven by puppeteer-core (Firefox over WebDriver
// BiDi), and WebKitGTK's MiniBrowser, driven by WebKitWebDriver
// (webdriver.mjs), the three side by side. Each loads the page from a
// local server and types a table of inputs. For each, the terminal's
// screen must equal, line by line, what the same keystrokes give the
// native qor on a pseudo-terminal (native-pty.py), drawn by xterm.js's
// headless terminal with reverse wraparound; the exit status must be the
// same too. Then the page's own
// cases: keys typed before qor starts, a line's limit and a pasted
// megabyte erased, a line re-wrapped as the window narrows, a flood of
// answers and Ctrl-C in it, running qor again, a phone's narrow screen, the
// page opened from its folder and under a host's Content-Security-Policy,
// and the one-line messages of a page that cannot run. Last, in a window
// of its own for each engine, real key events (xdotool): Ctrl+W, which the
// browser keeps, and Ctrl+Backspace.
// Prints, for each browser, the time from navigation to the first prompt.
// Usage: node web/test/page-test.mjs PAGE_FOLDER NATIVE_QOR [SCREENSHOT_FOLDER]
//        node web/test/page-test.mjs --browsers
import { execFile, execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import process from 'node:process';
import { promisify } from 'node:util';
import headless from '@xterm/headless';
import puppeteer from 'puppeteer-core';
import { launchWebKit, miniBrowser, startDisplay } from './webdriver.mjs';

// The browsers it drives; --browsers prints their names, a line each. For
// the keys a browser keeps for itself, which only real key events reach,
// each also runs in a window on a display of its own (real), where
// xdotool types.
const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking'];
const browsers = [
  { name: 'chromium', launch: () => puppeteer.launch({ headless: true, browser: 'chrome',
    executablePath: '/usr/bin/chromium', args: chromiumFlags }),
  real: (env) => puppeteer.launch({ headless: false, browser: 'chrome', executablePath: '/usr/bin/chromium', env,
    args: [...chromiumFlags, '--window-position=0,0', '--window-size=1000,800'] }) },
  { name: 'firefox-esr', launch: () => puppeteer.launch({ headless: true, browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr' }),
  real: (env) => puppeteer.launch({ headless: false, browser: 'firefox', executablePath: '/usr/bin/firefox-esr', env }) },
  { name: 'webkitgtk', launch: launchWebKit, real: null },
];
// QOR_PAGE_BROWSERS, names with commas between, runs those alone, and
// QOR_PAGE_CASES, a regular expression, the table's cases it matches alone:
// for a developer's quicker round.
if (process.env.QOR_PAGE_BROWSERS) {
  const only = process.env.QOR_PAGE_BROWSERS.split(',');
  browsers.splice(0, browsers.length, ...browsers.filter((b) => only.includes(b.name)));
}
if (process.argv[2] === '--browsers') {
  console.log(browsers.map((b) => b.name).join('\n'));
  process.exit(0);
}

const [folder, native, shots] = process.argv.slice(2).map((p) => p && resolve(p));
if (!folder || !native) {
  console.error('usage: node web/test/page-test.mjs PAGE_FOLDER NATIVE_QOR [SCREENSHOT_FOLDER]');
  process.exit(2);
}
const here = fileURLToPath(new URL('.', import.meta.url));

// One keystroke or paste: how the page gets it, and the bytes a terminal
// sends for it.
const text = (s) => ({ type: s, bytes: s });
const enter = { press: 'Enter', bytes: '\r' };
const backspace = { press: 'Backspace', bytes: '\x7f' };
const ctrl = (key) => ({ ctrl: key, bytes: String.fromCharCode(key.charCodeAt(0) - 96) });
// A key with a modifier held, which sends BYTES.
const chord = (modifier, key, bytes) => ({ chord: [modifier, key], bytes });
// A paste: xterm.js hands a pasted line end over as Enter's carriage return.
const paste = (s) => ({ paste: s, bytes: s.replace(/\r?\n/g, '\r') });
// Text that comes as an input event with no key pressed, as from an
// on-screen keyboard, dictation or an emoji picker.
const insert = (s) => ({ insert: s, bytes: s });
// Tab or Shift+Tab, which leave the terminal and type nothing; the focus is
// then put back.
const tab = (shift) => ({ tab: true, shift, bytes: '' });

// Each case: steps, each typed once the screen has settled.
const cases = [
  { name: 'help', steps: [[text('help'), enter]], shot: true },
  { name: 'version', steps: [[text('version'), enter]] },
  { name: 'copyright', steps: [[text('copyright'), enter]] },
  { name: 'an unknown word', steps: [[text('bogus'), enter]] },
  { name: 'a capitalised keyword', steps: [[text('Help'), enter]] },
  { name: 'several words on a line', steps: [[text('help version  copyright'), enter]] },
  { name: 'an empty line', steps: [[enter], [text('version'), enter]] },
  { name: 'a word edited with Backspace',
    steps: [[text('helpx'), backspace, enter], [text('versiom'), backspace, backspace, text('n'), enter]] },
  { name: 'a line erased with Ctrl-U', steps: [[text('bogus words'), ctrl('u'), text('version'), enter]] },
  { name: 'a word erased with Ctrl-W, which stops at punctuation',
    steps: [[text('help version/exit'), ctrl('w'), enter]] },
  { name: 'Ctrl-W after a word, punctuation and a space', steps: [[text('help version/ '), ctrl('w'), enter]] },
  { name: 'a pasted block', steps: [[paste('version\ncopyright\nbogus\n')]] },
  { name: 'tabs, and a tab erased',
    steps: [[paste('help\tversion\n')], [paste('ab\t'), backspace, backspace, text('copyright'), enter]] },
  { name: 'a word longer than 15 bytes', steps: [[text('versionversionversion'), enter], [text('abcdefghijklmnopq'), enter]] },
  { name: 'exit', steps: [[text('exit'), enter]] },
  { name: 'Ctrl-D', steps: [[text('help'), enter], [ctrl('d')]] },
  { name: 'Ctrl-D after a word', steps: [[text('version'), ctrl('d')], [ctrl('d')]] },
  { name: 'Ctrl-C', steps: [[text('help')], [ctrl('c')]] },
  { name: 'Ctrl-\\', steps: [[text('version')], [paste('\x1c')]] },
  { name: 'Ctrl-C after a line not yet read, in one paste', steps: [[paste('help\n\x03')]] },
  { name: 'Backspace across a wrapped row',
    steps: [[text('x'.repeat(85)), ...Array(10).fill(backspace), enter]] },
  { name: 'Ctrl-U across a wrapped row', steps: [[text('bogus '.repeat(16)), ctrl('u'), text('version'), enter]] },
  { name: 'Tab and Shift+Tab leave the terminal; Ctrl+I types a tab',
    steps: [[text('he'), tab(false), tab(true), text('lp'), ctrl('i'), text('version'), enter]] },
  { name: 'text that comes without a key press', steps: [[insert('help'), enter], [insert('vers'), text('ion'), enter]] },
  { name: 'a character that comes without a key press, erased',
    steps: [[text('help'), insert('\u00e9'), backspace, enter]] },
  { name: 'Ctrl+Backspace and Alt+Backspace erase a word, as Ctrl-W does',
    steps: [[text('help version'), chord('Control', 'Backspace', '\x17'), text('copyright bogus'),
      chord('Alt', 'Backspace', '\x17'), enter]] },
  { name: 'Ctrl-W over a word with a dash beyond ASCII', steps: [[text('help version\u2014x'), ctrl('w'), enter]] },
  { name: 'Ctrl-W over Hebrew letters, which are no word to a terminal',
    steps: [[text('help \u05d0\u05d1'), ctrl('w'), text('version'), enter]] },
  { name: 'Ctrl-V Ctrl-C puts a ^C into the word', steps: [[text('hel'), ctrl('v'), ctrl('c'), text('p'), enter], [text('version'), enter]] },
  { name: 'Ctrl-V shows ^ until the next key', steps: [[text('hel'), ctrl('v')]] },
  { name: 'Ctrl-V Ctrl-U and Ctrl-V Backspace go in as they are, and are erased as two columns',
    steps: [[text('hel'), ctrl('v'), ctrl('u'), text('p'), enter], [text('ab'), ctrl('v'), backspace, backspace, backspace, text('help'), enter]] },
  { name: 'Ctrl-R shows the line again', steps: [[text('hel'), ctrl('r'), text('p'), enter]] },
  { name: 'Ctrl-R, then a tab erased from the new row', steps: [[paste('h\te'), ctrl('r'), backspace, backspace, backspace, text('version'), enter]] },
  { name: 'Ctrl-S holds the output', steps: [[text('he')], [ctrl('s'), text('lp'), enter]] },
  { name: 'Ctrl-S, then Ctrl-Q shows what was held',
    steps: [[text('he')], [ctrl('s'), text('lp'), enter], [ctrl('q')], [text('version'), enter]] },
  { name: 'Ctrl-C while the output is held', steps: [[text('he')], [ctrl('s'), text('lp'), enter], [ctrl('c')]] },
  { name: 'Ctrl-Z throws away the line, and qor runs on', steps: [[text('help')], [ctrl('z'), text('version'), enter]] },
];

let failures = 0;
const fail = (what) => {
  failures++;
  console.log(`FAIL ${what}`);
};

// ---- The native program on a pseudo-terminal, drawn by xterm.js ---------
// With AHEAD, the first step is typed before qor starts.
// Each run mostly waits for its screen to settle: a few run at once.
const running = { now: 0, waiting: [] };
async function nativeScreen(steps, ahead = false) {
  const keys = JSON.stringify(steps.map((step) => step.map((k) => k.bytes).join('')));
  if (running.now >= 8) await new Promise((go) => running.waiting.push(go));
  running.now++;
  let got;
  try {
    got = JSON.parse((await promisify(execFile)('python3',
      [join(here, 'native-pty.py'), ...(ahead ? ['--ahead'] : []), native, keys])).stdout);
  } finally {
    running.now--;
    if (running.waiting.length > 0) running.waiting.shift()();
  }
  const term = new headless.Terminal({ cols: 80, rows: 24, scrollback: 5000, allowProposedApi: true });
  // A terminal with reverse wraparound, where an erase at a row's start
  // goes back to the row above, as the page's terminal.
  await new Promise((done) => term.write('\x1b[?45h', done));
  await new Promise((done) => term.write(Buffer.from(got.output, 'base64'), done));
  return { lines: screenLines(term), unwrapped: unwrappedLines(term), status: got.ended ? got.status : null };
}

// The lines of TERM's screen with their wrapped rows joined and their
// trailing blanks cut: the same whatever the width.
function unwrappedLines(term) {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; i++) {
    const row = buffer.getLine(i);
    if (row.isWrapped) lines[lines.length - 1] += row.translateToString();
    else lines.push(row.translateToString());
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
  return trimmed;
}

function screenLines(term) {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; i++) lines.push(buffer.getLine(i).translateToString(true));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// ---- The page -------------------------------------------------------------
// A static server of the folder ROOT on a port of its own. Options: HELD,
// qor-module.js held back until the server's release() is called (and sent at
// once after that, until hold() holds it again); HEADERS, sent with the
// page; CUT, how qor-module.js comes cut to half its length: 'honest'
// with that length announced, 'short' with the whole length announced and
// the connection then closed.
function serve(root, { held = false, headers = {}, cut = null } = {}) {
  let waiting = [];
  let holding = held;
  const types = { html: 'text/html', js: 'text/javascript', css: 'text/css' };
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://here').pathname;
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404, 'File not found').end();
      return;
    }
    const type = types[file.split('.').pop()] || 'application/octet-stream';
    const module = path === '/qor-module.js';
    let body = readFileSync(file);
    const length = body.length;
    if (module && cut) body = body.subarray(0, body.length >> 1);
    const send = () => {
      response.writeHead(200, { 'content-type': type, 'content-length': cut === 'short' && module ? length : body.length,
        ...headers });
      if (cut === 'short' && module) {
        response.write(body);
        setTimeout(() => response.destroy(), 100);
      } else response.end(body);
    };
    if (module && holding) waiting.push(send);
    else send();
  });
  const release = () => {
    holding = false;
    for (const send of waiting.splice(0)) send();
  };
  return new Promise((ready) => server.listen(0, '127.0.0.1', () =>
    ready({ url: `http://127.0.0.1:${server.address().port}/`, release, hold: () => { holding = true; },
      stop: () => { release(); server.close(); } })));
}

// The page's screen and state, as the page's terminal has drawn them.
const pageState = (page) => page.evaluate(() => new Promise((done) => {
  const q = window.qorPage;
  q.terminal.write('', () => {
    const buffer = q.terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; i++) lines.push(buffer.getLine(i).translateToString(true));
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    done({ lines, running: q.running, status: q.exitStatus, written: q.written, cols: q.terminal.cols,
      message: document.getElementById('status').textContent });
  });
}));

// Waits until qor waits at its prompt or has ended, and nothing changes;
// elsewhere (a word not yet ended) until nothing changes for a second.
async function settle(page) {
  let last = '';
  let still = 0;
  for (let tries = 0; tries < 300; tries++) {
    await new Promise((r) => setTimeout(r, 100));
    const state = await pageState(page);
    const now = JSON.stringify(state);
    still = now === last ? still + 1 : 0;
    const resting = !state.running || (state.lines.at(-1) || '').endsWith(' _>>');
    if ((resting && still > 0) || still >= 10) return state;
    last = now;
  }
  throw new Error('the page never settled');
}

// The page's screen as unwrappedLines gives it.
const unwrapped = (page) => page.evaluate((code) => new Promise((done) => window.qorPage.terminal.write('', () => {
  done(new Function('term', `return (${code})(term);`)(window.qorPage.terminal));
})), unwrappedLines.toString());

async function press(page, key) {
  if (key.type !== undefined) await page.keyboard.type(key.type);
  else if (key.press) await page.keyboard.press(key.press);
  else if (key.ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key.ctrl);
    await page.keyboard.up('Control');
  } else if (key.chord) {
    await page.keyboard.down(key.chord[0]);
    await page.keyboard.press(key.chord[1]);
    await page.keyboard.up(key.chord[0]);
  } else if (key.paste !== undefined) {
    await page.evaluate((s) => window.qorPage.terminal.paste(s), key.paste);
  } else if (key.insert !== undefined) {
    await page.evaluate((s) => document.activeElement.dispatchEvent(
      new InputEvent('input', { data: s, inputType: 'insertText', bubbles: true })), key.insert);
  } else if (key.tab) {
    if (key.shift) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (key.shift) await page.keyboard.up('Shift');
    if (await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea'))) {
      fail(`${key.shift ? 'Shift+Tab' : 'Tab'} left the focus in the terminal`);
    }
    await page.focus('.xterm-helper-textarea');
  }
}

// Types the first step of typedAhead at once, then has SITE send qor's
// module if it holds it; the second step once qor has started and
// settled; returns the state at the end.
async function typeAhead(page, site) {
  for (const key of typedAhead[0]) await press(page, key);
  site.release();
  await page.waitForFunction(() => window.qorPage.running);
  await settle(page);
  for (const key of typedAhead[1]) await press(page, key);
  return settle(page);
}

async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.qorPage && window.qorPage.running, { timeout: 30000 });
  await page.focus('.xterm-helper-textarea');
}

function same(what, want, got) {
  const a = JSON.stringify(want, null, 1);
  const b = JSON.stringify(got, null, 1);
  if (a !== b) {
    fail(what);
    console.log('  native:', a.replace(/\n/g, '\n  '));
    console.log('  page:  ', b.replace(/\n/g, '\n  '));
    return false;
  }
  return true;
}

// ---- Real keys ----------------------------------------------------------
// The keys a browser keeps: in a visible window, with the key events of
// X itself (xdotool), Ctrl+W while qor runs must not lose the session,
// but ask first; once qor has ended, it closes the tab as it asks nothing.
// Ctrl+Backspace, which the browser leaves to the page, erases a word.
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
async function realKeys(name, real) {
  const screen = await startDisplay();
  const env = { ...process.env, DISPLAY: screen.display };
  // Each call within a time limit: a window that never shows fails the
  // test rather than holding it up for good. The page's window is given
  // two minutes to show: a browser's first window on a machine busy with
  // other work has taken more than half a minute.
  const xdotool = (...args) => execFileSync('xdotool', args, { env, timeout: 30000 }).toString();
  const shown = () => execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^qor: '],
    { env, timeout: 120000 }).toString();
  // Puts the keyboard's focus on the page's window and types.
  const type = (...keys) => {
    const window = shown().trim().split('\n').at(-1);
    xdotool('windowfocus', '--sync', window);
    xdotool('mousemove', '--window', window, '300', '300');
    for (const key of keys) {
      if (key.startsWith('+')) xdotool('key', key.slice(1));
      else xdotool('type', '--delay', '30', key);
    }
  };
  const url = `file://${join(folder, 'index.html')}`;
  try {
    if (real === null) {
      // MiniBrowser as a user starts it, for WebDriver answers the
      // browser's questions itself: it shows the window is kept.
      const browser = spawn(miniBrowser, [url], { env, stdio: 'ignore' });
      const gone = new Promise((resolve) => browser.on('exit', resolve));
      const closed = async (ms) => Promise.race([gone.then(() => true), pause(ms).then(() => false)]);
      try {
        await pause(3000);
        type('help', '+Return');
        await pause(1000);
        type('+ctrl+w');
        const kept = !(await closed(3000));
        type('+Escape');
        await pause(500);
        type('exit', '+Return');
        await pause(1000);
        type('+ctrl+w');
        const then = await closed(5000);
        if (kept && then) console.log(`ok   ${name}: real keys: Ctrl+W while qor runs keeps the window; once it has ended, closes it`);
        else fail(`${name}: real keys: Ctrl+W while qor runs ${kept ? 'kept' : 'closed'} the window; after exit it ${then ? 'closed' : 'kept'} it`);
      } finally {
        browser.kill();
      }
      return;
    }
    const browser = await real(env);
    try {
      const page = await browser.newPage();
      const asked = [];
      page.on('dialog', (dialog) => {
        asked.push(dialog.type());
        dialog.dismiss();
      });
      await open(page, url);
      type('help version', '+ctrl+BackSpace', '+Return');
      let state = await settle(page);
      if (same(`${name}: real keys: Ctrl+Backspace erases a word`, expected.help.unwrapped, await unwrapped(page))) {
        console.log(`ok   ${name}: real keys: Ctrl+Backspace erases a word`);
      }
      type('+ctrl+w');
      await pause(2000);
      state = await pageState(page);
      if (asked.join() === 'beforeunload' && !page.isClosed() && state.running) {
        console.log(`ok   ${name}: real keys: Ctrl+W while qor runs asks first, and staying keeps qor running`);
      } else fail(`${name}: real keys: Ctrl+W while qor runs: asked ${JSON.stringify(asked)}, closed ${page.isClosed()}`);
      type('exit', '+Return');
      state = await settle(page);
      type('+ctrl+w');
      for (let i = 0; i < 50 && !page.isClosed(); i++) await pause(100);
      if (state.status === 0 && page.isClosed() && asked.length === 1) {
        console.log(`ok   ${name}: real keys: once qor has ended, Ctrl+W closes the tab without asking`);
      } else fail(`${name}: real keys: after exit, Ctrl+W: status ${state.status}, closed ${page.isClosed()}, asked ${JSON.stringify(asked)}`);
    } finally {
      await browser.close();
    }
  } finally {
    await screen.stop();
  }
}

const site = await serve(folder);
// The same page without its module, and without its script.
const bare = mkdtempSync(join(tmpdir(), 'qor-page-'));
cpSync(folder, bare, { recursive: true });
rmSync(join(bare, 'qor-module.js'));
const scriptless = mkdtempSync(join(tmpdir(), 'qor-page-'));
cpSync(folder, scriptless, { recursive: true });
rmSync(join(scriptless, 'qor.js'));
const strict = { 'content-security-policy': "default-src 'self'" };
const sites = {
  bare: await serve(bare),
  scriptless: await serve(scriptless),
  // A host's policy that forbids compiling WebAssembly, and one that allows it.
  strict: await serve(folder, { headers: strict }),
  strictScriptless: await serve(scriptless, { headers: strict }),
  allowing: await serve(folder, { headers: { 'content-security-policy': "default-src 'self' 'wasm-unsafe-eval'" } }),
  // The module's script cut short, said so or not.
  honestHalf: await serve(folder, { cut: 'honest' }),
  shortHalf: await serve(folder, { cut: 'short' }),
};
const expected = Object.fromEntries(await Promise.all(cases.map(async (c) => [c.name, await nativeScreen(c.steps)])));
const typedAhead = [[text('help'), enter], [text('exit'), enter]];
const expectedAhead = await nativeScreen(typedAhead, true);
const expectedVersionExit = await nativeScreen([[text('version'), enter], [text('exit'), enter]]);
const expectedRewrapped = await nativeScreen([[text('x'.repeat(100))], [...Array(100).fill(backspace), text('help'), enter]]);
// What qor writes on a pipe for INPUT, for the cases that count bytes.
const piped = (input) => execFileSync(native, { input, maxBuffer: 1 << 26 }).length;

// The engines side by side, as each mostly waits on its page; then, one
// at a time, each in its window for real keys.
async function tested({ name, launch }) {
  const browser = await launch();
  // The page whose module is held back until keys have been typed: this
  // engine's own, as each releases it at its own time.
  const held = await serve(folder, { held: true });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 700 });
    // Leaving the page while qor runs asks first; the tests leave.
    if (page.on) page.on('dialog', (dialog) => dialog.accept());

    // The table, each case against the native program's screen.
    for (const c of cases.filter((each) => new RegExp(process.env.QOR_PAGE_CASES || '').test(each.name))) {
      await open(page, site.url);
      for (const step of c.steps) {
        await settle(page);
        for (const key of step) await press(page, key);
      }
      const state = await settle(page);
      const want = expected[c.name];
      if (same(`${name}: ${c.name}: the screen`, want.lines, state.lines) &&
          same(`${name}: ${c.name}: the exit status`, want.status, state.running ? null : state.status)) {
        console.log(`ok   ${name}: ${c.name}`);
      }
      if (c.shot && shots) await page.screenshot({ path: join(shots, `page-help-${name}.png`) });
    }

    // Load to first prompt, as the page measured it; and every file the
    // browser asks for is one the page has (a favicon among them).
    // (WebDriver shows no requests, so WebKit's are not listed.)
    const asked = [];
    const track = (request) => {
      const url = new URL(request.url());
      if (url.origin === new URL(site.url).origin) asked.push(url.pathname);
    };
    if (page.on) page.on('request', track);
    await open(page, site.url);
    await settle(page);
    const first = await page.evaluate(() => window.qorPage.firstPrompt);
    console.log(`${name}: first prompt ${Math.round(first)} ms after navigation`);
    if (page.on) {
      page.off('request', track);
      const missing = asked.filter((path) => !existsSync(join(folder, path === '/' ? 'index.html' : path)));
      if (missing.length === 0) console.log(`ok   ${name}: every file it asks for is there: ${asked.join(' ')}`);
      else fail(`${name}: it asks for what the page does not have: ${missing.join(' ')}`);
    }

    // A line holds 4095 bytes, as a terminal's does: of a pasted word of
    // 5000 letters qor reads 4095; and a pasted megabyte is erased, all of
    // it that was shown, by Ctrl-U.
    const word = 'w'.repeat(5000);
    await press(page, paste(`${word}\nversion\n`));
    let state = await settle(page);
    const wantWritten = piped(`${word.slice(0, 4095)}\nversion\n`) - 1; // the pipe's end adds a line feed
    const echoed = (await unwrapped(page)).find((line) => line.startsWith(' _>>w'));
    if (state.written === wantWritten && state.lines.at(-1) === ' _>>' && echoed === ` _>>${word.slice(0, 4095)}`) {
      console.log(`ok   ${name}: a pasted word of 5000 bytes is one of 4095`);
    } else {
      fail(`${name}: a pasted word of 5000 bytes: ${state.written} bytes written, ${wantWritten} wanted, ` +
        `${echoed && echoed.length - 4} bytes of it shown`);
    }
    await open(page, site.url);
    await press(page, paste('y'.repeat(1 << 20)));
    await settle(page);
    for (const key of [ctrl('u'), text('version'), enter]) await press(page, key);
    await settle(page);
    if (same(`${name}: a pasted megabyte, erased: the lines`, expected.version.unwrapped, await unwrapped(page))) {
      console.log(`ok   ${name}: a pasted megabyte is erased by Ctrl-U`);
    }

    // The window narrowed as a line is typed: the terminal re-wraps the
    // line, and erasing it goes back to the prompt and no further.
    await open(page, site.url);
    await settle(page);
    await press(page, text('x'.repeat(100)));
    await settle(page);
    await page.setViewport({ width: 560, height: 700 });
    await page.waitForFunction(() => window.qorPage.terminal.cols < 80);
    state = await settle(page);
    const narrowed = await unwrapped(page);
    const wantNarrowed = [...(await nativeScreen([])).lines.slice(0, -1), ` _>>${'x'.repeat(100)}`];
    if (same(`${name}: a line re-wrapped in ${state.cols} columns`, wantNarrowed, narrowed)) {
      for (let i = 0; i < 100; i++) await press(page, backspace);
      for (const key of [text('help'), enter]) await press(page, key);
      await settle(page);
      if (same(`${name}: a re-wrapped line erased, then help`, expectedRewrapped.unwrapped, await unwrapped(page))) {
        console.log(`ok   ${name}: a line typed at 80 columns, re-wrapped in ${state.cols}, then erased`);
      }
    }
    await page.setViewport({ width: 900, height: 700 });

    // A flood of answers: the page keeps running while it pours out, holds
    // no more than a megabyte not yet shown, and loses nothing; then Ctrl-D
    // ends qor with status 0, and it runs again.
    await open(page, site.url);
    const flood = 'help\n'.repeat(10000);
    await page.evaluate(() => {
      window.floodTicks = 0;
      window.floodPeak = 0;
      window.floodTimer = setInterval(() => {
        window.floodTicks++;
        window.floodPeak = Math.max(window.floodPeak, window.qorPage.backlog);
      }, 10);
    });
    await press(page, paste(flood));
    state = await settle(page);
    const [during, peak] = await page.evaluate(() => {
      clearInterval(window.floodTimer);
      return [window.floodTicks, window.floodPeak];
    });
    await press(page, ctrl('d'));
    state = await settle(page);
    if (state.written === piped(flood) && state.status === 0 && during > 1 && peak > 0 && peak <= 1 << 20) {
      console.log(`ok   ${name}: a flood of 10000 answers, ${state.written} bytes, none lost, the page running ` +
        `throughout, at most ${peak} bytes not yet shown`);
    } else {
      fail(`${name}: the flood: ${state.written} bytes of ${piped(flood)}, status ${state.status}, ${during} ticks, ` +
        `${peak} bytes not yet shown at most`);
    }
    if (state.message === 'qor ended with status 0.') console.log(`ok   ${name}: the exit status shown`);
    else fail(`${name}: the exit status shown as "${state.message}"`);
    await page.click('#again');
    await page.waitForFunction(() => window.qorPage.running);
    await page.focus('.xterm-helper-textarea');
    await press(page, text('exit'));
    await press(page, enter);
    state = await settle(page);
    if (state.status === 0 && state.lines.length === expected.exit.lines.length) {
      console.log(`ok   ${name}: run again`);
    } else fail(`${name}: run again: status ${state.status}, ${state.lines.length} lines`);

    // Keys typed before qor has started, while its module is still on its
    // way, wait for it as on a terminal: their echo first, then the banner.
    await page.goto(held.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.qorPage && !document.getElementById('terminal').hidden && !window.qorPage.running);
    await page.focus('.xterm-helper-textarea');
    state = await typeAhead(page, held);
    if (same(`${name}: keys typed before qor starts: the screen`, expectedAhead.lines, state.lines)) {
      console.log(`ok   ${name}: keys typed before qor starts`);
    }
    // When qor ends, the focus is on the way to run it again, and keys
    // typed at once after that are kept too.
    if (await page.evaluate(() => document.activeElement.id) === 'again') {
      console.log(`ok   ${name}: the focus moves to "Run qor again" when qor ends`);
    } else fail(`${name}: the focus is not on "Run qor again" when qor ends`);
    // Some come before qor has started and some after, as it happens;
    // qor gets them all: one answer to help, then the end.
    await page.click('#again');
    state = await typeAhead(page, held);
    const answers = state.lines.filter((line) => line === expectedAhead.lines[7]).length;
    if (answers === 1 && state.status === 0) console.log(`ok   ${name}: keys typed as qor runs again`);
    else fail(`${name}: keys typed as qor runs again: ${answers} answers to help, status ${state.status}`);

    // Ctrl-C typed before qor has started ends it before it runs, as a
    // signal ends a program: the echo, ^C, and status 130.
    held.hold();
    await page.goto(held.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.qorPage && !document.getElementById('terminal').hidden && !window.qorPage.running);
    await page.focus('.xterm-helper-textarea');
    await press(page, text('help'));
    await press(page, ctrl('c'));
    held.release();
    await page.waitForFunction(() => window.qorPage.exitStatus !== null, { timeout: 30000 });
    state = await pageState(page);
    if (state.status === 130 && JSON.stringify(state.lines) === JSON.stringify(['help^C'])) {
      console.log(`ok   ${name}: Ctrl-C before qor starts ends it with status 130`);
    } else fail(`${name}: Ctrl-C before qor starts: status ${state.status}, screen ${JSON.stringify(state.lines)}`);

    // Ctrl-C in a flood of answers ends qor at once: nothing comes after
    // the ^C, and the next run is a clean one that reads only its own
    // keys.
    await open(page, site.url);
    await press(page, paste('help\n'.repeat(20000)));
    await new Promise((r) => setTimeout(r, 300));
    await press(page, ctrl('c'));
    state = await settle(page);
    await new Promise((r) => setTimeout(r, 500));
    const after = await pageState(page);
    if (state.status === 130 && state.lines.at(-1).endsWith('^C') && after.written === state.written &&
        state.written < piped('help\n'.repeat(20000))) {
      console.log(`ok   ${name}: Ctrl-C in a flood of answers ends qor with status 130 and nothing after the ^C`);
    } else {
      fail(`${name}: Ctrl-C in a flood: status ${state.status}, last line "${state.lines.at(-1)}", ` +
        `${state.written} then ${after.written} bytes written`);
    }
    await page.click('#again');
    await page.waitForFunction(() => window.qorPage.running);
    for (const key of [text('version'), enter]) await press(page, key);
    await settle(page);
    for (const key of [text('exit'), enter]) await press(page, key);
    state = await settle(page);
    const backlog = await page.evaluate(() => window.qorPage.backlog);
    if (same(`${name}: the run after Ctrl-C in a flood: the screen`, expectedVersionExit.lines, state.lines) &&
        state.status === 0 && backlog === 0) {
      console.log(`ok   ${name}: the run after Ctrl-C in a flood starts clean and reads its own keys`);
    } else fail(`${name}: the run after Ctrl-C in a flood: status ${state.status}, ${backlog} bytes not yet shown`);

    // A phone's narrow screen: no sideways scrolling, and qor's lines wrap
    // in fewer columns, as in a narrow terminal.
    await page.setViewport({ width: 375, height: 667 });
    await open(page, site.url);
    state = await settle(page);
    const wide = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    const banner = (await nativeScreen([])).lines;
    if (wide[0] <= wide[1] && state.cols < 80 &&
        same(`${name}: a narrow screen: the lines`, banner, await unwrapped(page))) {
      console.log(`ok   ${name}: a screen ${wide[1]} px wide: ${state.cols} columns, nothing to scroll sideways`);
    } else if (!(wide[0] <= wide[1] && state.cols < 80)) {
      fail(`${name}: a screen ${wide[1]} px wide: ${state.cols} columns, the page ${wide[0]} px wide`);
    }
    await page.setViewport({ width: 900, height: 700 });

    // Opened from its folder, with no server, the page runs qor.
    await open(page, `file://${join(folder, 'index.html')}`);
    for (const key of [text('help'), enter]) await press(page, key);
    state = await settle(page);
    if (same(`${name}: opened as a file: the screen`, expected.help.lines, state.lines)) {
      console.log(`ok   ${name}: opened as a file, it runs qor`);
    }
    // A host's policy that allows WebAssembly: the page runs, with no
    // script inline.
    await open(page, sites.allowing.url);
    for (const key of [text('help'), enter]) await press(page, key);
    state = await settle(page);
    if (same(`${name}: under a policy that allows WebAssembly: the screen`, expected.help.lines, state.lines)) {
      console.log(`ok   ${name}: under a Content-Security-Policy that allows 'wasm-unsafe-eval', it runs qor`);
    }

    // A page that cannot run says why in one line, with no terminal.
    const whole = /qor's module did not arrive whole: its script, qor-module\.js beside this page, is missing or cut short/;
    const refusals = [
      // (WebDriver cannot run a script before the page's own.)
      ...(name === 'webkitgtk' ? [] :
        [['without WebAssembly', site.url, () => { delete globalThis.WebAssembly; }, /no WebAssembly/]]),
      ['without its module', sites.bare.url, null, whole],
      ['with its module cut short', sites.honestHalf.url, null, whole],
      ['with its module cut short of the length announced', sites.shortHalf.url, null, whole],
      ['without its script', sites.scriptless.url, null, /qor\.js could not be loaded/],
      ['under a policy that forbids WebAssembly', sites.strict.url, null,
        /Content-Security-Policy does not let the page compile WebAssembly.*'wasm-unsafe-eval'/],
      ['under that policy, without its script', sites.strictScriptless.url, null, /qor\.js could not be loaded/],
    ];
    for (const [what, url, before, wanted] of refusals) {
      const fresh = await browser.newPage();
      if (before) await fresh.evaluateOnNewDocument(before);
      await fresh.goto(url);
      await fresh.waitForFunction(() => !/^Loading/.test(document.getElementById('status').textContent),
        { timeout: 30000 });
      const got = await fresh.evaluate(() => ({
        text: document.getElementById('status').textContent,
        terminal: !document.getElementById('terminal').hidden,
        intro: !document.getElementById('intro').hidden,
      }));
      if (wanted.test(got.text) && !got.terminal && !got.intro && !got.text.includes('\n')) {
        console.log(`ok   ${name}: ${what}: "${got.text}"`);
      } else fail(`${name}: ${what}: "${got.text}", terminal shown: ${got.terminal}, words on running it shown: ${got.intro}`);
      await fresh.close();
    }
  } finally {
    held.stop();
    await browser.close();
  }
}

try {
  const runs = await Promise.allSettled(browsers.map(tested));
  for (const run of runs) if (run.status === 'rejected') throw run.reason;
  for (const { name, real } of browsers) await realKeys(name, real);
} finally {
  site.stop();
  for (const each of Object.values(sites)) each.stop();
  rmSync(bare, { recursive: true, force: true });
  rmSync(scriptless, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
console.log(`every case passed in ${browsers.length} browsers`);
