// board.js: the world board's page: each game's best runs from /api/board/N, drawn with the records board's chart.
'use strict';
(() => {
  // The page's messages of every catalog, written in by page_texts.py; the
  // server chose the language and put it in the page's lang.
  const catalogs = '@CATALOGS@';
  const language = document.documentElement.lang.replace('-', '_');
  const messages = Object.hasOwn(catalogs, language) ? catalogs[language].messages : {};
  /* @LOOKUP@: localized, localizedFor */

  const svgNames = 'http://www.w3.org/2000/svg';
  const status = document.getElementById('status');
  const boardElement = document.getElementById('board');
  const nav = document.getElementById('games');
  const asked = new URLSearchParams(location.search);
  const chosenGame = Number(asked.get('game')) || 0;
  const chosenRun = Number(asked.get('run')) || 0;

  function svgElement(name, attributes) {
    const element = document.createElementNS(svgNames, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    return element;
  }

  // The results by rank as a line, the best as an orange dot and a dashed line: the records board's chart.
  function resultChart(game) {
    const width = 240, height = 48, margin = 5;
    const svg = svgElement('svg', { class: 'chart', width, height, viewBox: `0 0 ${width} ${height}`, role: 'img' });
    const values = game.runs.map(run => Number(run.result));
    const best = values[0];
    const lowest = Math.min(...values), highest = Math.max(...values);
    const span = highest - lowest;
    const x = index => values.length === 1 ? width / 2 : margin + index * (width - 2 * margin) / (values.length - 1);
    // Up is better, whichever way the game counts.
    const better = value => game.lowerIsBetter ? highest - value : value - lowest;
    const y = value => span === 0 ? height / 2 : height - margin - better(value) / span * (height - 2 * margin);
    const label = svgElement('title', {});
    label.textContent = localized('上位%1件の成績。世界記録 %2', values.length, game.runs[0].result + game.unit);
    svg.append(label);
    svg.append(svgElement('line', { class: 'record-line', x1: 0, x2: width, y1: y(best), y2: y(best) }));
    if (values.length > 1)
      svg.append(svgElement('polyline', { class: 'results', points: values.map((v, i) => `${x(i)},${y(v)}`).join(' ') }));
    game.runs.forEach((run, index) => {
      const dot = svgElement('circle', { class: index === 0 ? 'record' : 'result', cx: x(index), cy: y(values[index]), r: index === 0 ? 3.5 : 2 });
      const tip = svgElement('title', {});
      tip.textContent = localized('%1位　%2　%3', run.rank, run.result + game.unit, run.name ?? localized('名前なし'));
      dot.append(tip);
      svg.append(dot);
    });
    return svg;
  }

  // Every text from the server goes in as text, never as markup.
  function cell(row, className, content) {
    const element = document.createElement('td');
    element.className = className;
    if (typeof content === 'string') element.textContent = content; else element.append(content);
    row.append(element);
  }

  function replayLink(run) {
    const link = document.createElement('a');
    // A language named in the board's address is the player's choice for the replay too.
    const lang = asked.get('lang');
    link.href = `/play/?world-run=${encodeURIComponent(run.id)}` + (lang ? `&lang=${encodeURIComponent(lang)}` : '');
    link.textContent = localized('リプレイ');
    link.title = localized('%1位の記録を再生する', run.rank);
    return link;
  }

  function gameSection(game) {
    const section = document.createElement('section');
    section.id = `game-${game.game}`;
    if (game.game === chosenGame || game.runs.some(run => run.id === chosenRun)) section.classList.add('chosen');
    const title = document.createElement('h2');
    title.textContent = `${game.game}. ${game.title}`;
    section.append(title);
    if (game.runs.length === 0) {
      const none = document.createElement('p');
      none.className = 'none';
      none.textContent = localized('まだ記録がありません');
      section.classList.add('empty');
      section.append(none);
      return section;
    }
    section.append(resultChart(game));
    const table = document.createElement('table');
    const head = document.createElement('tr');
    for (const text of [localized('順位'), localizedFor('board column', '名前'), localized('成績'), localized('日付'), '']) {
      const th = document.createElement('th');
      th.textContent = text;
      head.append(th);
    }
    table.append(head);
    for (const run of game.runs) {
      const row = document.createElement('tr');
      row.id = `run-${run.id}`;
      cell(row, 'rank', localized('%1位', run.rank));
      cell(row, 'name', run.name ?? localized('名前なし'));
      cell(row, 'result', `${run.result}${game.unit}`);
      cell(row, 'date', String(run.date).slice(0, 10));
      cell(row, 'replay', replayLink(run));
      table.append(row);
    }
    section.append(table);
    return section;
  }

  async function load() {
    try {
      // The games' titles and units in the page's language.
      const answer = await fetch('/api/board', {
        headers: { Accept: 'application/json', 'Accept-Language': language.replace('_', '-') },
      });
      if (!answer.ok) throw new Error(`${answer.status}`);
      const board = await answer.json();
      nav.replaceChildren(...board.games.map(game => {
        const link = document.createElement('a');
        link.href = `#game-${game.game}`;
        link.textContent = `${game.game}. ${game.title}`;
        return link;
      }));
      boardElement.replaceChildren(...board.games.map(gameSection));
      status.textContent = '';
      status.hidden = true;
      const chosen = document.querySelector('section.chosen');
      if (chosen) chosen.scrollIntoView();
    } catch (error) {
      status.textContent = localized('世界記録を読めませんでした（%1）。しばらくしてから読み込み直してください。', error.message);
    }
  }
  load();
})();
