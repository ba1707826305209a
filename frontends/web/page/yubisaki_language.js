// yubisaki_language.js: the language of the page, and its texts in it.
// The page's messages of every catalog are written in by page_texts.py;
// the page is written in Japanese, which needs none. The language is chosen
// as the engine's texts are: the one the address names (?lang=), else the one
// chosen on the page (remembered by the browser), else the first of the
// browser's languages with a catalog, else Japanese; the engine takes the page's.
'use strict';

window.yubisakiLanguage = (() => {
  const catalogs = '@CATALOGS@';
  const source = 'ja';
  const choiceKey = 'yubisaki-language';

  // The catalog a locale name asks for ("en-US", "en_GB.UTF-8", "pt-br"): its
  // full code, else its language alone; null for a language without one.
  function languageOfLocale(locale) {
    const name = String(locale).split(/[.@]/)[0].replace(/-/g, '_');
    const territory = name.indexOf('_');
    const language = (territory < 0 ? name : name.slice(0, territory)).toLowerCase();
    if (!language) return null;
    if (language === source) return source;
    const full = territory < 0 ? language : language + name.slice(territory).toUpperCase();
    if (Object.hasOwn(catalogs, full)) return full;
    if (Object.hasOwn(catalogs, language)) return language;
    return null;
  }

  function asked() {
    // A language named in the address (a link from the world board) comes before any other.
    const named = new URLSearchParams(location.search).get('lang');
    if (named && languageOfLocale(named)) return [named];
    let chosen = null;
    try {
      chosen = window.localStorage.getItem(choiceKey);
    } catch (error) { /* a browser that keeps nothing: its own languages */ }
    if (chosen) return [chosen];
    return navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  }

  let code = source;
  for (const locale of asked()) {
    const found = languageOfLocale(locale);
    if (found) {
      code = found;
      break;
    }
  }
  const messages = code === source ? {} : catalogs[code].messages;

  /* @LOOKUP@: localized, localizedFor */

  // The page's own texts as written in its HTML: every text, title and aria-label in it.
  const attributes = ['title', 'aria-label'];
  function translate(root) {
    if (code === source) return;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
    for (let node = walker.currentNode; node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) {
        const text = node.data.trim();
        if (text && Object.hasOwn(messages, text)) node.data = node.data.replace(text, () => messages[text]);
      } else if (!['NOSCRIPT', 'SCRIPT', 'STYLE'].includes(node.tagName)) {
        for (const name of attributes) {
          const text = node.getAttribute(name);
          if (text && Object.hasOwn(messages, text)) node.setAttribute(name, messages[text]);
        }
      }
    }
  }

  // Loaded in the head, ahead of the storage's script, whose reasons are
  // texts too: the head now, the body when the page's script starts.
  document.documentElement.lang = code.replace('_', '-');
  translate(document.head);
  return { code, choiceKey, localized, localizedFor, translate };
})();
