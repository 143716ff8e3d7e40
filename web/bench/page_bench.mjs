// The page's figures in headless Chromium, opened from the disk: how long it
// takes to be ready, how long a 7-size GDOS family of DejaVu Sans takes from
// opening the font to its grids, and the module's size gzipped. Each time is
// the median of a few runs; the targets are printed beside them (1 s each)
// and a figure over its target is said, not failed: a loaded machine is slow.
//   node --experimental-websocket page_bench.mjs PAGE_DIR [OUTLINE_FONT]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { startChromium } from '../tests/cdp.mjs';

const [pageDir, outline = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'] = process.argv.slice(2);
const runs = 5;
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await startChromium(process.env.CHROMIUM || 'chromium');
const ready = [], family = [];
try {
  const { send, evaluate } = browser;
  await send('Page.enable');
  for (let run = 0; run < runs; ++run) {
    const loaded = browser.once('Page.loadEventFired');
    await send('Page.navigate', { url: pathToFileURL(join(resolve(pageDir), 'index.html')).href });
    await loaded;
    ready.push(await evaluate(`new Promise((done) => { const wait = () =>
      document.getElementById('status').textContent.startsWith('Open') ? done(performance.now())
        : setTimeout(wait, 2); wait(); })`));
    // The font handed to the page as a file input would hand it over.
    const { root } = await send('DOM.getDocument');
    const { nodeId } = await send('DOM.querySelector', { nodeId: root.nodeId, selector: '#pick' });
    const started = await evaluate('performance.now()');
    await send('DOM.setFileInputFiles', { nodeId, files: [resolve(outline)] });
    family.push(await evaluate(`new Promise((done) => { const wait = () =>
      document.querySelectorAll('#import-files button').length === 7 && document.getElementById('picture').width
        ? done(performance.now()) : setTimeout(wait, 2); wait(); })`) - started);
  }
} finally {
  await browser.close();
}
const module = gzipSync(readFileSync(join(pageDir, 'tessor-page.js')), { level: 9 }).length;
const row = (name, value, unit, target) =>
  console.log(`${name.padEnd(34)} ${String(Math.round(value)).padStart(8)} ${unit.padEnd(3)}` +
    (target ? `  target ${target} ${unit}${value > target ? ': OVER' : ''}` : ''));
console.log(`page figures, median of ${runs} runs`);
row('page ready after navigation', median(ready), 'ms', 1000);
row('7-size DejaVu Sans family shown', median(family), 'ms', 1000);
row('module gzipped', module / 1024, 'KB');
