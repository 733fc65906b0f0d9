// Runs inside the game's module before main: URL parameters become the
// command line, the save folder is mounted on the browser's storage
// (IndexedDB) and loaded before the game reads it.
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  ['stage', 'autoplay', 'benchmark-frames'].forEach(function (name) {
    var v = params.get(name);
    if (v !== null) args.push('--' + name, v);
  });
  // A guided autoplay: the game says where to tap, the page's driver taps.
  if (params.get('tapguide') !== null) {
    args.push('--autoplay', params.get('tapguide'));
    Module['glintGuide'] = [];
  }
  ['no-ads', 'fps', 'debug', 'verbose'].forEach(function (name) {
    if (params.has(name)) args.push('--' + name);
  });
  Module['arguments'] = args;

  var flushing = false, again = false;
  // After every durable write: the folder's files go to IndexedDB. A write
  // during a flush is carried by one more flush after it.
  Module['glintFlush'] = function () {
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) console.warn('glintmaze: saving to browser storage failed: ' + err);
      if (again) { again = false; Module['glintFlush'](); }
      else if (Module['onSaved']) Module['onSaved']();
    });
  };
  Module['glintSaving'] = function () { return flushing || again; };
  // Every saved file's name and bytes, for the page's tests to compare.
  Module['glintStorageSnapshot'] = function () {
    var out = [];
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var p = dir + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) walk(p);
        else out.push(p + ':' + Array.prototype.join.call(FS.readFile(p), ','));
      });
    })('/save');
    return out.sort().join('\n');
  };

  // A tab put away or closed gets one more flush while it still can.
  window.addEventListener('pagehide', function () { if (Module['calledRun']) Module['glintFlush'](); });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('glintmaze-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('glintmaze: browser storage could not be read, progress starts afresh: ' + err);
      removeRunDependency('glintmaze-storage');
    });
  });
})();
