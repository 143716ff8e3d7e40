// The page in headless Chromium, opened from the disk: a GEM font made here
// shows the same grid as `tessor-cli render` and the same text with an
// effect as `render --text --effects`, and downloads the same BDF as
// `export`; a TrueType font gives the same GDOS family as `import`; an XKR
// font and a GDOS font convert as `xkr2gdos` and `gdos2xkr` convert them; a
// keyboard table the same source as `tbl2src`; two fonts the same findings
// as `check`; a file that is no font shows tessor-cli's own message; and the
// page makes no network request.
//   node --experimental-websocket page_test.mjs PAGE_DIR WORK_DIR TESSOR-CLI...
// TESSOR-CLI is the command that runs tessor-cli (with its runner, if any).
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startChromium } from './cdp.mjs';
import { decodePng } from './png.mjs';

const [pageDir, workDir, ...cli] = process.argv.slice(2);
if (!cli.length) {
  console.error('usage: page_test.mjs PAGE_DIR WORK_DIR TESSOR-CLI...');
  process.exit(2);
}
mkdirSync(workDir, { recursive: true });
const work = (name) => resolve(workDir, name);
const tessor = (...args) => spawnSync(cli[0], [...cli.slice(1), ...args], { cwd: workDir, encoding: 'latin1' });

