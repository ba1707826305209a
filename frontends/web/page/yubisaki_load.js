// yubisaki_load.js: the engine's wasm fetched and compiled from the moment the page begins.
// The first script of the page, ahead of its style and the other scripts, so
// that the compile runs while they load; yubisaki_page.js hands the compiled
// module to the engine's script when that asks for it.
'use strict';

window.yubisakiEngineModule = (() => {
  // A page opened from the file system fetches no file: the wasm comes as a script's text.
  if (location.protocol === 'file:') {
    return new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = 'yubisaki_wasm.js';
      element.onload = () => {
        const bytes = Uint8Array.from(atob(window.yubisakiWasm), c => c.charCodeAt(0));
        delete window.yubisakiWasm;
        resolve(WebAssembly.compile(bytes));
      };
      element.onerror = () => reject(new Error('yubisaki_wasm.js'));
      document.head.append(element);
    });
  }
  // Compiled as it arrives (the fetch handed over as it is, so that no
  // script need run in between); from a server that names it by another type,
  // which the streaming compile refuses, once it is whole.
  const fetched = () => fetch('yubisaki.wasm', { credentials: 'same-origin' });
  return WebAssembly.compileStreaming(fetched()).catch(() => fetched().then(response => {
    if (!response.ok) throw new Error(`yubisaki.wasm: ${response.status}`);
    return response.arrayBuffer();
  }).then(bytes => WebAssembly.compile(bytes)));
})();
// Told once, where it is used: an engine that cannot start says so on the page.
window.yubisakiEngineModule.catch(() => {});
