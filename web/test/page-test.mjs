// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// The page's tests, in real browsers: headless Chromium and Firefox ESR,
// driven by puppeteer-core (Firefox over WebDriver BiDi), load the page
// from python3's http.server and type a table of inputs. For each, the
// terminal's screen must equal, line by line, what the same keystrokes give
// the native qor on a pseudo-terminal (native-pty.py), drawn by xterm.js's
// headless terminal; the exit status must be the same too. Then the page's
// own cases: a word of a megabyte, a flood of answers, running qor again,
// and the one-line messages of a page that cannot run.
// Prints, for each browser, the time from navigation to the first prompt.
// Usage: node web/test/page-test.mjs PAGE_FOLDER NATIVE_QOR [SCREENSHOT_FOLDER]
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import process from 'node:process';
import headless from '@xterm/headless';
import puppeteer from 'puppeteer-core';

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
// A paste: xterm.js hands a pasted line end over as Enter's carriage return.
const paste = (s) => ({ paste: s, bytes: s.replace(/\r?\n/g, '\r') });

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
];

let failures = 0;
const fail = (what) => {
  failures++;
  console.log(`FAIL ${what}`);
};

// ---- The native program on a pseudo-terminal, drawn by xterm.js ---------
async function nativeScreen(steps) {
  const keys = JSON.stringify(steps.map((step) => step.map((k) => k.bytes).join('')));
  const got = JSON.parse(execFileSync('python3', [join(here, 'native-pty.py'), native, keys]));
  const term = new headless.Terminal({ cols: 80, rows: 24, scrollback: 5000, allowProposedApi: true });
  await new Promise((done) => term.write(Buffer.from(got.output, 'base64'), done));
  return { lines: screenLines(term), status: got.ended ? got.status : null };
}

function screenLines(term) {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; i++) lines.push(buffer.getLine(i).translateToString(true));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// ---- The page -------------------------------------------------------------
function serve(root) {
  return new Promise((ready, failed) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
      { cwd: root, stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', (data) => {
      const port = /port (\d+)/.exec(String(data));
      if (port) ready({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
    server.on('exit', () => failed(new Error('http.server ended')));
  });
}

// The page's screen and state, as the page's terminal has drawn them.
const pageState = (page) => page.evaluate(() => new Promise((done) => {
  const q = window.qorPage;
  q.terminal.write('', () => {
    const buffer = q.terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; i++) lines.push(buffer.getLine(i).translateToString(true));
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    done({ lines, running: q.running, status: q.exitStatus, written: q.written,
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

async function press(page, key) {
  if (key.type !== undefined) await page.keyboard.type(key.type);
  else if (key.press) await page.keyboard.press(key.press);
  else if (key.ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key.ctrl);
    await page.keyboard.up('Control');
  } else if (key.paste !== undefined) {
    await page.evaluate((s) => window.qorPage.terminal.paste(s), key.paste);
  }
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

const browsers = [
  { name: 'chromium', options: { browser: 'chrome', executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking'] } },
  { name: 'firefox-esr', options: { browser: 'firefox', executablePath: '/usr/bin/firefox-esr' } },
];

const site = await serve(folder);
// The same page without its module, for a failed download, and without
// its script.
const bare = mkdtempSync(join(tmpdir(), 'qor-page-'));
cpSync(folder, bare, { recursive: true });
rmSync(join(bare, 'qor.wasm'));
const bareSite = await serve(bare);
const scriptless = mkdtempSync(join(tmpdir(), 'qor-page-'));
cpSync(folder, scriptless, { recursive: true });
rmSync(join(scriptless, 'qor.js'));
const scriptlessSite = await serve(scriptless);
const expected = Object.fromEntries(await Promise.all(cases.map(async (c) => [c.name, await nativeScreen(c.steps)])));
// What qor writes on a pipe for INPUT, for the cases that count bytes.
const piped = (input) => execFileSync(native, { input, maxBuffer: 1 << 26 }).length;

try {
  for (const { name, options } of browsers) {
    const browser = await puppeteer.launch({ headless: true, ...options });
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 900, height: 700 });

      // The table, each case against the native program's screen.
      for (const c of cases) {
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
      const asked = [];
      const track = (request) => {
        const url = new URL(request.url());
        if (url.origin === new URL(site.url).origin) asked.push(url.pathname);
      };
      page.on('request', track);
      await open(page, site.url);
      await settle(page);
      page.off('request', track);
      const first = await page.evaluate(() => window.qorPage.firstPrompt);
      console.log(`${name}: first prompt ${Math.round(first)} ms after navigation`);
      const missing = asked.filter((path) => !existsSync(join(folder, path === '/' ? 'index.html' : path)));
      if (missing.length === 0) console.log(`ok   ${name}: every file it asks for is there: ${asked.join(' ')}`);
      else fail(`${name}: it asks for what the page does not have: ${missing.join(' ')}`);

      // A word of a megabyte is one word.
      const word = 'w'.repeat(1 << 20);
      await press(page, paste(`${word}\nversion\n`));
      let state = await settle(page);
      const wantWritten = piped(`${word}\nversion\n`) - 1; // the pipe's end adds a line feed
      if (state.written === wantWritten && state.lines.at(-1) === ' _>>') {
        console.log(`ok   ${name}: a pasted word of a megabyte is one word`);
      } else fail(`${name}: a pasted megabyte word: ${state.written} bytes written, ${wantWritten} wanted`);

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

      // A page that cannot run says why in one line, with no terminal.
      const refusals = [
        ['opened as a file', `file://${join(folder, 'index.html')}`, null, /served over HTTP/],
        ['without WebAssembly', site.url, () => { delete globalThis.WebAssembly; }, /no WebAssembly/],
        ['without its module', bareSite.url, null, /qor\.wasm could not be downloaded: HTTP 404/],
        ['without its script', scriptlessSite.url, null, /qor\.js could not be loaded/],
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
      await browser.close();
    }
  }
} finally {
  site.stop();
  bareSite.stop();
  scriptlessSite.stop();
  rmSync(bare, { recursive: true, force: true });
  rmSync(scriptless, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
console.log('every case passed in both browsers');
