// Runs in the page before the game starts.
Module['arguments'] = ['play', '--data', '/data', '--store', '/progress/progress.db'];
// `?trace` puts the game's trace on the console (the browser test reads it there).
Module['wobTrace'] = new URLSearchParams(location.search).has('trace');

// The progress store lives in /progress, a folder kept in the browser's IndexedDB. Writes land
// in memory first; syncStore copies the folder into the database, after each committed write
// and when the page goes out of sight. A write during a copy gets one more copy after it.
Module['storeSyncs'] = 0;
var wobSyncing = false;
var wobSyncAgain = false;
Module['syncStore'] = function () {
  if (wobSyncing) {
    wobSyncAgain = true;
    return;
  }
  wobSyncing = true;
  FS.syncfs(false, function (err) {
    wobSyncing = false;
    if (err) console.error('progress: cannot save to the browser: ' + err);
    else Module['storeSyncs']++;
    if (wobSyncAgain) {
      wobSyncAgain = false;
      Module['syncStore']();
    }
  });
};
Module['storeSyncPending'] = function () {
  return wobSyncing || wobSyncAgain;
};
addEventListener('pagehide', function () { Module['syncStore'](); });
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Module['syncStore']();
});

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/progress');
  FS.mount(IDBFS, {}, '/progress');
  addRunDependency('progress');
  FS.syncfs(true, function (err) {
    if (err) console.error('progress: cannot read the saved progress: ' + err);
    removeRunDependency('progress');
  });
}]);
