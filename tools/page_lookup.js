  // page_lookup.js: written by page_texts.py into each web page's script where
  // its lookup mark stands, in the scope of that script's `messages`.
  // The text in the page's language, %1, %2… filled with `values`; the
  // Japanese itself where the catalog lacks it.
  function localized(japanese, ...values) {
    return filled(Object.hasOwn(messages, japanese) ? messages[japanese] : japanese, values);
  }
  // The same for a text whose translation depends on where it stands (`context`).
  function localizedFor(context, japanese, ...values) {
    const key = `${context}\u0004${japanese}`;
    return filled(Object.hasOwn(messages, key) ? messages[key] : japanese, values);
  }
  function filled(text, values) {
    return values.length ? text.replace(/%(\d)/g, (mark, n) => n >= 1 && n <= values.length ? String(values[n - 1]) : mark)
      : text;
  }
