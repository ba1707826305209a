// yubisaki_page.js: the page around the engine: title bars, boxes, keys, ticks and the records file.
// The engine (yubisaki.js) calls the hooks in Module.page; the page calls the
// engine's exports, one at a time: a call that opens a box returns only
// when the box is answered, and nothing else reaches the engine meanwhile.
'use strict';

(() => {
  const { localized, code: pageLanguage, choiceKey: languageChoiceKey } = window.yubisakiLanguage;
  window.yubisakiLanguage.translate(document.body);  // the page's own texts, as its HTML gives them
  const programTitle = localized('ゆびさき横丁');
  const recordsPath = 'このブラウザ/ゆびさき帳 .Txt';
  const recordsFileName = 'ゆびさき帳 .Txt';
  const recordsFileLimit = 64 * 1024;  // as the engine's: anything longer is no records file
  const storage = window.yubisakiStorage;
  // The engine reads the records first of all: read while it compiles.
  storage.readAhead(recordsPath);
  const twipsPerPixel = 15;  // 96 dots per inch, as the desktop places its windows
  const answerOk = 1, answerYes = 6, answerNo = 7;

  const desk = document.getElementById('desk');
  const touch = document.getElementById('touch');
  // When the menu's first caption showed, and when each box opened, by the
  // page's clock: for the measurements in bench/.
  const times = { firstCaption: null, boxes: [] };
  window.yubisakiTimes = times;

  // One bar per window, made when the engine names its windows at the start,
  // then shown, hidden and reused. A bar takes the game's keys, so a screen
  // reader passes them on to it (role application); the live region below
  // reads its caption.
  const bars = [];
  function addWindow(index, name) {
    if (bars[index]) return;
    const bar = document.createElement('div');
    bar.className = 'bar';
    bar.dataset.window = name;
    bar.tabIndex = -1;
    bar.setAttribute('role', 'application');
    bar.setAttribute('aria-roledescription', localized('タイトルバー'));
    bar.setAttribute('aria-label', index === 0 ? localized('メニュー') : localized('ゲーム'));
    bar.hidden = true;
    const icon = document.createElement('img');
    icon.src = 'yubisaki.svg';
    icon.alt = '';
    const caption = document.createElement('span');
    caption.className = 'caption';
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = '×';
    close.title = localized('閉じる');
    close.setAttribute('aria-label', close.title);
    // In a replay the close box ends the replay, as Esc does.
    close.addEventListener('click', () => replaying ? stopReplay() : call('yubisaki_close_box', ['number'], [index]));
    bar.append(icon, caption, close);
    desk.append(bar);
    caption.id = `caption-${name}`;
    bar.setAttribute('aria-describedby', caption.id);
    bars[index] = { bar, caption, text: '', top: 0, left: 0, width: 0, fitted: 0 };
  }

  let active = -1;     // the window keys go to, as the engine says
  let busy = false;    // an engine call is running (waiting for a box or for storage)
  let ended = false;
  let timer = null;
  let ticksMissed = false;  // the tick timer fired while the engine was busy

  // Events that come while the engine waits for storage (not for a box, which
  // takes the keys itself) wait their turn, as in a window system's queue.
  const waiting = [];

  function call(name, types, args) {
    if (ended || !engineReady) return Promise.resolve();
    if (busy) {
      // The ticks run once the engine is free: a timer that fired meanwhile is
      // not armed again by anyone else, and the clocks would stop for good.
      if (name === 'yubisaki_ticks') {
        ticksMissed = true;
        return Promise.resolve();
      }
      return new Promise(resolve => waiting.push({ name, types, args, resolve }));
    }
    busy = true;
    return Promise.resolve(Module.ccall(name, null, types, args, { async: true })).finally(() => {
      busy = false;
      const next = waiting.shift();
      if (next) {
        call(next.name, next.types, next.args).then(next.resolve);
        return;
      }
      if (ticksMissed) {
        ticksMissed = false;
        call('yubisaki_ticks', [], []);
        return;
      }
      focusActive();
      updateTools();
    });
  }

  // The keys go to the active bar, unless the player has moved to one of the
  // page's buttons (by Tab, say): that one keeps the focus.
  function focusActive() {
    if (ended || active < 0 || boxOpen() || boardOpen()) return;
    const focused = document.activeElement;
    const onButton = focused && focused.matches('button, input') && focused.offsetParent !== null && !focused.disabled;
    if (!onButton && focused !== bars[active].bar) bars[active].bar.focus({ preventScroll: true });
  }

  // ---- what a screen reader hears: the active caption, at most every half
  // second, as the desktop announces its title ----
  const announcer = document.getElementById('announcer');
  let announcedAt = -Infinity, announcing = null, toAnnounce = '';
  function announce(text) {
    toAnnounce = text;
    if (announcing !== null) return;
    announcing = setTimeout(() => {
      announcing = null;
      announcedAt = performance.now();
      if (announcer.textContent !== toAnnounce) announcer.textContent = toAnnounce;
    }, Math.max(0, announcedAt + 500 - performance.now()));
  }

  function mirrorTitle() {
    // Chromium repaints the tab title a few times a second: the bars are the
    // game, the tab title is a mirror of the active one.
    const text = ended ? programTitle : active >= 0 ? bars[active].text : programTitle;
    // A title collapses runs of blanks; no-break spaces keep the caption's own.
    document.title = (text || programTitle).replace(/ /g, '\u00a0');
  }

  // The bars sit where the window geometry puts them; a screen too narrow
  // for that gets them across its width at the top.
  function layout() {
    let right = 0, bottom = 0, top = Infinity, left = Infinity;
    for (const b of bars) {
      const width = Math.max(b.width, b.fitted);
      b.bar.style.top = b.top + 'px';
      b.bar.style.left = b.left + 'px';
      b.bar.style.width = width + 'px';
      if (b.width > 0) {
        right = Math.max(right, b.left + width);
        bottom = Math.max(bottom, b.top + 32);
        top = Math.min(top, b.top);
        left = Math.min(left, b.left);
      }
    }
    const narrow = right === 0 || desk.clientWidth < right + 8 || window.innerHeight < bottom + 150;
    const wasNarrow = desk.classList.contains('narrow');
    desk.classList.toggle('narrow', narrow);
    if (right > 0) {
      touch.style.top = (bottom + 20) + 'px';
      touch.style.left = left + 'px';
    }
    if (narrow || wasNarrow) for (const b of bars) showCaption(b);
  }
  window.addEventListener('resize', () => { frameWidth = null; layout(); });

  // ---- captions: a bar as wide as its caption needs; on a screen too narrow,
  // the caption cut as the terminal cuts it, with the last number and what
  // follows it (the clock, the score, the count) kept in sight ----
  const measuring = document.createElement('canvas').getContext('2d');
  let measuringFont = '';
  let frameWidth = null;  // the bar's icon, gaps, close box and border around its caption
  function textWidth(text) {
    return measuring.measureText(text).width;
  }
  const isDigit = c => (c >= '0' && c <= '9') || (c >= '０' && c <= '９');
  const isNumberPart = c => isDigit(c) || '.-．－'.includes(c);
  // The longest start of `pieces` (characters) that fits in `room` pixels.
  function startThatFits(pieces, room) {
    let low = 0, high = pieces.length;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (textWidth(pieces.slice(0, middle).join('')) <= room) low = middle; else high = middle - 1;
    }
    return pieces.slice(0, low).join('');
  }
  function cutCaption(text, room) {
    if (textWidth(text) <= room) return text;
    const mark = '…', markWidth = textWidth(mark);
    const pieces = [...text];
    let tail = pieces.length;
    for (let at = pieces.length; at > 0; --at) {
      if (!isDigit(pieces[at - 1])) continue;
      tail = at - 1;
      while (tail > 0 && isNumberPart(pieces[tail - 1])) --tail;
      break;
    }
    if (tail === pieces.length) return startThatFits(pieces, room - markWidth) + mark;
    const end = pieces.slice(tail);
    const endWidth = textWidth(end.join(''));
    if (tail === 0 || endWidth + markWidth > room) {
      let from = pieces.length;
      while (from > 0 && textWidth(pieces.slice(from - 1).join('')) <= room - markWidth) --from;
      return mark + pieces.slice(from).join('');
    }
    return startThatFits(pieces.slice(0, tail), room - markWidth - endWidth) + mark + end.join('');
  }
  function showCaption(b) {
    if (b.bar.hidden || !b.text) {
      b.caption.textContent = b.text;
      return;
    }
    if (!measuringFont) {
      measuringFont = getComputedStyle(b.caption).font;
      measuring.font = measuringFont;
    }
    if (frameWidth === null) frameWidth = b.bar.getBoundingClientRect().width - b.caption.getBoundingClientRect().width;
    const needed = Math.ceil(textWidth(b.text) + frameWidth + 2);
    if (desk.classList.contains('narrow')) {
      b.caption.textContent = cutCaption(b.text, b.bar.clientWidth - frameWidth - 2);
      return;
    }
    b.caption.textContent = b.text;
    if (needed > Math.max(b.width, b.fitted)) {
      b.fitted = needed;
      layout();
    }
  }

  // A player with the touch keys has no Esc: the notices say what a finger can do.
  function showTouchKeys() {
    touch.hidden = false;
    document.body.classList.add('touching');
  }
  if (window.matchMedia('(pointer: coarse)').matches || new URLSearchParams(location.search).has('touch'))
    showTouchKeys();
  window.addEventListener('touchstart', showTouchKeys, { once: true, passive: true });

  // ---- the box: modal, its answer is the engine's return value ----
  const veil = document.getElementById('veil');
  const boxTitle = document.getElementById('box-title');
  const boxText = document.getElementById('box-text');
  const boxIcon = document.getElementById('box-icon');
  const boxButtons = document.getElementById('box-buttons');
  let boxAnswer = null;  // resolves the open box
  let boxDefault = null;
  let boxEscape = 0;
  let boxCloser = null;  // a replay's box closes itself

  function boxOpen() { return boxAnswer !== null; }

  function messageBox(text, title, yesNo, closeAfterMs = 0) {
    // Keys that were waiting when the box opened are the box's, as keys held then are.
    for (const event of waiting.splice(0)) event.resolve();
    boxTitle.textContent = title;
    boxText.textContent = text.replace(/\r\n|\r/g, '\n');
    boxIcon.hidden = !yesNo;
    boxButtons.replaceChildren();
    const choices = yesNo ? [[localized('はい'), answerYes], [localized('いいえ'), answerNo]] : [['OK', answerOk]];
    for (const [label, answer] of choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.answer = answer;
      button.addEventListener('click', () => answerBox(answer));
      boxButtons.append(button);
    }
    boxDefault = boxButtons.firstChild;
    boxEscape = yesNo ? answerNo : answerOk;
    times.boxes.push({ text, at: performance.now() });
    // Below the bar, so that the caption stays in sight while the box is read.
    const bar = active >= 0 ? bars[active].bar : null;
    veil.style.paddingTop = bar && !bar.hidden ? (bar.getBoundingClientRect().bottom + 16) + 'px' : '';
    veil.hidden = false;
    boxDefault.focus({ preventScroll: true });
    mirrorTitle();
    if (closeAfterMs > 0) boxCloser = setTimeout(() => answerBox(boxEscape), closeAfterMs);
    return new Promise(resolve => { boxAnswer = resolve; });
  }

  function answerBox(answer) {
    if (!boxOpen()) return;
    clearTimeout(boxCloser);
    boxCloser = null;
    const resolve = boxAnswer;
    boxAnswer = null;
    veil.hidden = true;
    resolve(answer);
  }

  function boxKey(event) {
    event.preventDefault();
    if (event.repeat) return;
    const buttons = [...boxButtons.children];
    const focused = buttons.includes(document.activeElement) ? document.activeElement : boxDefault;
    switch (event.key) {
      case 'Enter': case ' ': answerBox(Number(focused.dataset.answer)); break;
      case 'Escape': answerBox(boxEscape); break;
      case 'Tab': case 'ArrowLeft': case 'ArrowRight': case 'ArrowUp': case 'ArrowDown': {
        const back = event.key === 'ArrowLeft' || event.key === 'ArrowUp' || (event.key === 'Tab' && event.shiftKey);
        const at = buttons.indexOf(focused);
        buttons[(at + (back ? buttons.length - 1 : 1)) % buttons.length].focus();
        break;
      }
    }
  }

  // ---- keys: down (with repeats) and up, as the keyboard gives them ----
  function shiftState(event) {
    return (event.shiftKey ? 1 : 0) + (event.ctrlKey ? 2 : 0) + (event.altKey ? 4 : 0);
  }
  // The browser's own keys stay the browser's: the game keys need no Ctrl,
  // Alt or Meta, nor Tab (which takes the player to the buttons below), the
  // function keys of reloading, finding, the address bar, full screen, the
  // menu bar and the developer tools, nor the menu key.
  const browserKeys = new Set(['Tab', 'F3', 'F5', 'F6', 'F7', 'F10', 'F11', 'F12', 'ContextMenu', 'BrowserBack',
    'BrowserForward', 'BrowserRefresh', 'BrowserHome', 'BrowserSearch']);
  function forBrowser(event) {
    return event.ctrlKey || event.metaKey || event.altKey || browserKeys.has(event.key) ||
      (event.target instanceof HTMLElement && event.target.closest('#tools, #touch, .close'));
  }

  // A key's press and release to the engine, from the keyboard or the touch keys.
  function sendKeyDown(code, key, shift, repeat) {
    return call('yubisaki_key_down', ['string', 'string', 'number', 'number'], [code, key, shift, repeat ? 1 : 0]);
  }
  function sendKeyUp(code, key, shift) {
    return call('yubisaki_key_up', ['string', 'string', 'number'], [code, key, shift]);
  }

  // Keys whose press the engine has had: their release goes to it even when
  // the board has opened meanwhile, so that no key stays held in the engine.
  const held = new Set();

  window.addEventListener('keydown', event => {
    if (replaying) { replayKey(event); return; }
    if (boxOpen()) { boxKey(event); return; }
    if (boardOpen()) { boardKey(event); return; }
    // F1 is the board's own key: the games never see it.
    if (event.key === 'F1') {
      event.preventDefault();
      if (!event.repeat) openBoard();
      return;
    }
    if (forBrowser(event)) return;
    event.preventDefault();
    held.add(event.code);
    sendKeyDown(event.code, event.key, shiftState(event), event.repeat);
  }, true);
  window.addEventListener('keyup', event => {
    if (replaying) { replayKeyUp(event); return; }
    if (boxOpen()) { event.preventDefault(); return; }
    if (event.key === 'F1') { event.preventDefault(); return; }
    if (boardOpen() && !held.has(event.code)) { event.preventDefault(); return; }
    if (forBrowser(event)) return;
    event.preventDefault();
    held.delete(event.code);
    sendKeyUp(event.code, event.key, shiftState(event));
  }, true);

  // The touch keys send what the keyboard's Z, X and C send.
  for (const button of touch.children) {
    let pointer = null;
    const release = event => {
      if (pointer !== event.pointerId) return;
      pointer = null;
      button.classList.remove('down');
      sendKeyUp(button.dataset.code, button.dataset.key, 0);
    };
    button.addEventListener('pointerdown', event => {
      event.preventDefault();
      if (pointer !== null || boxOpen() || boardOpen() || replaying) return;
      pointer = event.pointerId;
      button.setPointerCapture(event.pointerId);
      button.classList.add('down');
      sendKeyDown(button.dataset.code, button.dataset.key, 0, false);
    });
    // Enter or Space on the focused key: a press and its release.
    button.addEventListener('click', event => {
      if (event.detail !== 0 || boxOpen() || boardOpen() || replaying) return;
      sendKeyDown(button.dataset.code, button.dataset.key, 0, false).then(() => sendKeyUp(button.dataset.code, button.dataset.key, 0));
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', event => event.preventDefault());
  }

  // ---- ticks: the engine keeps the deadlines, the page wakes it for the next ----
  // A hidden tab's timers wake about once a second, a worker's on time: while
  // the tab is hidden a worker wakes the page. A wake-up that late finds the
  // ticks stalled past catching up, so without a worker the game stands
  // still while the tab is hidden, as it does after any stall.
  // The worker is made when a game first runs (the menu never needs it), so
  // that it is there before the tab is first hidden in one.
  let waker;  // not made yet; null: none to be had
  function theWaker() {
    if (waker !== undefined) return waker;
    try {
      const source = 'let t = null; onmessage = e => { clearTimeout(t); if (e.data >= 0) t = setTimeout(() => postMessage(0), e.data); };';
      waker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      waker.onmessage = () => { wakerArmed = false; if (timer !== null) runTicks(); };
    } catch (error) {
      waker = null;
    }
    return waker;
  }
  let timerDue = 0;
  let wakerArmed = false;
  // Only a game's time must be kept: a hidden tab at the menu sleeps as the
  // browser lets it.
  function wakeIn(delay) {
    if (delay >= 0 && !(active > 0)) delay = -1;
    if ((delay < 0 && !wakerArmed) || !theWaker()) return;
    wakerArmed = delay >= 0;
    waker.postMessage(delay);
  }
  function runTicks() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    wakeIn(-1);
    call('yubisaki_ticks', [], []);
  }
  document.addEventListener('visibilitychange', () => {
    if (timer === null) return;
    const wait = Math.max(0, timerDue - performance.now());
    if (document.hidden) {
      wakeIn(wait);
    } else if (wait === 0) {
      runTicks();  // back from a throttled wait: the ticks due go at once
    } else {
      wakeIn(-1);
    }
  });

  // ---- the records file ----
  const downloadButton = document.getElementById('download');
  const loadButton = document.getElementById('load');
  const loadFile = document.getElementById('load-file');

  // Only what changes is written: the tools are looked at after every call
  // of the engine, ten times a second in a game.
  function setDisabled(button, disabled) {
    if (button.disabled !== disabled) button.disabled = disabled;
  }
  // The languages of the engine's catalogs, each under its own name; a choice
  // is kept in the browser and the page starts again in it.
  function setUpLanguageChoice() {
    const choice = document.getElementById('language');
    if (!choice) return;
    for (const line of Module.ccall('yubisaki_languages', 'string', [], []).split('\n')) {
      const [code, name, inUse] = line.split('\t');
      const option = document.createElement('option');
      option.value = code;
      option.textContent = name;
      option.lang = code;
      option.selected = inUse === '1';
      choice.append(option);
    }
    choice.parentElement.parentElement.hidden = false;
    choice.addEventListener('change', () => {
      try {
        window.localStorage.setItem(languageChoiceKey, choice.value);
      } catch (e) {
        return;  // a browser that keeps nothing cannot start again in another language
      }
      // A language named in the address would override the one just chosen.
      const address = new URL(location.href);
      if (!address.searchParams.has('lang')) return location.reload();
      address.searchParams.delete('lang');
      location.replace(address.href);
    });
  }

  function updateTools() {
    setDisabled(downloadButton, !engineReady);
    // Loading starts the program anew, so only at the menu. A button used
    // while the engine is busy waits its turn, as a key does.
    setDisabled(loadButton, !engineReady || ended || replaying || active !== 0 || boardOpen());
    setDisabled(boardButton, !atMenu());
  }

  // The records as the storage holds them now, whichever tab saved them.
  downloadButton.addEventListener('click', async () => {
    saveAs(await storage.readBytes(recordsPath) || new Uint8Array(0));
  });
  function saveAs(bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = recordsFileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  loadButton.addEventListener('click', () => loadFile.click());
  loadFile.addEventListener('change', async () => {
    const file = loadFile.files[0];
    loadFile.value = '';
    if (!file || ended) return;
    // One byte past the limit is enough to tell a file that is too long.
    const bytes = new Uint8Array(await file.slice(0, recordsFileLimit + 1).arrayBuffer());
    await call('yubisaki_load_records', ['array', 'number'], [bytes, bytes.length]);
  });

  // ---- the records board: the engine reads records and history, the page draws them ----
  const boardVeil = document.getElementById('board-veil');
  const boardBox = document.getElementById('board');
  const boardRows = document.querySelector('#board-table tbody');
  const boardNotice = document.getElementById('board-notice');
  const boardButton = document.getElementById('board-open');
  const svgNames = 'http://www.w3.org/2000/svg';

  function boardOpen() { return !boardVeil.hidden; }
  // From the menu only, as the menu window's key.
  function atMenu() { return engineReady && !ended && !replaying && active === 0 && !boxOpen() && !boardOpen(); }
  // Asked for while the engine is busy (writing the history after a game,
  // say), the board waits its turn like a key, and opens if the menu is
  // still what the player sees by then.
  function openBoard() { if (atMenu()) call('yubisaki_board', [], []); }
  // Behind the board nothing takes the focus or the pointer.
  const behindBoard = [desk, document.getElementById('tools')];
  function closeBoard() {
    for (const element of behindBoard) element.inert = false;
    boardVeil.hidden = true;
    updateTools();
    focusActive();
  }
  boardButton.addEventListener('click', openBoard);
  document.getElementById('board-close').addEventListener('click', closeBoard);

  function boardKey(event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeBoard();
    } else if (!event.key.startsWith('Arrow') && !['PageUp', 'PageDown', 'Home', 'End', 'Tab', 'Enter', ' '].includes(event.key)) {
      // Other keys change nothing; the ones above scroll the board or press its button.
      event.preventDefault();
    }
  }

  // "2025-06-01T14:03:22" as a player reads it.
  const shownTime = when => when ? when.slice(0, 16).replace('T', ' ') : '—';

  function svgElement(name, attributes) {
    const element = document.createElementNS(svgNames, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    return element;
  }

  // Every result in the order played, as a line; the results that set a
  // record as orange dots, the record itself as a dashed line.
  function resultChart(game) {
    const width = 180, height = 40, margin = 5;
    const svg = svgElement('svg', { class: 'chart', width, height, viewBox: `0 0 ${width} ${height}`, role: 'img' });
    const values = game.results.map(result => Number(result.result));
    const record = Number(game.record);
    const all = [...values, record];
    const lowest = Math.min(...all), highest = Math.max(...all);
    const span = highest - lowest;
    const x = index => values.length === 1 ? width / 2 : margin + index * (width - 2 * margin) / (values.length - 1);
    const y = value => span === 0 ? height / 2 : height - margin - (value - lowest) / span * (height - 2 * margin);
    const label = svgElement('title', {});
    label.textContent = localized('%1回の結果。記録 %2', game.results.length, game.record + game.unit);
    svg.append(label);
    svg.append(svgElement('line', { class: 'record-line', x1: 0, x2: width, y1: y(record), y2: y(record) }));
    if (values.length > 1)
      svg.append(svgElement('polyline', { class: 'results', points: values.map((v, i) => `${x(i)},${y(v)}`).join(' ') }));
    // A result marked as a record in the history counts as one up to the last
    // result that holds the record the file has: those after it were never
    // saved (and none counts, when none holds it).
    let held = -1;
    game.results.forEach((result, index) => { if (result.record && Number(result.result) === record) held = index; });
    game.results.forEach((result, index) => {
      const setRecord = result.record && index <= held;
      const dot = svgElement('circle', { class: setRecord ? 'record' : 'result', cx: x(index), cy: y(values[index]), r: setRecord ? 3.5 : 2 });
      const tip = svgElement('title', {});
      tip.textContent = localized('%1　%2', shownTime(result.when), result.result + game.unit) +
        (setRecord ? localized('（新記録）') : '');
      dot.append(tip);
      svg.append(dot);
    });
    return svg;
  }

  // A cell; on a phone its column's name stands before it (`label`).
  function boardCell(row, className, content, label = null) {
    const cell = document.createElement('td');
    cell.className = className;
    if (label) cell.dataset.label = label;
    if (typeof content === 'string') cell.textContent = content; else cell.append(...[content].flat());
    row.append(cell);
  }

  // ---- the world board: each kept run a world board can prove, signed and sent at the player's click ----
  // The server is the player's choice, given once as ?world-server=URL and kept; there is none by default.
  const worldServerKey = 'yubisaki-world-server';
  const worldRanksKey = 'yubisaki-world-ranks';
  function serverAddress(text) {
    try {
      const address = new URL(text);
      if (address.protocol !== 'http:' && address.protocol !== 'https:') return null;
      return (address.origin + address.pathname).replace(/\/+$/, '');
    } catch (error) {
      return null;
    }
  }
  function keep(key, value) { try { localStorage.setItem(key, value); } catch (error) { /* no storage: not kept */ } }
  function kept(key) { try { return localStorage.getItem(key); } catch (error) { return null; } }
  {
    const asked = new URLSearchParams(location.search).get('world-server');
    const address = asked === null ? null : serverAddress(asked);
    if (address) keep(worldServerKey, address);
  }
  function worldServer() { return kept(worldServerKey); }
  function worldRanks() {
    try { return JSON.parse(kept(worldRanksKey) || '{}') || {}; } catch (error) { return {}; }
  }

  const hex = bytes => [...new Uint8Array(bytes)].map(byte => byte.toString(16).padStart(2, '0')).join('');
  const sha256 = async text => hex(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)));

  // The player's Ed25519 key, made on the first send and kept in this browser; its secret half cannot be read out.
  function keyStore() {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open('yubisaki-world', 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore('keys');
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
  }
  async function playerKeys() {
    const store = await keyStore();
    const read = () => new Promise((resolve, reject) => {
      const asking = store.transaction('keys').objectStore('keys').get('player');
      asking.onsuccess = () => resolve(asking.result);
      asking.onerror = () => reject(asking.error);
    });
    let keys = await read();
    if (!keys) {
      const made = await crypto.subtle.generateKey({ name: 'Ed25519' }, false, ['sign', 'verify']);
      keys = { privateKey: made.privateKey, publicKey: made.publicKey };
      await new Promise((resolve, reject) => {
        const writing = store.transaction('keys', 'readwrite');
        writing.objectStore('keys').put(keys, 'player');
        writing.oncomplete = resolve;
        writing.onerror = () => reject(writing.error);
      });
    }
    store.close();
    return keys;
  }

  // The run, signed over the same lines the program signs (see the world board's API).
  async function sendToWorld(game, run, engine) {
    const keys = await playerKeys();
    const key = hex(await crypto.subtle.exportKey('raw', keys.publicKey));
    const at = Date.now();
    const signed = `yubisaki world run 1\ngame ${game}\nresult ${run.result}\nengine ${engine}\nkey ${key}\nat ${at}\n` +
      `replay-sha256 ${await sha256(run.replay)}\n`;
    const signature = hex(await crypto.subtle.sign('Ed25519', keys.privateKey, new TextEncoder().encode(signed)));
    // A server that answers slowly never holds the page: given up on after 15 seconds.
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), 15000);
    try {
      const answer = await fetch(`${worldServer()}/api/runs`, {
        // The server says why it refused in the page's language.
        method: 'POST', headers: { 'Content-Type': 'application/json', 'Accept-Language': pageLanguage.replace('_', '-') },
        signal: stop.signal,
        body: JSON.stringify({ game, result: run.result, engine, key, at, replay: run.replay, signature }),
      });
      const said = await answer.json().catch(() => ({}));
      return { status: answer.status, said: said && typeof said === 'object' ? said : {} };
    } finally {
      clearTimeout(timer);
    }
  }

  // One run a world board can prove, by its kept replay's number: its world rank once sent, else the action.
  function worldRun(game, run, engine) {
    const item = document.createElement('span');
    item.className = 'world-run';
    item.dataset.entry = run.entry;
    const shown = rank => { item.replaceChildren(localized('%1番 世界%2位', run.entry, rank)); };
    sha256(run.replay).then(hash => {
      const rank = worldRanks()[hash];
      if (Number.isInteger(rank)) { shown(rank); return; }
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = localized('世界記録へ送る');
      const what = localized('%1の%2番（%3）を世界記録へ送ります', game.title, run.entry, run.shown);
      button.title = what;
      button.setAttribute('aria-label', what);
      button.addEventListener('click', async () => {
        button.disabled = true;
        button.textContent = localized('送っています…');
        let told;
        try {
          const { status, said } = await sendToWorld(game.game, run, engine);
          if ((status === 201 || status === 409) && Number.isInteger(said.rank)) {
            keep(worldRanksKey, JSON.stringify({ ...worldRanks(), [hash]: said.rank }));
            shown(said.rank);
            told = status === 201 ? localized('世界記録に載りました: %1 %2　世界%3位', game.title, run.shown, said.rank)
              : localized('この記録はもう世界記録にあります: %1 %2　世界%3位', game.title, run.shown, said.rank);
          } else {
            told = localized('世界記録に送れませんでした: %1',
              typeof said.message === 'string' ? said.message : localized('サーバーが %1 と答えました。', status));
          }
        } catch (error) {
          told = error.name === 'AbortError' ? localized('世界記録に送れませんでした: 時間内に答えがありません。')
            : localized('世界記録に送れませんでした: サーバーと話せませんでした（%1）。', error.message);
        }
        if (item.contains(button)) {
          button.disabled = false;
          button.textContent = localized('世界記録へ送る');
        }
        boardNotice.textContent = told;
        boardNotice.hidden = false;
      });
      item.replaceChildren(localized('%1番', run.entry), ' ', button);
    });
    return item;
  }

  // Every run of the game a world board can prove, newest first as the replays are, each beside its number.
  function worldCell(game, world) {
    const runs = world && world.runs ? world.runs[String(game.game)] : undefined;
    if (!worldServer() || !Array.isArray(runs) || runs.length === 0) return '';
    return [...runs].reverse().map(run => worldRun(game, run, world.engine));
  }

  const notKeptNotice = () => localized('このウィンドウでは記録がブラウザに残りません。「ダウンロード」で記録ファイルを保存できます。');

  function showBoard(board) {
    const refreshing = boardOpen();
    if (!atMenu() && !refreshing) return;
    const notices = [];
    if (!storage.kept) notices.push(notKeptNotice());
    else if (storage.persisted === false)
      notices.push(localized('このブラウザは記録をずっと残すこと（永続保存）を許可しませんでした。ディスクの空きが少なくなると消されることがあります。大切な記録は「ダウンロード」で保存しておいてください。'));
    if (board.historyError) notices.push(localized('履歴を読めませんでした（%1）。記録だけを表示します。', board.historyError));
    if (board.skipped > 0) notices.push(localized('履歴の壊れた行を%1行読み飛ばしました。', board.skipped));
    boardNotice.textContent = notices.join('\n');
    boardNotice.hidden = notices.length === 0;
    document.querySelector('#board-table th.world').hidden = !worldServer();
    boardRows.replaceChildren(...board.games.map(game => {
      const row = document.createElement('tr');
      row.dataset.game = game.game;
      boardCell(row, 'number', String(game.game));
      boardCell(row, 'title', game.title);
      boardCell(row, 'record', game.record + game.unit, localized('記録'));
      boardCell(row, 'set', shownTime(game.recordSet), localized('記録した日'));
      boardCell(row, 'played', localized('%1回', game.played) +
        (game.brokenOff > 0 ? localized('（中断%1回）', game.brokenOff) : ''), localized('プレイ'));
      boardCell(row, 'last', game.last.map(value => value + game.unit).join(localized('、')) || '—', localized('最近の結果'));
      boardCell(row, 'chart', game.results.length ? resultChart(game) : localized('まだ結果がありません'), localized('結果の推移'));
      const kept = replayButtons(game);
      boardCell(row, 'replay', kept.length ? kept : '—', localized('リプレイ'));
      boardCell(row, 'world', worldCell(game, board.world), localized('世界記録'));
      row.lastChild.hidden = !worldServer();
      return row;
    }));
    if (refreshing) return;  // drawn again for another tab's save: the player's place stays
    for (const element of behindBoard) element.inert = true;
    boardVeil.hidden = false;
    boardBox.scrollTop = 0;
    boardBox.focus({ preventScroll: true });
    updateTools();
  }

  // Every kept game, newest first, played back from the board; its number
  // is the one an address takes (?replay=N). The record's comes first.
  function replayButtons(game) {
    const kept = game.results.filter(result => result.replay).reverse();
    kept.sort((one, other) => (other.n === game.recordReplay) - (one.n === game.recordReplay));
    return kept.map(result => {
      const button = document.createElement('button');
      button.type = 'button';
      const isRecord = result.n === game.recordReplay;
      button.textContent = isRecord ? localized('記録 %1番', result.n) : localized('%1番', result.n);
      if (isRecord) button.className = 'record-replay';
      button.dataset.replay = result.n;
      const what = isRecord
        ? localized('%1の%2番のリプレイ（%3、%4、記録）', game.title, result.n, result.result + game.unit, shownTime(result.when))
        : localized('%1の%2番のリプレイ（%3、%4）', game.title, result.n, result.result + game.unit, shownTime(result.when));
      button.title = what;
      button.setAttribute('aria-label', what);
      button.addEventListener('click', () => {
        closeBoard();
        startReplay(String(result.n));
      });
      return button;
    });
  }

  // ---- replays: a kept game played over the player's windows, which come back after ----
  const replayNotice = document.getElementById('replay');
  const replayTitle = document.getElementById('replay-title');
  let replaying = false;
  let replayStopping = false;
  let barsBefore = null;  // the player's bars as the replay found them
  // Keys the engine had down when the replay started, released during it:
  // their release reaches the engine after the replay.
  const releasedInReplay = new Map();
  const replayAsked = new URLSearchParams(location.search).get('replay');
  // ?world-run=ID: a run of the world board that serves this page, fetched and played from a fresh start.
  const worldRunAsked = new URLSearchParams(location.search).get('world-run');
  async function startWorldReplay(id) {
    try {
      const answer = await fetch(`/api/runs/${encodeURIComponent(id)}`, { headers: { Accept: 'application/json' } });
      if (!answer.ok) throw new Error(String(answer.status));
      const run = await answer.json();
      if (!ended) call('yubisaki_world_replay', ['number', 'string'], [run.game, run.replay]);
    } catch (error) {
      // The engine says it in its own box: no run, nothing to play.
      if (!ended) call('yubisaki_world_replay', ['number', 'string'], [0, '']);
    }
  }

  function startReplay(which) { call('yubisaki_replay', ['string'], [which]); }
  function stopReplay() {
    if (!replaying || replayStopping) return;
    replayStopping = true;
    // In a box the engine waits for its answer: 0 ends the replay there.
    if (boxOpen()) answerBox(0); else call('yubisaki_stop_replay', [], []);
  }
  document.getElementById('replay-stop').addEventListener('click', stopReplay);

  // The player's keys never reach a replay; Esc ends it.
  function replayKey(event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      if (!event.repeat) stopReplay();
      return;
    }
    if (forBrowser(event) && event.key !== 'F1') return;
    event.preventDefault();
  }
  function replayKeyUp(event) {
    if (held.has(event.code)) releasedInReplay.set(event.code, { key: event.key, shift: shiftState(event) });
    if (!forBrowser(event)) event.preventDefault();
  }

  function replayStarts(title) {
    for (const element of behindBoard) element.inert = false;
    boardVeil.hidden = true;
    barsBefore = { active, bars: bars.map(b => ({ text: b.text, hidden: b.bar.hidden, top: b.top, left: b.left, width: b.width })) };
    replaying = true;
    replayTitle.textContent = title;
    replayNotice.hidden = false;
    desk.classList.add('replaying');
    updateTools();
  }

  function replayEnds() {
    replaying = false;
    replayStopping = false;
    replayNotice.hidden = true;
    desk.classList.remove('replaying');
    active = barsBefore.active;
    bars.forEach((b, index) => {
      const before = barsBefore.bars[index];
      Object.assign(b, { text: before.text, top: before.top, left: before.left, width: before.width });
      b.caption.textContent = before.text;
      b.bar.hidden = before.hidden;
      b.bar.classList.toggle('active', index === active);
    });
    barsBefore = null;
    layout();
    mirrorTitle();
    for (const [code, { key, shift }] of releasedInReplay) {
      held.delete(code);
      sendKeyUp(code, key, shift);
    }
    releasedInReplay.clear();
    updateTools();
  }

  document.getElementById('again').addEventListener('click', () => location.reload());
  const endedNote = document.getElementById('ended-note');
  let keptByDownload = false;

  // Another tab saved: the records in memory take in its new ones, and a
  // board on show is drawn again from the storage.
  storage.onChanged(path => {
    if (path === recordsPath) call('yubisaki_others_saved', [], []);
    if (boardOpen()) call('yubisaki_board', [], []);
  });
  // Closing the tab is the ordinary way to leave a page: records not saved
  // are kept for the next start anyway, and the browser asks first.
  window.addEventListener('beforeunload', event => {
    if (ended || !storage.unsaved) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The menu's bar in sight with its caption for the first time (for the
  // measurements in bench/): what the player need not wait for starts now.
  function menuInSight() {
    if (times.firstCaption !== null || bars[0].bar.hidden || !bars[0].text) return;
    times.firstCaption = performance.now();
    showToolsSoon();
    storage.askToKeep();
    if (fromFile || !('serviceWorker' in navigator)) return;
    // Installed or not, the page plays offline once it has been opened: a
    // worker keeps the bundle (not for a page opened from a file, which needs none).
    const register = () => navigator.serviceWorker.register('service_worker.js').catch(() => {});
    if (document.readyState === 'complete') register(); else window.addEventListener('load', register, { once: true });
  }

  // The buttons and help below come a frame after the menu's bar (or at
  // once, when the page cannot play); a hidden tab, which draws no frames,
  // gets them anyway.
  const tools = document.getElementById('tools');
  function showTools() { tools.hidden = false; }
  function showToolsSoon() {
    requestAnimationFrame(() => requestAnimationFrame(showTools));
    setTimeout(showTools, 250);
  }

  // ---- the hooks the engine calls ----
  let engineReady = false;
  const page = {
    addWindow,
    setCaption(window, text) {
      const b = bars[window];
      if (b.text === text) return;
      b.text = text;
      showCaption(b);
      if (window === active) announce(text);
      if (window === 0) menuInSight();
      if (window === active) mirrorTitle();
    },
    show(window, shown, activeWindow) {
      bars[window].bar.hidden = !shown;
      if (shown) showCaption(bars[window]);
      if (window === 0) menuInSight();
      if (active !== activeWindow && activeWindow >= 0) announce(bars[activeWindow].text);
      active = activeWindow;
      bars.forEach((b, index) => {
        b.bar.classList.toggle('active', index === active);
        b.bar.tabIndex = index === active ? 0 : -1;
      });
      document.getElementById('loading').hidden = true;
      mirrorTitle();
      updateTools();
    },
    place(window, top, left, width) {
      Object.assign(bars[window], {
        top: Math.round(top / twipsPerPixel), left: Math.round(left / twipsPerPixel), width: Math.round(width / twipsPerPixel),
        fitted: 0,
      });
      layout();
      showCaption(bars[window]);
    },
    armTimer(delay) {
      if (timer !== null) clearTimeout(timer);
      timer = delay < 0 ? null : setTimeout(runTicks, delay);
      timerDue = performance.now() + Math.max(delay, 0);
      if (active > 0) theWaker();
      if (document.hidden || delay < 0) wakeIn(delay);
    },
    messageBox,
    showBoard,
    replayStarts,
    replayEnds,
    storage,
    noteUnsaved(loaded, ours) { storage.note(loaded, ours); },
    staleNotes: () => storage.staleNotes(),
    staleNote: (index, ours) => storage.staleNote(index, ours),
    dropStaleNotes() { storage.dropStaleNotes(); },
    // The engine could not keep the records in storage: the player keeps them as a file.
    download(bytes) {
      keptByDownload = true;
      saveAs(bytes);
    },
    quit() {
      ended = true;
      active = -1;
      for (const b of bars) b.bar.hidden = true;
      touch.hidden = true;
      document.getElementById('ended').hidden = false;
      const note = keptByDownload
        ? localized('記録はダウンロードしたファイルにあります。次に遊ぶときは「読み込む」でそのファイルを読み込んでください。')
        : storage.kept ? '' : notKeptNotice();
      endedNote.textContent = note;
      endedNote.hidden = !note;
      mirrorTitle();
      updateTools();
    },
    restart() {
      ended = true;
      location.reload();
    },
  };

  window.Module = {
    page,
    // The wasm compiled since the page began (yubisaki_load.js); a module that
    // cannot be had is the page's failure message.
    instantiateWasm(imports, receive) {
      window.yubisakiEngineModule.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(() => window.Module.onAbort());
      return {};
    },
    print: text => console.log(text),
    // The engine could not start or stopped on a fault: say so instead of a silent page.
    onAbort: () => {
      ended = true;
      showTools();
      const loading = document.getElementById('loading');
      loading.textContent = localized('ゲームを動かせませんでした。ページを読み込み直すか、新しいブラウザでお試しください。');
      loading.hidden = false;
      for (const b of bars) b.bar.hidden = true;
      updateTools();
    },
    printErr: text => console.error(text),
    postRun: [() => {
      engineReady = true;
      busy = false;
      updateTools();
      setUpLanguageChoice();
      // An address with ?replay=N plays that kept game over the menu once it stands.
      const started = call('yubisaki_start', [], []);
      if (worldRunAsked !== null) {
        started.then(() => { if (!ended) startWorldReplay(worldRunAsked); });
        return;
      }
      if (replayAsked === null) return;
      // Taken once: a reload comes back to the menu, not to the replay again.
      const address = new URL(location.href);
      address.searchParams.delete('replay');
      history.replaceState(null, '', address);
      started.then(() => { if (!ended) startReplay(replayAsked); });
    }],
  };
  updateTools();

  const fromFile = location.protocol === 'file:';
  if (!fromFile) {
    // The app to install, named in the page's language; a page opened from a file would only have it refused.
    const manifest = document.createElement('link');
    Object.assign(manifest, { rel: 'manifest', href: pageLanguage === 'ja' ? 'manifest.webmanifest' : `manifest.${pageLanguage}.webmanifest` });
    document.head.append(manifest);
  }
  // The engine's script that does not come is the page's failure message too.
  window.addEventListener('error', event => {
    if (event.target instanceof HTMLScriptElement && /(^|\/)yubisaki\.js$/.test(event.target.src)) window.Module.onAbort();
  }, true);
})();
