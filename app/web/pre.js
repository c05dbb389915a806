// Runs before the game's main. In a page: the save folder comes from IndexedDB before the game
// starts, and goes back after every flush of the store and when the page is hidden or closed.
// Under Node (the headless run) the folder stays in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/save';  // the game's default save folder is then /save/isle-stalls
  FS.mkdir('/save');
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;
  try {
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    console.warn('isle: no saving in this browser (' + e + ')');
    return;
  }
  var syncing = false, again = false;
  Module.isleSaveSyncs = 0;  // copies finished, for tests
  // A copy to IndexedDB takes its time, and a page closed meanwhile may lose it. So when the
  // page is hidden or closed, the folder is also written at once into localStorage, which the
  // browser keeps even when the page goes at that moment; it is dropped again once a copy to
  // IndexedDB has finished with nothing after it, and put back at the next start if it is there.
  var BACKUP = 'isle-save-backup';
  function backUp() {
    try {
      var files = {};
      (function walk(dir) {
        FS.readdir(dir).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          if (FS.isDir(FS.stat(path).mode)) { walk(path); return; }
          var bytes = FS.readFile(path), text = '';
          for (var i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          files[path] = btoa(text);
        });
      })('/save');
      localStorage.setItem(BACKUP, JSON.stringify(files));
    } catch (e) {
      console.warn('isle: no quick copy of the save (' + e + ')');
    }
  }
  function restore() {
    var text = null;
    try { text = localStorage.getItem(BACKUP); } catch (e) { return false; }
    if (!text) return false;
    try {
      var files = JSON.parse(text);
      Object.keys(files).forEach(function (path) {
        var dir = path.substring(0, path.lastIndexOf('/'));
        if (dir && !FS.analyzePath(dir).exists) FS.mkdirTree(dir);
        var raw = atob(files[path]), bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        FS.writeFile(path, bytes);
      });
      return true;
    } catch (e) {
      console.warn('isle: the quick copy of the save could not be read (' + e + ')');
      return false;
    }
  }
  function sync() {
    if (Module.isleHoldSaveCopies) { again = true; return; }  // tests: a copy that never ends
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('isle: the game could not be saved in the browser: ' + err);
      syncing = false;
      Module.isleSaveSyncs++;
      if (again) { again = false; sync(); return; }
      if (!err) try { localStorage.removeItem(BACKUP); } catch (e) {}
    });
  }
  // One copy at a time; a flush during a copy is copied right after it.
  Module.isleSyncSave = function () {
    if (syncing) again = true; else sync();
  };
  Module.isleSaveIdle = function () { return !syncing && !again; };
  function toBackground() {
    if (Module._isle_page_hidden) Module._isle_page_hidden();
    backUp();
    Module.isleSyncSave();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') toBackground();
  });
  window.addEventListener('pagehide', toBackground);

  addRunDependency('isle-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('isle: the saved game could not be read from the browser: ' + err);
    // The last session went before its copy finished: its quick copy is the newer save.
    if (restore()) Module.isleSyncSave();
    removeRunDependency('isle-save');
  });
});
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  if (typeof document === 'undefined') return;
  var loading = document.getElementById('loading');
  if (loading && !loading.classList.contains('failed')) loading.style.display = 'none';
  window.isleStarted = true;
});
