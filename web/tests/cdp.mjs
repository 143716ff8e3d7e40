// A small client of Chromium's DevTools protocol: starts a headless
// Chromium with a new empty profile, opens one page target and sends it
// commands; events are kept for the test to read.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function startChromium(binary = 'chromium') {
  const profile = mkdtempSync(join(tmpdir(), 'tessor-web-'));
  const chromium = spawn(binary, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--allow-file-access-from-files', '--remote-debugging-port=0', '--window-size=1200,1400',
    `--user-data-dir=${profile}`, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const browserUrl = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + seen)), 30000);
    chromium.stderr.on('data', (chunk) => {
      seen += chunk;
      const match = /DevTools listening on (ws:\S+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    chromium.on('exit', (code) => reject(new Error(`chromium ended (${code}):\n` + seen)));
  });
  const port = new URL(browserUrl).port;
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page');
  const socket = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = reject;
  });
  let next = 1;
  const waiting = new Map();
  const events = [];
  const listeners = [];
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id && waiting.has(data.id)) {
      const { resolve, reject } = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.error)
        reject(new Error(JSON.stringify(data.error)));
      else
        resolve(data.result);
    } else if (data.method) {
      events.push(data);
      for (const listener of listeners)
        listener(data);
    }
  };
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params }));
  });
  return {
    send,
    events,
    // Resolves at the first event of `method` from now on.
    once(method) {
      return new Promise((resolve) => {
        const listener = (event) => {
          if (event.method === method) {
            listeners.splice(listeners.indexOf(listener), 1);
            resolve(event.params);
          }
        };
        listeners.push(listener);
      });
    },
    // The value of a page expression (awaited when it is a promise).
    async evaluate(expression) {
      const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (result.exceptionDetails)
        throw new Error(expression + ': ' + JSON.stringify(result.exceptionDetails));
      return result.result.value;
    },
    // Ends Chromium and removes its profile once it has ended.
    async close() {
      socket.close();
      const ended = new Promise((resolve) => chromium.once('exit', resolve));
      // Chromium and its helper processes, which may go on writing to the
      // profile: they are one process group of their own.
      try {
        process.kill(-chromium.pid);
      } catch {
        chromium.kill();
      }
      await ended;
      // Its helper processes may still be writing there a moment longer;
      // a profile left in the temporary folder harms nothing.
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 200 });
      } catch (error) {
        console.log(`note: ${profile} stays: ${error.message}`);
      }
    },
  };
}
