// Fetches and compiles the program's WebAssembly while the rest of the page
// loads; every run is an instance of the one compiled module. The one-file
// page carries the WebAssembly in window.korvatWasm (base64) instead.
// The promise never fails: it brings {module} or {error}, whose `noWebAssembly`
// is set when the browser has WebAssembly turned off. The download's
// progress goes to the page's loading bar (#loading-bar) as it comes.
'use strict';

window.korvatProgram = (function () {
  if (typeof WebAssembly !== 'object') {
    const error = new Error('WebAssembly is turned off in this browser');
    error.noWebAssembly = true;
    return Promise.reject(error);
  }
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
    const counted = withProgress(response);
    return WebAssembly.compileStreaming(counted.clone()).catch(() =>
      counted.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)),
    );
  });

  // The response, its bytes counted into the loading bar as they come.
  function withProgress(response) {
    const total = Number(response.headers.get('content-length')) || 0;
    if (!response.body || total === 0) return response;
    let received = 0;
    const counter = new TransformStream({
      transform(chunk, controller) {
        received += chunk.byteLength;
        const bar = document.getElementById('loading-bar');
        if (bar) {
          bar.max = total;
          bar.value = Math.min(received, total);
        }
        controller.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(counter), {
      status: response.status,
      statusText: response.statusText,
      headers: response.headers,
    });
  }
})().then(
  (module) => ({module}),
  (error) => ({error}),
);
