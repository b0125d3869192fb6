// The page side of the web build, run before the game starts (linked in with --pre-js).
// It mounts the player's store, writes it back to the browser's database after each save and
// when the page is hidden, resumes audio on the first gesture and turns the page's address
// into the game's command line.

// The store: /data lives in IndexedDB. It is read back before main runs.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('parkline-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('parkline: the saved progress could not be read: ' + err);
    removeRunDependency('parkline-data');
  });
});

// Writes /data back; a save asked for while one runs is gathered into one more after it.
(function () {
  var saving = false;
  var again = false;
  Module.parklineSaveData = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.error('parkline: the progress could not be saved: ' + err);
      if (again) {
        again = false;
        Module.parklineSaveData();
      } else if (Module.onDataSaved) {
        Module.onDataSaved(err || null);
      }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.parklineSaveData();
  });
  window.addEventListener('pagehide', function () { Module.parklineSaveData(); });
})();

// Browsers keep audio suspended until the player touches the page: every audio context made
// is resumed on the first gesture (and on later ones, should the browser suspend it again).
(function () {
  var Original = window.AudioContext || window.webkitAudioContext;
  if (!Original) return;
  var contexts = [];
  function Tracked(options) {
    var context = new Original(options);
    contexts.push(context);
    return context;
  }
  Tracked.prototype = Original.prototype;
  window.AudioContext = Tracked;
  window.webkitAudioContext = Tracked;
  function resume() {
    contexts.forEach(function (c) {
      if (c.state === 'suspended') c.resume();
    });
  }
  ['pointerdown', 'keydown', 'touchend'].forEach(function (name) {
    window.addEventListener(name, resume, true);
  });
})();

// The command line from the address: ?scene=Game&mode=career&level=0&autopilot becomes
// --scene Game --mode career --level 0 --autopilot. Only options that choose what to play
// are taken: nothing from a link names a file or a server. trace=NAME writes the run's trace
// to /trace/NAME in the page's own memory (tests read it from there).
(function () {
  if (Module.arguments) return;
  var allowed = ['scene', 'mode', 'level', 'vehicle', 'autopilot', 'until', 'frames', 'seconds',
                 'ads', 'dev', 'hash', 'trace'];
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (key === 'unpaced') {
      Module.parklineUnpaced = true;  // frames back to back: for measuring frame times
      return;
    }
    if (allowed.indexOf(key) < 0) {
      console.warn('parkline: the address option "' + key + '" is not taken');
      return;
    }
    if (key === 'trace') {
      if (!/^[A-Za-z0-9._-]+$/.test(value) || value[0] === '.') {
        console.warn('parkline: trace=' + value + ' is not a plain file name');
        return;
      }
      value = '/trace/' + value;
      Module.preRun.push(function () { FS.mkdir('/trace'); });
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module.arguments = args;
})();
