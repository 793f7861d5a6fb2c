// SPDX-FileCopyrightText: 2026 QOR team
// SPDX-License-Identifier: MIT
// A small W3C WebDriver client for WebKitGTK's MiniBrowser, driven by
// Debian's WebKitWebDriver on a virtual X display (Xvfb): the WebKit
// engine, as Safari has it. It offers the few calls of puppeteer's page
// that the page's tests use, so that one table drives every engine; and
// the virtual display it starts, which the tests' real keys use too.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import process from 'node:process';

// Debian's libwebkit2gtk-4.1-0 keeps it in the folder of its architecture.
export const miniBrowser = readdirSync('/usr/lib').map((arch) => `/usr/lib/${arch}/webkit2gtk-4.1/MiniBrowser`)
  .find((path) => existsSync(path));
// WebDriver's codes for the keys the tests press.
const keys = { Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A' };

const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.on('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// Starts a virtual X display of its own; returns its name (":N") and the
// way to stop it.
export async function startDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const number = await new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(String(data).trim()));
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  return { display: `:${number}`, stop: () => server.kill() && ended };
}

export async function launchWebKit() {
  if (!miniBrowser) throw new Error('no MiniBrowser: run scripts/install-deps');
  const port = await freePort();
  const screen = await startDisplay();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
    { stdio: 'ignore', detached: true, env: { ...process.env, DISPLAY: screen.display } });
  const ended = new Promise((resolve) => driver.on('exit', resolve)).then(screen.stop);
  const stop = () => {
    try {
      process.kill(-driver.pid, 'SIGTERM');
    } catch {
      // already gone
    }
  };
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  };
  let session = null;
  for (let tries = 0; session === null; tries++) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        // Navigation returns at once; goto waits as it is asked.
        pageLoadStrategy: 'none',
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
      } } });
    } catch (error) {
      if (tries === 100) {
        stop();
        throw new Error(`WebKitWebDriver did not start: ${error.message}`);
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const at = `/session/${session.sessionId}`;
  const evaluate = (fn, ...args) =>
    call('POST', `${at}/execute/sync`, { script: `return (${fn}).apply(null, arguments);`, args });
  const actions = (list) =>
    call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: list }] });
  const code = (key) => keys[key] ?? key;

  const page = {
    // Leaving a page where qor runs asks first; the tests leave without
    // the question. With waitUntil 'domcontentloaded', as puppeteer's,
    // it returns once the new page is parsed, before its last script has
    // come.
    async goto(url, { waitUntil = 'load' } = {}) {
      await evaluate(() => {
        window.addEventListener('beforeunload', (event) => event.stopImmediatePropagation(), true);
        window.qorLeft = true;
      });
      await call('POST', `${at}/url`, { url });
      const arrived = waitUntil === 'load' ? () => !window.qorLeft && document.readyState === 'complete'
        : () => !window.qorLeft && document.readyState !== 'loading';
      // (A script run as the old page goes fails.)
      for (const end = Date.now() + 30000; !(await evaluate(arrived).catch(() => false));) {
        if (Date.now() > end) throw new Error(`${url} did not load in 30 s`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    evaluate,
    async waitForFunction(fn, { timeout = 30000 } = {}) {
      const end = Date.now() + timeout;
      while (!(await evaluate(fn))) {
        if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${fn}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    focus: (selector) => evaluate((s) => document.querySelector(s).focus(), selector),
    async click(selector) {
      const element = await call('POST', `${at}/element`, { using: 'css selector', value: selector });
      await call('POST', `${at}/element/${Object.values(element)[0]}/click`, {});
    },
    async setViewport({ width, height }) {
      await call('POST', `${at}/window/rect`, { width, height });
    },
    async screenshot({ path }) {
      writeFileSync(path, Buffer.from(await call('GET', `${at}/screenshot`), 'base64'));
    },
    keyboard: {
      type: (text) => actions([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      press: (key) => actions([{ type: 'keyDown', value: code(key) }, { type: 'keyUp', value: code(key) }]),
      down: (key) => actions([{ type: 'keyDown', value: code(key) }]),
      up: (key) => actions([{ type: 'keyUp', value: code(key) }]),
    },
    close: async () => {},
  };
  return {
    newPage: async () => page,
    async close() {
      try {
        await call('DELETE', at);
      } finally {
        stop();
        await ended;
      }
    },
  };
}