let failures = 0;
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : ': ' + detail}`);
  if (!ok)
    failures++;
}

// The fixture: a BDF of a few characters, one of them reaching below the
// baseline and one wider than the rest, made a GEM font by tessor-cli.
function glyph(name, code, width, rows, yOffset = 0) {
  return `STARTCHAR ${name}\nENCODING ${code}\nSWIDTH 500 0\nDWIDTH ${width} 0\n` +
    `BBX ${width} ${rows.length} 0 ${yOffset}\nBITMAP\n${rows.join('\n')}\nENDCHAR\n`;
}
const glyphs = [
  glyph('space', 32, 6, ['00']),
  glyph('A', 65, 6, ['30', '48', '84', 'FC', '84', '84', '84']),
  glyph('H', 72, 6, ['84', '84', '84', 'FC', '84', '84', '84']),
  glyph('W', 87, 8, ['81', '81', '81', '99', '99', 'A5', 'C3']),
  glyph('p', 112, 6, ['F8', '84', '84', 'F8', '80', '80'], -2),
  glyph('x', 120, 6, ['84', '48', '30', '48', '84']),
];
writeFileSync(work('tiny.bdf'),
  'STARTFONT 2.1\nFONT -misc-tiny-medium-r-normal--9-90-75-75-p-60-iso10646-1\nSIZE 9 75 75\n' +
  'FONTBOUNDINGBOX 8 9 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 2\nENDPROPERTIES\n' +
  `CHARS ${glyphs.length}\n${glyphs.join('')}ENDFONT\n`);
const made = tessor('import', 'tiny.bdf', 'tiny.fnt', '--to', 'gdos');
if (made.status !== 0) {
  console.error('tessor-cli could not make the fixture:\n' + made.stderr);
  process.exit(1);
}
writeFileSync(work('notafont.fnt'), 'This is no font, only a few words of text, longer than a GEM header is.');
// A second font for the collection: the same face a size larger.
if (tessor('set', 'tiny.fnt', '--points', '10').status !== 0 || !existsSync(work('tiny.fnt')))
  process.exit(1);
writeFileSync(work('tiny10.fnt'), readFileSync(work('tiny.fnt')));
// A name of 8-bit characters: the bytes must reach the check unchanged.
tessor('set', 'tiny10.fnt', '--name', 'tiny é');
tessor('set', 'tiny.fnt', '--points', '9');
// A keyboard table of the first form (unshifted, shifted, caps): letters on
// the main block's keys.
const table = Buffer.alloc(384);
'qwertyuiop'.split('').forEach((c, i) => { table[0x10 + i] = c.charCodeAt(0); table[128 + 0x10 + i] = c.toUpperCase().charCodeAt(0); table[256 + 0x10 + i] = c.toUpperCase().charCodeAt(0); });
writeFileSync(work('tiny.tbl'), table);
const outline = process.env.OUTLINE_FONT || '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
writeFileSync(work('DejaVuSans.ttf'), readFileSync(outline));
const downloads = work('downloads');

const browser = await startChromium(process.env.CHROMIUM || 'chromium');
try {
  const { send, evaluate } = browser;
  await send('Network.enable');
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const loaded = browser.once('Page.loadEventFired');
  await send('Page.navigate', { url: pathToFileURL(join(resolve(pageDir), 'index.html')).href });
  await loaded;
  const ready = await evaluate(`new Promise((done) => { const wait = () =>
    document.getElementById('status').textContent.startsWith('Open') ? done(performance.now())
      : setTimeout(wait, 5); wait(); })`);
  console.log(`page ready ${Math.round(ready)} ms after navigation`);
  const requestsAtLoad = browser.events.filter((e) => e.method === 'Network.requestWillBeSent').length;
  // A file the page hands over, once it is whole.
  const downloaded = async (name, click) => {
    rmSync(downloads, { recursive: true, force: true });
    mkdirSync(downloads);
    await evaluate(click);
    for (let i = 0; i < 500; ++i) {
      if (readdirSync(downloads).includes(name))
        return readFileSync(join(downloads, name));
      await new Promise((done) => setTimeout(done, 20));
    }
    throw new Error(`${name} was not downloaded`);
  };
  // Its own files, and the module's WebAssembly from a data: URL inside it.
  const foreign = browser.events.filter((e) => e.method === 'Network.requestWillBeSent')
    .map((e) => e.params.request.url).filter((url) => !/^(file|data):/.test(url));
  check('the page loads only its own files', foreign.length === 0, foreign.join(', '));

  const { root } = await send('DOM.getDocument');
  const { nodeId } = await send('DOM.querySelector', { nodeId: root.nodeId, selector: '#pick' });
  const openFile = async (...names) => {
    await send('DOM.setFileInputFiles', { nodeId, files: names.map(work) });
    const last = names[names.length - 1];
    await evaluate(`new Promise((done) => { const wait = () =>
      document.querySelector('#files button[aria-current="true"]')?.textContent === ${JSON.stringify(last)}
        ? done() : setTimeout(wait, 10); wait(); })`);
  };
  const canvasPixels = () => evaluate(`(() => { const c = document.getElementById('picture');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = ''; for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
    return { width: c.width, height: c.height, rgba: btoa(s) }; })()`);
  const samePixels = (what, png, canvas) => {
    const rgba = Buffer.from(canvas.rgba, 'base64');
    check(what, png.width === canvas.width && png.height === canvas.height && png.rgba.equals(rgba),
      `page ${canvas.width} x ${canvas.height}, tessor-cli ${png.width} x ${png.height}`);
  };

  // The grid at the page's zoom, against tessor-cli's.
  await openFile('tiny.fnt');
  const zoom = Number((await evaluate(`document.getElementById('zoom').textContent`)).replace('zoom ', ''));
  tessor('render', 'tiny.fnt', 'grid.png', '--zoom', String(zoom));
  samePixels(`the grid at zoom ${zoom} is tessor-cli's`, decodePng(readFileSync(work('grid.png'))), await canvasPixels());
  const report = await evaluate(`document.getElementById('report').textContent`);
  check('the report is tessor-cli info\'s', report === tessor('info', 'tiny.fnt').stdout);

  // Hovering over the cell of 'A' (code 65: row 4, column 1) names it.
  const cell = await evaluate(`(() => { const c = document.getElementById('picture');
    const r = c.getBoundingClientRect(); return { x: r.left + r.width * 1.5 / 16, y: r.top + r.height * 4.5 / 16 }; })()`);
  await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: cell.x, y: cell.y });
  const hover = await evaluate(`document.getElementById('cell').textContent`);
  check('hovering over a cell tells its code and character', hover.startsWith("65  0x41  'A'"), hover);

  // Zoom in: the grid follows.
  await send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 });
  const zoomed = Number((await evaluate(`document.getElementById('zoom').textContent`)).replace('zoom ', ''));
  tessor('render', 'tiny.fnt', 'zoomed.png', '--zoom', String(zoomed));
  samePixels(`Up zooms in (${zoom} to ${zoomed}) as the viewer does`, decodePng(readFileSync(work('zoomed.png'))),
    await canvasPixels());

  // The text view with one effect.
  const text = 'WAH px\nHAW';
  await evaluate(`document.getElementById('show-text').click()`);
  await evaluate(`(() => { const s = document.getElementById('sample'); s.value = ${JSON.stringify(text)};
    s.dispatchEvent(new Event('input'));
    const bold = [...document.querySelectorAll('#effects label')].find((l) => l.textContent.trim() === 'bold');
    bold.querySelector('input').click(); })()`);
  tessor('render', 'tiny.fnt', 'text.png', '--text', text, '--effects', 'bold', '--zoom', String(zoomed));
  samePixels('the text in bold is tessor-cli\'s', decodePng(readFileSync(work('text.png'))), await canvasPixels());

  await send('Page.captureScreenshot', { format: 'png' }).then(({ data }) =>
    writeFileSync(work('page.png'), Buffer.from(data, 'base64')));

  // Export: the BDF the page hands over is export's.
  const charset = await evaluate(`document.getElementById('export-charset').value`);
  const bdf = await downloaded('tiny.bdf', `(() => { document.getElementById('export-format').value = 'bdf';
    document.getElementById('export-save').click(); })()`);
  tessor('export', 'tiny.fnt', 'tiny.bdf', '--charset', charset);
  check('the BDF the page exports is tessor-cli export\'s', bdf.equals(readFileSync(work('tiny.bdf'))));

  // The collection check of two fonts, as check prints it for their folder.
  await openFile('tiny10.fnt');
  const findings = await evaluate(`(() => { document.getElementById('check').click();
    return document.getElementById('findings').textContent; })()`);
  rmSync(work('collection'), { recursive: true, force: true });
  mkdirSync(work('collection'));
  for (const name of ['tiny.fnt', 'tiny10.fnt'])
    writeFileSync(join(work('collection'), name), readFileSync(work(name)));
  const checked = tessor('check', 'collection');
  check('the collection check is tessor-cli check\'s', findings ===
    Buffer.from(checked.stdout + checked.stderr, 'latin1').toString('utf8').replaceAll('collection/', ''),
    findings);

  // A keyboard table: its picture, and its source as tbl2src writes it.
  await openFile('tiny.tbl');
  const picture = await evaluate(`new Promise((done) => { const img = document.getElementById('keys');
    const wait = () => img.complete && img.naturalWidth ? done(img.naturalWidth) : setTimeout(wait, 10); wait(); })`);
  check('a keyboard table shows its picture', picture > 0);
  const source = await downloaded('tiny.src', `document.querySelector('#keyboard-files button').click()`);
  tessor('tbl2src', 'tiny.tbl', 'tiny.src');
  check('the source the page makes of a table is tbl2src\'s', source.equals(readFileSync(work('tiny.src'))));

  // A TrueType font: the family the page makes is import's, file for file.
  const started = Date.now();
  await openFile('DejaVuSans.ttf');
  await evaluate(`new Promise((done) => { const wait = () =>
    document.querySelectorAll('#import-files button').length ? done() : setTimeout(wait, 10); wait(); })`);
  console.log(`a 7-size family of DejaVu Sans shown ${Date.now() - started} ms after opening it`);
  const options = await evaluate(`({ points: document.getElementById('import-points').value,
    dpi: document.getElementById('import-dpi').value, charset: document.getElementById('import-charset').value })`);
  rmSync(work('family'), { recursive: true, force: true });
  tessor('import', 'DejaVuSans.ttf', 'family/', '--points', options.points, '--dpi', options.dpi, '--charset', options.charset);
  const names = readdirSync(work('family')).sort();
  const shown = await evaluate(`[...document.querySelectorAll('#import-files button')].map((b) => b.textContent)`);
  check('the page names the family\'s files as import does', JSON.stringify(shown) === JSON.stringify(names),
    `${shown} against ${names}`);
  const zip = await downloaded('DejaVuSans-gdos.zip', `document.getElementById('download-family').click()`);
  const listed = spawnSync('python3', ['-c', `import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None
for n in z.namelist(): sys.stdout.buffer.write(n.encode() + b" " + z.read(n).hex().encode() + b"\\n")`, join(downloads, 'DejaVuSans-gdos.zip')],
  { encoding: 'latin1' });
  const inZip = new Map(listed.stdout.trim().split('\n').map((l) => l.split(' ')));
  check('the family\'s zip holds import\'s files, byte for byte', zip.length > 0 && names.every((n) =>
    inZip.get(n) === readFileSync(join(work('family'), n)).toString('hex')), listed.stderr);
  check('the zip holds the ASSIGN.SYS import --assign prints', inZip.get('ASSIGN.SYS') === Buffer.from(
    tessor('import', 'DejaVuSans.ttf', 'family/', '--points', options.points, '--dpi', options.dpi,
      '--charset', options.charset, '--assign').stdout, 'latin1').toString('hex'));
  // A wrong option: import's own message, in the page.
  const wrong = await evaluate(`new Promise((done) => { const p = document.getElementById('import-points');
    const m = document.getElementById('messages'); const before = m.textContent;
    p.value = '9,0'; p.dispatchEvent(new Event('input'));
    const wait = () => m.textContent !== before ? done(m.textContent) : setTimeout(wait, 10); wait(); })`);
  const told = tessor('import', 'DejaVuSans.ttf', 'family/', '--points', '9,0', '--dpi', options.dpi).stderr;
  // Its first line: the page shows no command line's usage.
  check('a wrong size shows import\'s message', wrong === told.split('\n')[0] + '\n', `${wrong} against ${told}`);

  // Tessor's own conversions: an XKR font to a GDOS font through the
  // template built into the page, and that GDOS font back to an XKR font.
  writeFileSync(work('08.qtv'), readFileSync(new URL('../../converter/data/08.qtv', import.meta.url)));
  tessor('import', 'DejaVuSans.ttf', 'dejavu.fnt', '--to', 'xkr', '--cell', '8x16');
  for (const [from, to, command] of [['dejavu.fnt', 'dejavu-gdos.fnt', 'xkr2gdos'],
    ['dejavu-gdos.fnt', 'dejavu-gdos-xkr.fnt', 'gdos2xkr']]) {
    await openFile(from);
    const converted = await downloaded(to, `document.getElementById('convert').click()`);
    const ran = tessor(command, from, to);
    check(`the page converts ${from} as ${command} does`, ran.status === 0 && converted.equals(readFileSync(work(to))),
      ran.stderr);
  }

  // A file that is no font: tessor-cli's message, in the page.
  await openFile('notafont.fnt');
  const message = await evaluate(`(() => { const m = document.getElementById('messages');
    return m.hidden ? '' : m.textContent; })()`);
  check('a file that is no font shows tessor-cli\'s message', message !== '' &&
    message === tessor('info', 'notafont.fnt').stderr, message);

  // The downloads' blob: URLs are the page's own memory, not the network.
  const later = browser.events.filter((e) => e.method === 'Network.requestWillBeSent').slice(requestsAtLoad)
    .filter((e) => !e.params.request.url.startsWith('blob:'));
  check('no request after the page has loaded', later.length === 0,
    later.map((e) => e.params.request.url).join(', '));
} finally {
  await browser.close();
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
