// What the game's C++ calls in the page (linked with --js-library): the page's
// host, its fetch, its file-system writes and its figures. The page's script
// (page/pinwheel-page.js) puts pinwheelHost and pinwheelPage on the Module.
mergeInto(LibraryManager.library, {
  pinwheel_page_has: function (method) {
    const host = Module["pinwheelHost"];
    return host && typeof host[UTF8ToString(method)] === "function" ? 1 : 0;
  },
  // The page's method runs from a timer, not inside the frame that asked:
  // its overlay and its calls back belong to the page's own event turn.
  pinwheel_page_call: function (method) {
    const name = UTF8ToString(method);
    setTimeout(() => Module["pinwheelHost"][name](), 0);
  },
  pinwheel_page_float: function (method) {
    return Module["pinwheelHost"][UTF8ToString(method)]();
  },
  pinwheel_page_covers: function () {
    const host = Module["pinwheelHost"];
    return host && host.covering && host.covering() ? 1 : 0;
  },
  pinwheel_page_quits: function () {
    const host = Module["pinwheelHost"];
    return host && host.quitting ? 1 : 0;
  },
  // A GET whose answer comes back through pinwheel_fetch_answered. A
  // refusal (no network, a cross-origin answer kept from us, the timeout)
  // answers status 0. The body is read up to a mebibyte: a probe needs no more.
  pinwheel_page_fetch: function (id, url, timeoutMs) {
    const answer = (status, error, body) => {
      Module.ccall("pinwheel_fetch_answered", null, ["number", "number", "string", "string"],
                   [id, status, error, body]);
    };
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetch(UTF8ToString(url), { signal: abort.signal, cache: "no-store" })
      .then((response) => response.text().then((text) => {
        clearTimeout(timer);
        answer(response.status, response.ok ? "" : response.statusText, text.substring(0, 1 << 20));
      }))
      .catch((error) => {
        clearTimeout(timer);
        answer(0, "no connection (" + error.name + ")", "");
      });
  },
  pinwheel_page_persist: function () {
    Module["pinwheelPage"].persist();
  },
  pinwheel_page_fail: function (why) {
    Module["pinwheelPage"].fail(UTF8ToString(why));
  },
  pinwheel_page_shot: function (name, path, seconds) {
    Module["pinwheelPage"].shot(UTF8ToString(name), UTF8ToString(path), seconds);
  },
  pinwheel_page_frame: function (frame, seconds, updateMs, drawMs, presentMs, shot) {
    Module["pinwheelPage"].frame(frame, seconds, updateMs, drawMs, presentMs, shot);
  },
  pinwheel_page_scene: function (name, seconds) {
    Module["pinwheelPage"].scene(UTF8ToString(name), seconds);
  },
  pinwheel_page_ended: function (frames) {
    Module["pinwheelPage"].ended(frames);
  },
});
