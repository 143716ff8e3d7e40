// The page's events and painting. Every rule, size and message comes from
// the module (tessor-page.js); this only hands it files and events and puts
// what it returns on the screen.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const state = {
    module: null, files: [], current: null, view: 'grid', effects: 0,
    imported: null, sizes: [], importTimer: 0,
  };

  // A command's messages: notes of a job done, or why it failed.
  function showMessages(text, failed = true) {
    $('messages').textContent = text;
    $('messages').hidden = text === '';
    $('messages').classList.toggle('notes', !failed);
  }

  function fill(select, items, value = (item) => item, label = (item) => item) {
    select.textContent = '';
    for (const item of items)
      select.add(new Option(label(item), value(item)));
  }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // Buttons that download each of `files` ({name, bytes}).
  function fileButtons(where, files) {
    where.textContent = '';
    for (const file of files) {
      const button = document.createElement('button');
      button.textContent = file.name;
      button.title = 'Download ' + file.name;
      button.addEventListener('click', () => download(file.name, file.bytes));
      where.append(button);
    }
  }

  // Paints a picture of the module (RGBA rows) at one canvas pixel per
  // device pixel.
  function paint(picture) {
    const canvas = $('picture');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const scale = window.devicePixelRatio || 1;
    canvas.style.width = picture.width / scale + 'px';
    canvas.style.height = picture.height / scale + 'px';
    if (picture.width > 0)
      canvas.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
  }

  // The font shown: the opened GEM font, or the size of an import chosen.
  function shownFont() {
    const entry = state.current;
    if (!entry)
      return null;
    if (entry.file.kind() === 'font')
      return entry.file.status() === 0 ? entry.file : null;
    if (entry.file.kind() === 'import')
      return importedSize(Number($('import-size').value));
    return null;
  }

  function showFont() {
    const font = shownFont();
    $('font').hidden = !font;
    if (!font)
      return;
    $('export').hidden = state.current.file.kind() !== 'font';
    const conversion = state.current.file.kind() === 'font' ? state.current.file.conversion() : '';
    $('convert').hidden = !conversion;
    $('convert').textContent = 'Convert to ' + conversion;
    $('report').textContent = font.report();
    $('zoom').textContent = 'zoom ' + font.zoom();
    const text = state.view === 'text';
    $('show-grid').setAttribute('aria-selected', String(!text));
    $('show-text').setAttribute('aria-selected', String(text));
    $('text-options').hidden = !text;
    $('grid-choice').hidden = text;
    if (text)
      paint(font.text($('sample').value, state.effects));
    else
      paint(font.grid(!$('grid-on').checked));
  }

  function show() {
    const entry = state.current;
    for (const button of $('files').children)
      button.setAttribute('aria-current', String(button.entry === entry));
    const kind = entry ? entry.file.kind() : '';
    $('import').hidden = kind !== 'import';
    $('keyboard').hidden = kind !== 'keyboard';
    showCollection();
    if (kind === 'font' || kind === 'unknown')
      showMessages(entry.file.messages(), entry.file.status() !== 0);
    showFont();
  }

  // The collection check is offered for several GEM fonts, or an ASSIGN.SYS.
  function showCollection() {
    const fonts = state.files.filter((e) => e.file.kind() === 'font' && e.file.status() === 0);
    const listing = state.files.some((e) => e.file.kind() === 'assign');
    $('collection').hidden = fonts.length < 2 && !listing;
    $('check-with-assign').hidden = !listing;
  }

  function check() {
    // Every file but those of other jobs, as check takes a folder's.
    const files = state.files.filter((e) => !['import', 'keyboard'].includes(e.file.kind()))
      .map((e) => ({ name: e.name, bytes: e.file.bytes() }));
    const result = state.module.checkCollection(files, $('check-dpi').value.trim());
    $('findings').hidden = false;
    $('findings').textContent = result.output + result.messages;
  }

  // --- import: the family made anew as the options change -----------------
  function importOptions() {
    const drawn = state.current.file.drawn();
    const value = (id) => $(id).value.trim();
    return {
      points: drawn ? value('import-points') : '', dpi: drawn ? value('import-dpi') : '',
      threshold: drawn ? value('import-threshold') : '', id: value('import-id'), charset: $('import-charset').value,
    };
  }

  // The font of the import's size `i`, opened when it is first shown.
  function importedSize(i) {
    const file = state.imported && state.imported.files[i];
    if (file && !state.sizes[i]) {
      state.sizes[i] = new state.module.OpenedFile(file.name, file.bytes);
      state.sizes[i].setZoom(state.module.startZoom(window.devicePixelRatio || 1));
    }
    return state.sizes[i] || null;
  }

  function makeImport() {
    const entry = state.current;
    for (const size of state.sizes)
      if (size)
        size.delete();
    state.sizes = [];
    const result = entry.file.importAs(importOptions());
    state.imported = result;
    showMessages(result.messages, result.status !== 0);
    const chosen = $('import-size').selectedIndex;
    fill($('import-size'), result.files.map((f, i) => ({ name: f.name, i })), (f) => String(f.i), (f) => f.name);
    if (chosen >= 0 && chosen < result.files.length)
      $('import-size').selectedIndex = chosen;
    if (result.files.length && !$('sample').value)
      $('sample').value = importedSize(0).sample();
    $('download-family').disabled = result.status !== 0;
    fileButtons($('import-files'), result.files);
    $('import-assign').textContent = result.assign ? 'ASSIGN.SYS\n' + result.assign : '';
    showFont();
  }

  function importSoon() {
    clearTimeout(state.importTimer);
    state.importTimer = setTimeout(makeImport, 150);
  }

  function downloadFamily() {
    const result = state.imported;
    if (!result || result.status !== 0)
      return;
    const files = [...result.files, { name: 'ASSIGN.SYS', bytes: new TextEncoder().encode(result.assign) }];
    download(state.current.name.replace(/\.[^.]*$/, '') + '-gdos.zip', state.module.zip(files));
  }

  // --- keyboard tables -------------------------------------------------------
  function showKeyboard() {
    const file = state.current.file;
    const picture = file.picture($('layer').value);
    let messages = picture.messages;
    const img = $('keys');
    if (img.src)
      URL.revokeObjectURL(img.src);
    img.hidden = picture.status !== 0;
    if (picture.status === 0)
      img.src = URL.createObjectURL(new Blob([picture.svg], { type: 'image/svg+xml' }));
    const converted = file.conversions();
    messages += converted.messages;
    fileButtons($('keyboard-files'), converted.status === 0 ? converted.files : []);
    showMessages(messages, picture.status !== 0 || converted.status !== 0);
  }

  function choose(entry) {
    state.current = entry;
    const file = entry.file;
    showMessages('');
    if (file.kind() === 'font' && file.status() === 0)
      $('sample').value = file.sample();
    if (file.kind() === 'import') {
      $('import-options').querySelector('.drawn').hidden = !file.drawn();
      $('sample').value = '';
      makeImport();
    }
    if (file.kind() === 'keyboard')
      showKeyboard();
    show();
  }

  function open(name, bytes, time) {
    // A file of the same name replaces the one opened before.
    const old = state.files.findIndex((e) => e.name === name);
    if (old >= 0) {
      state.files[old].button.remove();
      state.files[old].file.delete();
      state.files.splice(old, 1);
    }
    const file = new state.module.OpenedFile(name, bytes);
    if (file.kind() === 'font' && file.status() === 0)
      file.setZoom(state.module.startZoom(window.devicePixelRatio || 1));
    const entry = { name, file, time };
    entry.button = document.createElement('button');
    entry.button.textContent = name;
    entry.button.entry = entry;
    entry.button.addEventListener('click', () => choose(entry));
    $('files').append(entry.button);
    state.files.push(entry);
    return entry;
  }

  async function openFiles(files) {
    let last = null;
    const unread = [];
    for (const file of files) {
      try {
        last = open(file.name, new Uint8Array(await file.arrayBuffer()), Math.floor(file.lastModified / 1000));
      } catch (error) {
        unread.push(`${file.name}: the browser could not read it (${error.message})`);
      }
    }
    if (last)
      choose(last);
    if (unread.length)
      showMessages(unread.join('\n'));
  }

  // The files of a dropped folder, and of its folders, where the browser
  // hands folders over.
  async function filesOf(entry) {
    if (entry.isFile)
      return [await new Promise((resolve, reject) => entry.file(resolve, reject))];
    const reader = entry.createReader();
    const files = [];
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0)
        return files;
      for (const child of batch)
        files.push(...await filesOf(child));
    }
  }

  function start(module) {
    state.module = module;
    $('status').textContent = 'Open a font, a keyboard table or an ASSIGN.SYS.';
    for (const effect of module.effects()) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.addEventListener('change', () => {
        state.effects = box.checked ? state.effects | effect.bit : state.effects & ~effect.bit;
        showFont();
      });
      label.append(box, ' ' + effect.name);
      $('effects').append(label);
    }
    const charsets = module.charsets();
    fill($('export-format'), module.formats());
    fill($('export-charset'), charsets);
    fill($('import-charset'), charsets.filter((c) => c !== 'none'));
    const screens = module.resolutions();
    fill($('import-screen'), [{ name: 'other', dpi: '' }, ...screens], (s) => s.dpi, (s) => s.name);
    $('import-screen').value = $('import-dpi').value;
    $('import-screen').addEventListener('change', () => {
      if ($('import-screen').value)
        $('import-dpi').value = $('import-screen').value;
      importSoon();
    });
    for (const id of ['import-points', 'import-dpi', 'import-threshold', 'import-id', 'import-charset'])
      $(id).addEventListener(id.endsWith('charset') ? 'change' : 'input', () => {
        if (id === 'import-dpi')
          $('import-screen').value = screens.some((s) => s.dpi === $('import-dpi').value) ? $('import-dpi').value : '';
        importSoon();
      });
    $('import-size').addEventListener('change', showFont);
    $('download-family').addEventListener('click', downloadFamily);
    fill($('layer'), ['', ...module.layers()], (l) => l, (l) => l || 'all');
    $('layer').addEventListener('change', showKeyboard);
    $('check').addEventListener('click', check);
    // A job's files are downloaded, its messages shown.
    const handOver = (result) => {
      showMessages(result.messages, result.status !== 0);
      for (const file of result.files)
        download(file.name, file.bytes);
    };
    $('export-save').addEventListener('click', () => handOver(state.current.file.exportAs(
      $('export-format').value, $('export-charset').value, state.current.time)));
    $('convert').addEventListener('click', () => handOver(state.current.file.convert()));

    $('pick').addEventListener('change', (e) => openFiles(e.target.files));
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', async (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      const entries = [...e.dataTransfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
      if (entries.every((entry) => entry)) {
        const files = [];
        for (const entry of entries)
          files.push(...await filesOf(entry));
        openFiles(files);
      } else {
        openFiles(e.dataTransfer.files);
      }
    });
    $('show-grid').addEventListener('click', () => { state.view = 'grid'; showFont(); });
    $('show-text').addEventListener('click', () => { state.view = 'text'; showFont(); });
    const zoom = (zoomIn) => {
      const font = shownFont();
      if (font && font.step(zoomIn))
        showFont();
    };
    $('zoom-in').addEventListener('click', () => zoom(true));
    $('zoom-out').addEventListener('click', () => zoom(false));
    $('grid-on').addEventListener('change', showFont);
    $('sample').addEventListener('input', showFont);
    document.addEventListener('keydown', (e) => {
      if (e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement || !shownFont())
        return;
      if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
        e.preventDefault();
        zoom(e.key === 'ArrowUp');
      } else if ((e.key === 'g' || e.key === 'G') && state.view === 'grid') {
        $('grid-on').checked = !$('grid-on').checked;
        showFont();
      }
    });
    const canvas = $('picture');
    canvas.addEventListener('mousemove', (e) => {
      const font = shownFont();
      if (!font || state.view !== 'grid')
        return;
      const scale = canvas.width / canvas.clientWidth;
      const code = font.codeAt(!$('grid-on').checked, e.offsetX * scale, e.offsetY * scale);
      $('cell').textContent = code < 0 ? '\u00a0' : font.cellText(code);
    });
    canvas.addEventListener('mouseleave', () => { $('cell').textContent = '\u00a0'; });
  }

  // Whatever goes wrong in a handler is told in the page, not only on the
  // console.
  window.addEventListener('error', (e) => showMessages('The page met an error: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => showMessages('The page met an error: ' + e.reason));

  TessorPage().then(start, (error) => {
    $('status').textContent = '';
    showMessages('The page could not start: ' + error);
  });
})();
