// Runs in the page before the game starts (inside the game's script, after index.html's loader).
Module['arguments'] = ['play', '--data', '/data', '--store', '/progress/progress.db'];
var wobQuery = new URLSearchParams(location.search);
// `?trace` puts the game's trace on the console (the browser test reads it there), `?log` its
// debug log; `?dev` lets Escape and F1 through (F1 opens the developer panel).
Module['wobTrace'] = wobQuery.has('trace');
Module['wobLog'] = wobQuery.has('log');
// `?record` plays the run as `wobbalon sim` does (a frame of 1/60 s each animation frame, seed
// 1, a fresh store in memory, ads that close themselves) and records the finger as an input
// script: Module.wobRecording() gives it, and with `?dev` a button saves it as a file that
// `wobbalon sim --input FILE` replays.
Module['wobRecord'] = wobQuery.has('record');
Module['wobRecording'] = function () {
  return Module.ccall('wob_recording', 'string', [], []);
};
Module['wobSaveRecording'] = function () {
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([Module['wobRecording']()], { type: 'text/plain' }));
  link.download = 'wobbalon-run.txt';
  link.click();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
};
if (Module['wobRecord'] && wobQuery.has('dev')) {
  var wobSave = document.createElement('button');
  wobSave.id = 'save-run';
  wobSave.type = 'button';
  wobSave.textContent = 'Save run';
  wobSave.style.cssText = 'position:fixed;top:8px;left:50%;transform:translateX(-50%);' +
    'z-index:5;font:14px system-ui,sans-serif;padding:6px 14px;border:0;border-radius:16px;' +
    'background:rgba(0,0,0,0.45);color:#fff';
  wobSave.addEventListener('click', Module['wobSaveRecording']);
  document.body.appendChild(wobSave);
}
if (!wobQuery.has('dev')) {
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    addEventListener(type, function (e) {
      if (e.key !== 'Escape' && e.key !== 'F1') return;
      e.stopImmediatePropagation();
      e.preventDefault();
    }, true);
  });
}

// --- progress ------------------------------------------------------------------------------
// The store lives in /progress, a folder kept in the browser's IndexedDB. Writes land in memory
// first; syncStore copies the folder into the database after each commit and when the page goes
// out of sight. A write during a copy gets one more copy after it.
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

// That copy takes a moment and does not finish when the page goes away (a reload, a closed tab),
// so every commit is also kept in localStorage, synchronously, as all the store's keys. Both
// copies carry the commit's generation (IndexedDB's in /progress/generation, beside the store);
// at start the page's copy goes into the store only when it is the newer one.
var WOB_COPY = 'wobbalon.progress';
var WOB_GENERATION = '/progress/generation';
Module['wobProgress'] = {
  generation: 0,
  copy: function () {
    try {
      var copy = JSON.parse(localStorage.getItem(WOB_COPY));
      if (copy && typeof copy.generation === 'number' && copy.keys) return copy;
    } catch (e) {
      console.error('progress: the copy in localStorage is unreadable: ' + e);
    }
    return null;
  },
  // The page's copy's keys as JSON when they are newer than the saved store; '' otherwise.
  newerCopy: function () {
    var saved = 0;
    try {
      saved = Number(FS.readFile(WOB_GENERATION, { encoding: 'utf8' })) || 0;
    } catch (e) {
      // no store saved yet
    }
    var copy = this.copy();
    var copied = copy ? copy.generation : 0;
    this.generation = Math.max(saved, copied);
    return copied > saved ? JSON.stringify(copy.keys) : '';
  },
  // After each commit: `keys` is the whole store as a JSON object ('' when it has none, and
  // the older copy stays behind, to lose to the store's).
  save: function (keys) {
    var generation = ++this.generation;
    try {
      var copy = '{"generation":' + generation + ',"keys":' + keys + '}';
      if (keys) localStorage.setItem(WOB_COPY, copy);
    } catch (e) {
      console.error('progress: cannot keep a copy in localStorage: ' + e);
    }
    FS.writeFile(WOB_GENERATION, String(generation));
    Module['syncStore']();
  },
};

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/progress');
  FS.mount(IDBFS, {}, '/progress');
  addRunDependency('progress');
  FS.syncfs(true, function (err) {
    if (err) console.error('progress: cannot read the saved progress: ' + err);
    removeRunDependency('progress');
  });
}]);

// --- a phone's life ------------------------------------------------------------------------
// A hidden page runs no steps and plays no sound; nor does a phone held sideways, which the page
// asks to turn upright.
var wobSideways =
  matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
Module['wobPaused'] = function () {
  return document.hidden || wobSideways.matches;
};

// SDL's audio runs in one AudioContext, which a browser starts only from a gesture; a touch
// counts when it ends, not when it starts. Every gesture tries again until the sound runs.
function wobAudio() {
  return Module['SDL2'] && Module['SDL2'].audioContext;
}
Module['wobAudioState'] = function () {
  var ctx = wobAudio();
  return ctx ? ctx.state : 'none';
};
function wobResumeAudio() {
  var ctx = wobAudio();
  if (!ctx || ctx.state === 'running' || Module['wobPaused']()) return;
  ctx.resume().catch(function (e) {
    console.error('sound: cannot start: ' + e);
  });
}
['touchend', 'mousedown', 'keydown', 'click'].forEach(function (type) {
  addEventListener(type, wobResumeAudio, true);
});
function wobAway() {
  Module['syncStore']();
  var ctx = wobAudio();
  if (ctx && ctx.state === 'running') ctx.suspend();
}
// Back in sight: the sound resumes if a gesture ever allowed it (otherwise the next one will).
function wobBack() {
  if (Module['wobPaused']()) return wobAway();
  if (!navigator.userActivation || navigator.userActivation.hasBeenActive) wobResumeAudio();
}
addEventListener('pagehide', wobAway);
addEventListener('pageshow', wobBack);
document.addEventListener('visibilitychange', function () {
  if (document.hidden) wobAway();
  else wobBack();
});
wobSideways.addEventListener('change', wobBack);
