// Fetches and compiles the program's WebAssembly while the rest of the page
// loads; every run is an instance of the one compiled module. The one-file
// page carries the WebAssembly in window.korvatWasm (base64) instead.
// The promise never fails: it brings {module} or {error}.
'use strict';

window.korvatProgram = (function () {
  if (window.korvatWasm) {
    const text = atob(window.korvatWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return WebAssembly.compile(bytes);
  }
  // A server that does not call the file application/wasm defeats the
  // compile during the download; the whole file is compiled then.
  return fetch('korvat.wasm').then((response) => {
    if (!response.ok) throw new Error(`korvat.wasm: ${response.status} ${response.statusText}`);
    return WebAssembly.compileStreaming(response.clone()).catch(() =>
      response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)),
    );
  });
})().then(
  (module) => ({module}),
  (error) => ({error}),
);
