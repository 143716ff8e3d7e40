// The page's events and painting. Every rule, size and message comes from
// the module (tessor-page.js); this only hands it files and events and puts
// what it returns on the screen.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const state = { module: null, files: [], current: null, section: 0, view: 'grid', effects: 0, sample: '' };

  function showMessages(text) {
    $('messages').textContent = text;
    $('messages').hidden = text === '';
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

  function show() {
    const entry = state.current;
    $('font').hidden = !entry || entry.font.status() !== 0;
    for (const button of $('files').children)
      button.setAttribute('aria-current', String(button.entry === entry));
    if (!entry) {
      showMessages('');
      return;
    }
    const font = entry.font;
    showMessages(font.messages());
    if (font.status() !== 0)
      return;
    $('report').textContent = font.report();
    $('zoom').textContent = 'zoom ' + font.zoom();
    const text = state.view === 'text';
    $('show-grid').setAttribute('aria-selected', String(!text));
    $('show-text').setAttribute('aria-selected', String(text));
    $('text-options').hidden = !text;
    $('grid-choice').hidden = text;
    if (text)
      paint(font.text(state.section, $('sample').value, state.effects));
    else
      paint(font.grid(state.section, !$('grid-on').checked));
  }

  function choose(entry) {
    state.current = entry;
    state.section = 0;
    const font = entry.font;
    const select = $('section');
    select.textContent = '';
    const sections = font.status() === 0 ? font.sections() : 0;
    for (let i = 0; i < sections; ++i)
      select.add(new Option((i + 1) + ': ' + font.name(i), String(i)));
    $('section-choice').hidden = sections < 2;
    if (sections > 0)
      $('sample').value = font.sample(0);
    show();
  }

  function open(name, bytes) {
    // A file of the same name replaces the one opened before.
    const old = state.files.findIndex((e) => e.name === name);
    if (old >= 0) {
      state.files[old].button.remove();
      state.files[old].font.delete();
      state.files.splice(old, 1);
    }
    const font = new state.module.OpenedFont(name, bytes);
    if (font.status() === 0)
      font.setZoom(state.module.startZoom(window.devicePixelRatio || 1));
    const entry = { name, font };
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
    for (const file of files)
      last = open(file.name, new Uint8Array(await file.arrayBuffer()));
    if (last)
      choose(last);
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
    $('status').textContent = 'Open a GEM (.fnt, .gem) or XKR font.';
    for (const effect of module.effects()) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.addEventListener('change', () => {
        state.effects = box.checked ? state.effects | effect.bit : state.effects & ~effect.bit;
        show();
      });
      label.append(box, ' ' + effect.name);
      $('effects').append(label);
    }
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
    $('section').addEventListener('change', (e) => {
      state.section = Number(e.target.value);
      $('sample').value = state.current.font.sample(state.section);
      show();
    });
    $('show-grid').addEventListener('click', () => { state.view = 'grid'; show(); });
    $('show-text').addEventListener('click', () => { state.view = 'text'; show(); });
    const zoom = (zoomIn) => {
      if (state.current && state.current.font.step(state.section, zoomIn))
        show();
    };
    $('zoom-in').addEventListener('click', () => zoom(true));
    $('zoom-out').addEventListener('click', () => zoom(false));
    $('grid-on').addEventListener('change', show);
    $('sample').addEventListener('input', show);
    document.addEventListener('keydown', (e) => {
      if (e.target === $('sample') || !state.current || state.current.font.status() !== 0)
        return;
      if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
        e.preventDefault();
        zoom(e.key === 'ArrowUp');
      } else if ((e.key === 'g' || e.key === 'G') && state.view === 'grid') {
        $('grid-on').checked = !$('grid-on').checked;
        show();
      }
    });
    const canvas = $('picture');
    canvas.addEventListener('mousemove', (e) => {
      if (!state.current || state.view !== 'grid')
        return;
      const font = state.current.font;
      const scale = canvas.width / canvas.clientWidth;
      const code = font.codeAt(state.section, !$('grid-on').checked, e.offsetX * scale, e.offsetY * scale);
      $('cell').textContent = code < 0 ? '\u00a0' : font.cellText(state.section, code);
    });
    canvas.addEventListener('mouseleave', () => { $('cell').textContent = '\u00a0'; });
  }

  TessorPage().then(start, (error) => {
    $('status').textContent = '';
    showMessages('The page could not start: ' + error);
  });
})();
