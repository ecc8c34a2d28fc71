// Runs before the game starts: where the data and the saves are, and keeping the saves.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.VELMORA_DATA = '/data';
  // The profile folder lives in the browser's IndexedDB: loaded before the game starts, written
  // back after every change to it.
  ENV.XDG_DATA_HOME = '/saves';
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saves could not be read back: ' + err);
    removeRunDependency('saves');
  });
  // A save is a whole SQLite transaction, finished inside one call into the game; the sync runs
  // after that call returns, so it copies a finished file. One sync at a time: writes during a
  // sync start another one after it.
  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('saves could not be written: ' + err);
      syncing = false;
      if (again) { again = false; sync(); }
    });
  }
  var pending = false;
  function changed(path) {
    if (typeof path !== 'string' || path.indexOf('/saves/') !== 0 || pending) return;
    pending = true;
    setTimeout(function () { pending = false; sync(); }, 0);
  }
  // Every change to a file passes through one of these.
  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }
  watch('write', function (stream) { return stream.path; });
  watch('truncate', function (path) { return typeof path === 'string' ? path : FS.getPath(path); });
  watch('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
  watch('unlink', function (path) { return path; });
  watch('rename', function (from, to) { return to; });
  watch('mkdir', function (path) { return path; });
});
