// The page's side of the web backend: WebAudio, opening links, keeping preferences.
mergeInto(LibraryManager.library, {
  $ttAudio: {ctx: null, buffers: {}, voices: {}, decoding: {}, offline: null},

  tt_audio_decode__deps: ['$ttAudio'],
  tt_audio_decode: function(id, path) {
    // Opus, by the browser's own decoder: an offline context needs no gesture, and its
    // buffers play in the page's context once there is one.
    var A = ttAudio;
    A.decoding[id] = 0;
    try {
      if (!A.offline) {
        var Ctx = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        A.offline = new Ctx(1, 1, 22050);
      }
      var bytes = FS.readFile(UTF8ToString(path));
      A.offline.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length),
        function(buf) { A.buffers[id] = buf; A.decoding[id] = 1; },
        function() { A.decoding[id] = -1; });
    } catch (e) {
      A.decoding[id] = -1;
    }
  },

  tt_audio_decoded__deps: ['$ttAudio'],
  tt_audio_decoded: function(id) {
    return ttAudio.decoding[id] || 0;
  },

  tt_audio_unlock__deps: ['$ttAudio'],
  tt_audio_unlock: function() {
    // Called from a touchend or mouseup handler: the one moment a page may start sound.
    var A = ttAudio;
    try {
      if (!A.ctx) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        A.ctx = new Ctx();
        Module['ttAudioStartedInGesture'] =
          !!(navigator.userActivation ? navigator.userActivation.isActive : true);
      }
      if (A.ctx.state !== 'running') A.ctx.resume();
    } catch (e) {
      A.ctx = null;
    }
    Module['ttAudioContext'] = A.ctx;
  },

  tt_audio_running__deps: ['$ttAudio'],
  tt_audio_running: function() {
    return ttAudio.ctx && ttAudio.ctx.state === 'running' ? 1 : 0;
  },

  tt_audio_start__deps: ['$ttAudio'],
  tt_audio_start: function(voice, id, samples, frames, channels, rate, volume) {
    var A = ttAudio;
    if (!A.ctx) return;
    try {
      var buf = A.buffers[id];
      if (!buf) {
        if (!samples) return;
        // Made once, when the clip first plays: 16-bit samples to floats.
        buf = A.ctx.createBuffer(channels, frames, rate);
        var base = samples >> 1;
        for (var ch = 0; ch < channels; ch++) {
          var out = buf.getChannelData(ch);
          for (var i = 0; i < frames; i++) out[i] = HEAP16[base + i * channels + ch] / 32768;
        }
        A.buffers[id] = buf;
      }
      var src = A.ctx.createBufferSource();
      src.buffer = buf;
      var gain = A.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain);
      gain.connect(A.ctx.destination);
      src.ttGain = gain;
      src.onended = function() { if (A.voices[voice] === src) delete A.voices[voice]; };
      A.voices[voice] = src;
      src.start();
    } catch (e) {
      // A clip that cannot sound stays silent; the engine's clock goes on.
    }
  },

  tt_audio_stop__deps: ['$ttAudio'],
  tt_audio_stop: function(voice) {
    var src = ttAudio.voices[voice];
    if (!src) return;
    delete ttAudio.voices[voice];
    try { src.stop(); } catch (e) {}
  },

  tt_audio_volume__deps: ['$ttAudio'],
  tt_audio_volume: function(voice, volume) {
    // A short ramp, so the drop under speech does not click.
    var src = ttAudio.voices[voice];
    if (!src || !src.ttGain) return;
    try { src.ttGain.gain.setTargetAtTime(volume, ttAudio.ctx.currentTime, 0.02); } catch (e) {}
  },

  tt_open_url: function(url) {
    // Only absolute http(s) addresses, in a new tab that cannot reach back to the game.
    var u;
    try { u = new URL(UTF8ToString(url)); } catch (e) { return 0; }
    if (u.protocol !== 'https:' && u.protocol !== 'http:') return 0;
    window.open(u.href, '_blank', 'noopener,noreferrer');
    return 1;
  },

  tt_download: function(name, bytes, length) {
    // A file the person keeps: saved where the browser keeps downloads.
    try {
      var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: 'text/csv;charset=utf-8'});
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = UTF8ToString(name);
      Module['ttDownloads'] = (Module['ttDownloads'] || []).concat([a.download]);
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
      return 1;
    } catch (e) {
      console.warn('download: ' + e);
      return 0;
    }
  },

  // Preferences and the history on IndexedDB, file by file: never the whole folder,
  // which would put this tab's stale copies over what another tab stored.
  $ttStore: {busy: false, prefs: false, history: false, channel: null, persist: false},
  $ttStoreFile__deps: ['$IDBFS', '$FS'],
  $ttStoreFile: function(store, path, failed) {
    IDBFS.loadLocalEntry(path, function(err, entry) {
      if (err) failed(err); else store.put(entry, path);
    });
  },

  tt_store_setup__deps: ['$ttStore', '$IDBFS'],
  tt_store_setup: function() {
    var S = ttStore;
    // Another tab stored its preferences: read them, with this tab's unsaved changes over them.
    if (typeof BroadcastChannel === 'undefined') return;
    S.channel = new BroadcastChannel('tallytots-prefs');
    S.channel.onmessage = function() {
      IDBFS.getDB('/prefs', function(err, db) {
        if (err) return;
        var get = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get('/prefs/prefs.json');
        get.onsuccess = function() {
          if (!get.result) return;
          IDBFS.storeLocalEntry('/prefs/prefs.json', get.result, function() {
            Module['ccall']('tt_web_prefs_arrived', null, [], []);
          });
        };
      });
    };
  },

  // Stores the preferences (when this tab changed one) and the history (when this tab
  // wrote it). The preferences are read, saved and stored in one IndexedDB transaction:
  // another tab's store waits for it, so neither writes over the other.
  tt_store__deps: ['$ttStore', '$ttStoreFile', '$IDBFS', '$FS'],
  tt_store: function(prefs, history) {
    var S = ttStore, PREFS = '/prefs/prefs.json';
    S.prefs = S.prefs || !!prefs;
    S.history = S.history || !!history;
    if (S.busy || !(S.prefs || S.history)) return;
    if (!S.persist && navigator.storage && navigator.storage.persist) {
      // Asked once something is worth keeping: the offline copy and the preferences
      // then are not evicted when the device runs short of space.
      S.persist = true;
      navigator.storage.persist().then(function(p) { Module['ttPersisted'] = p; }, function() {});
    }
    var doPrefs = S.prefs, doHistory = S.history, told = false, failure = null;
    S.prefs = S.history = false;
    S.busy = true;
    function done(err) {
      if (!S.busy) return;
      S.busy = false;
      if (err) console.warn('preferences: cannot keep them (' + err + ')');
      Module['ttPrefsSaved'] = (Module['ttPrefsSaved'] || 0) + 1;
      if (told && !err && S.channel) S.channel.postMessage('prefs');
      if (S.prefs || S.history) _tt_store(0, 0);
    }
    IDBFS.getDB('/prefs', function(err, db) {
      if (err) return done(err);
      var tx;
      try { tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'); } catch (e) { return done(e); }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var failed = function(e) { failure = failure || e; };
      tx.oncomplete = function() { done(failure); };
      tx.onabort = tx.onerror = function(e) { if (e && e.preventDefault) e.preventDefault(); done(tx.error || 'aborted'); };
      var storeHistory = function() {
        var names = FS.readdir('/prefs').filter(function(n) {
          return n !== '.' && n !== '..' && n !== 'prefs.json' && n.indexOf('.tmp') < 0;
        });
        names.forEach(function(n) { ttStoreFile(store, '/prefs/' + n, failed); });
        // What the history let go of (a damaged copy forgotten) goes from IndexedDB too.
        var keys = store.getAllKeys();
        keys.onsuccess = function() {
          keys.result.forEach(function(k) {
            if (typeof k === 'string' && k.indexOf('/prefs/') === 0 && k !== PREFS && names.indexOf(k.slice(7)) < 0) store.delete(k);
          });
        };
      };
      if (!doPrefs) return storeHistory();
      var get = store.get(PREFS);
      get.onsuccess = function() {
        var saved = function() {
          if (Module['ccall']('tt_web_save_prefs', 'number', [], [])) {
            told = true;
            ttStoreFile(store, PREFS, failed);
          }
          if (doHistory) storeHistory();
        };
        if (get.result) IDBFS.storeLocalEntry(PREFS, get.result, saved); else saved();
      };
    });
  },

  // Reads the preferences and the history back from IndexedDB, then starts the game.
  // The history is one tab's (a Web Lock decides): another's whole-file writes from
  // an older copy would drop the first one's answers. A tab that does not keep it
  // takes over, with the file read again, once the keeper goes (closed, reloaded).
  tt_boot__deps: ['$IDBFS', '$FS'],
  tt_boot: function() {
    FS.mkdir('/prefs');
    FS.mount(IDBFS, {}, '/prefs');
    var start = function(keeper) {
      Module['ttHistoryWriter'] = keeper;
      FS.syncfs(true, function(err) {
        if (err) console.warn('preferences: starting afresh (' + err + ')');
        Module['ccall']('tt_web_start', null, [], []);
      });
    };
    var takeOver = function() {
      IDBFS.getDB('/prefs', function(err, db) {
        var keep = function() {
          Module['ttHistoryWriter'] = true;
          Module['ccall']('tt_web_keep_history', null, [], []);
        };
        if (err) return keep();
        var get = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get('/prefs/history.json');
        get.onsuccess = function() { if (get.result) IDBFS.storeLocalEntry('/prefs/history.json', get.result, keep); else keep(); };
        get.onerror = keep;
      });
      return new Promise(function() {});  // held as long as the page lives
    };
    var locks = navigator.locks, started = false;
    if (!locks || !locks.request) return start(true);
    locks.request('tallytots-history', {ifAvailable: true}, function(lock) {
      started = true;
      if (lock) { start(true); return new Promise(function() {}); }
      start(false);
      locks.request('tallytots-history', takeOver);
    }).catch(function() { if (!started) start(true); });
  },

  tt_back_setup__deps: ['$ttBack'],
  tt_back_setup: function() {
    var B = ttBack;
    var mark = function() { B.touched = true; };
    ['touchend', 'mouseup', 'keydown'].forEach(function(t) { window.addEventListener(t, mark, true); });
    window.addEventListener('popstate', function() {
      if (history.state && history.state.tallytots) return;  // forward, onto the game's own entry
      // The browser's (or the phone's) back: the game's back, unless the game has
      // asked already; then this back leaves, as the person meant.
      if (B.stays) Module['ccall']('tt_web_back', null, [], []); else history.back();
    });
  },

  // An entry of the page's own in the history, for the back to land on while the
  // game would keep it; pushed only once the page was touched (a browser skips
  // entries pushed before), never while the game would let the back go.
  $ttBack: {stays: false, touched: false},
  tt_back_stays__deps: ['$ttBack'],
  tt_back_stays: function(stays) {
    var B = ttBack;
    B.stays = !!stays;
    var ours = !!(history.state && history.state.tallytots);
    var touched = navigator.userActivation ? navigator.userActivation.hasBeenActive : B.touched;
    if (B.stays && !ours && touched) history.pushState({tallytots: 'back'}, '');
  },

  tt_leave: function() {
    // "Stop playing" on a page: back to where the person came from.
    if (history.state && history.state.tallytots) history.go(-2); else history.back();
  },

  tt_has_touch: function() {
    return (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ? 1 : 0;
  },

  // The browser test's robot (test builds only link it): a key, or a press, move or
  // release at canvas pixels from the bottom-left, sent as the page's own event.
  tt_test_key: function(name, shift) {
    window.dispatchEvent(new KeyboardEvent('keydown', {key: UTF8ToString(name), shiftKey: !!shift, bubbles: true, cancelable: true}));
  },
  tt_test_pointer: function(kind, touch, px, py, finger) {
    var c = Module['canvas'] || document.getElementById('canvas'), r = c.getBoundingClientRect();
    var x = r.left + px * r.width / c.width, y = r.top + (c.height - py) * r.height / c.height;
    if (!touch) {
      var type = ['mousedown', 'mousemove', 'mouseup'][kind];
      (kind === 2 ? window : c).dispatchEvent(new MouseEvent(type,
        {clientX: x, clientY: y, button: 0, buttons: kind === 2 ? 0 : 1, bubbles: true, cancelable: true}));
      return;
    }
    var held = Module['ttTestTouches'] = Module['ttTestTouches'] || {};
    var t = new Touch({identifier: finger, target: c, clientX: x, clientY: y, pageX: x + scrollX, pageY: y + scrollY,
      screenX: x, screenY: y});
    if (kind === 2) delete held[finger]; else held[finger] = t;
    var down = Object.keys(held).map(function(k) { return held[k]; });
    c.dispatchEvent(new TouchEvent(['touchstart', 'touchmove', 'touchend'][kind],
      {touches: down, targetTouches: down, changedTouches: [t], bubbles: true, cancelable: true}));
  },

  tt_first_frame: function() {
    // For the page (the loading picture goes) and for the benchmark.
    Module['ttFirstFrameAt'] = performance.now();
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },
});
