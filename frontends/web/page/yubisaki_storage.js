// yubisaki_storage.js: the files of the page in the browser's storage (IndexedDB), shared by its tabs.
// Every read goes to the storage itself, so that a tab sees what another has
// saved; writes take a lock across tabs (Web Locks) and tell the others
// (BroadcastChannel). Without storage the files live in the page alone.
'use strict';

window.yubisakiStorage = (() => {
  // The page runs this script early, so that the storage opens while the
  // rest loads; yubisaki_language.js, just before it, knows the language.
  const { localized } = window.yubisakiLanguage;
  // The engine names its folder for the player; the files are kept where
  // the page has always kept them.
  const shownFolder = 'このブラウザ/';
  const storedFolder = '/yubisaki/';
  const databaseName = '/yubisaki', databaseVersion = 21, storeName = 'FILE_DATA';
  const fileMode = 0o100666;
  const notePrefix = storedFolder + '.unsaved-';
  const encoder = new TextEncoder(), decoder = new TextDecoder();

  const keyOf = path => path.startsWith(shownFolder) ? storedFolder + path.slice(shownFolder.length) : path;
  // This page's name among the tabs, for its note of unsaved records.
  const session = Math.random().toString(36).slice(2) + Date.now().toString(36);

  const storage = {
    kept: false,       // the files outlive the page
    why: null,         // why they do not
    persisted: null,   // the browser promised to keep them (true), refused (false), or has not said
    taken: new Uint8Array(0),
    session,
  };

  // A reason the player reads, with the browser's own name of the fault after it.
  // `doing` is the message of what failed, with %1 for that name.
  function reason(error, doing) {
    const name = error && error.name ? error.name : String(error);
    if (name === 'QuotaExceededError') return localized('ブラウザの保存領域がいっぱいです（%1）', name);
    return doing(name);
  }
  const notRead = name => localized('ブラウザの保存領域を読めませんでした（%1）', name);
  const notWritten = name => localized('ブラウザの保存領域を書き込めませんでした（%1）', name);
  // Leaves `bytes` for the engine to take; the number the engine is told.
  function leave(bytes) {
    storage.taken = bytes;
    return bytes.length;
  }
  const failure = text => -2 - leave(encoder.encode(text));

  // ---- the two places files can live ----
  let database = null;
  const memory = new Map();

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) { reject(new Error(localized('IndexedDB がありません'))); return; }
      const request = indexedDB.open(databaseName, databaseVersion);
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName) : request.result.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('blocked'));
    });
  }

  // Runs `work(store)` in one transaction; resolves with what it returns once the transaction is done.
  function transaction(mode, work) {
    return new Promise((resolve, reject) => {
      let result;
      const done = database.transaction([storeName], mode);
      done.oncomplete = () => resolve(result);
      done.onerror = () => reject(done.error);
      done.onabort = () => reject(done.error || new Error('AbortError'));
      Promise.resolve(work(done.objectStore(storeName))).then(value => { result = value; }, reject);
    });
  }
  const requested = request => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const entry = bytes => ({ timestamp: new Date(), mode: fileMode, contents: bytes });

  async function readBytes(key) {
    if (!database) return memory.has(key) ? memory.get(key) : null;
    const found = await transaction('readonly', store => requested(store.get(key)));
    return found && found.contents ? new Uint8Array(found.contents) : null;
  }
  async function writeBytes(key, bytes) {
    if (!database) { memory.set(key, bytes); return; }
    await transaction('readwrite', store => requested(store.put(entry(bytes), key)));
  }
  async function removeKey(key) {
    if (!database) { memory.delete(key); return; }
    await transaction('readwrite', store => requested(store.delete(key)));
  }

  storage.ready = openDatabase().then(opened => {
    database = opened;
    storage.kept = true;
  }, error => {
    storage.why = error && error.name ? error.name : String(error);
  });
  // Storage the browser may clear when the disk runs low, unless it promises
  // not to. Asked once the game is in sight: nothing before depends on it.
  storage.askToKeep = () => storage.ready.then(() => {
    if (!database || !navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(already => already || navigator.storage.persist())
      .then(granted => { storage.persisted = granted; }, () => { storage.persisted = false; });
  });

  // A file read while the engine is still on its way: its first read takes
  // it, unless the file has been written since, here or (by its word) in
  // another tab.
  const ahead = new Map();
  storage.readAhead = path => {
    if (!ahead.has(path)) ahead.set(path, storage.ready.then(() => readBytes(keyOf(path))));
  };
  const readNow = path => {
    const early = ahead.get(path);
    ahead.delete(path);
    return early ? early.catch(() => readBytes(keyOf(path))) : readBytes(keyOf(path));
  };

  // ---- what the engine calls (the sizes and failures as web_platform.cpp reads them) ----
  const known = new Map();  // each file as this tab last read or wrote it
  // The engine starts before the storage has opened (its first caption
  // needs none): the file calls wait for it.
  storage.read = async path => {
    await storage.ready;
    try {
      const bytes = await readNow(path);
      if (bytes === null) known.delete(path); else known.set(path, bytes);
      return bytes === null ? -1 : leave(bytes);
    } catch (error) {
      return failure(reason(error, notRead));
    }
  };
  storage.write = async (path, bytes) => {
    await storage.ready;
    ahead.delete(path);
    try {
      await writeBytes(keyOf(path), bytes);
      known.set(path, bytes);
      return 0;
    } catch (error) {
      return failure(reason(error, notWritten));
    }
  };
  // A line after what the file holds, in one transaction; a torn last line gets its end first.
  storage.append = async (path, line) => {
    await storage.ready;
    ahead.delete(path);
    const key = keyOf(path);
    const joined = old => {
      const gap = old.length > 0 && old[old.length - 1] !== 0x0a ? 1 : 0;
      const bytes = new Uint8Array(old.length + gap + line.length);
      bytes.set(old);
      if (gap) bytes[old.length] = 0x0a;
      bytes.set(line, old.length + gap);
      return bytes;
    };
    try {
      if (!database) {
        const bytes = joined(memory.get(key) || new Uint8Array(0));
        memory.set(key, bytes);
        known.set(path, bytes);
        return bytes.length;
      }
      return await transaction('readwrite', async store => {
        const found = await requested(store.get(key));
        const bytes = joined(found && found.contents ? new Uint8Array(found.contents) : new Uint8Array(0));
        await requested(store.put(entry(bytes), key));
        known.set(path, bytes);
        return bytes.length;
      });
    } catch (error) {
      return failure(reason(error, notWritten));
    }
  };

  storage.known = path => known.has(path) ? leave(known.get(path)) : -1;
  const same = (one, other) => one.length === other.length && one.every((byte, at) => byte === other[at]);
  // A rewrite worked out on the file as `before` held it: written in one
  // transaction, and only if the file still holds just that.
  let rewriting = storage.ready;
  storage.replaceIfUnchanged = (path, before, after) => {
    ahead.delete(path);
    const key = keyOf(path);
    rewriting = rewriting.then(async () => {
      if (!database) {
        if (memory.has(key) && same(memory.get(key), before)) memory.set(key, after);
        return;
      }
      await transaction('readwrite', async store => {
        const found = await requested(store.get(key));
        if (!found || !found.contents || !same(new Uint8Array(found.contents), before)) return;
        await requested(store.put(entry(after), key));
        known.set(path, after);
      });
    }).catch(() => { /* the file stays as it was: a later game compacts it */ });
    return rewriting;
  };

  // ---- the lock across tabs, and word to the others of what changed ----
  const channel = window.BroadcastChannel ? new BroadcastChannel('yubisaki') : null;
  const changeListeners = [];
  if (channel) channel.onmessage = message => {
    if (!message.data || typeof message.data.changed !== 'string') return;
    ahead.delete(message.data.changed);
    for (const listener of changeListeners) listener(message.data.changed);
  };
  storage.onChanged = listener => changeListeners.push(listener);

  const locks = navigator.locks;
  let release = null;
  storage.lock = () => {
    if (!locks) return Promise.resolve();
    return new Promise((held, failed) => {
      locks.request('yubisaki-files', () => new Promise(done => { release = done; held(); })).catch(failed);
    }).catch(() => {});
  };
  storage.unlock = changed => {
    if (release) release();
    release = null;
    if (changed && channel) channel.postMessage({ changed });
  };

  // ---- the records this page has not saved, kept for the next start ----
  // Each tab holds a lock of its own while it lives: a note whose lock no one
  // holds is a closed tab's.
  // It goes as the page goes, before the next page of the tab looks for notes.
  let leaving = null;
  const holdSession = () => {
    if (!locks || leaving) return;
    locks.request(`yubisaki-session-${session}`, () => new Promise(done => { leaving = done; })).catch(() => {});
  };
  holdSession();
  window.addEventListener('pagehide', () => { if (leaving) leaving(); leaving = null; });
  window.addEventListener('pageshow', event => { if (event.persisted) holdSession(); });
  let noting = storage.ready;
  storage.unsaved = false;
  storage.note = (loaded, ours) => {
    storage.unsaved = loaded !== '';
    const key = notePrefix + session;
    const text = JSON.stringify({ loaded, ours });
    noting = noting.then(() => storage.unsaved ? writeBytes(key, encoder.encode(text)) : removeKey(key)).catch(() => {});
    return noting;
  };

  let stale = [];  // [{ key, loaded, ours }] of closed tabs
  storage.staleNotes = async () => {
    await storage.ready;
    stale = [];
    if (!database) return 0;
    try {
      const living = new Set();
      if (locks) for (const held of (await locks.query()).held || []) living.add(held.name);
      const found = await transaction('readonly', async store => {
        const range = IDBKeyRange.bound(notePrefix, notePrefix + '\uffff');
        const [keys, values] = await Promise.all([requested(store.getAllKeys(range)), requested(store.getAll(range))]);
        return keys.map((key, index) => ({ key, value: values[index] }));
      });
      for (const { key, value } of found) {
        const owner = key.slice(notePrefix.length);
        if (owner === session || living.has(`yubisaki-session-${owner}`)) continue;
        try {
          const note = JSON.parse(decoder.decode(value.contents));
          if (typeof note.loaded === 'string' && typeof note.ours === 'string') stale.push({ key, ...note });
        } catch (error) { /* a torn note is dropped with the rest */
          stale.push({ key, loaded: '', ours: '' });
        }
      }
    } catch (error) {
      stale = [];
    }
    return stale.length;
  };
  storage.staleNote = (index, ours) => leave(encoder.encode(ours ? stale[index].ours : stale[index].loaded));
  storage.dropStaleNotes = () => {
    const keys = stale.map(note => note.key);
    stale = [];
    return Promise.all(keys.map(key => removeKey(key).catch(() => {})));
  };

  // ---- for the page's own buttons (and the tests) ----
  storage.readText = async path => {
    await storage.ready;
    const bytes = await readBytes(keyOf(path)).catch(() => null);
    return bytes === null ? null : decoder.decode(bytes);
  };
  storage.readBytes = path => storage.ready.then(() => readBytes(keyOf(path))).catch(() => null);
  storage.writeText = (path, text) => storage.ready.then(() => {
    ahead.delete(path);
    return writeBytes(keyOf(path), encoder.encode(text));
  });

  return storage;
})();
