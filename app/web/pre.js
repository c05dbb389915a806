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
  function sync() {
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('isle: the game could not be saved in the browser: ' + err);
      syncing = false;
      Module.isleSaveSyncs++;
      if (again) { again = false; sync(); }
    });
  }
  // One copy at a time; a flush during a copy is copied right after it.
  Module.isleSyncSave = function () {
    if (syncing) again = true; else sync();
  };
  Module.isleSaveIdle = function () { return !syncing && !again; };
  function toBackground() {
    if (Module._isle_page_hidden) Module._isle_page_hidden();
    Module.isleSyncSave();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') toBackground();
  });
  window.addEventListener('pagehide', toBackground);

  addRunDependency('isle-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('isle: the saved game could not be read from the browser: ' + err);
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
