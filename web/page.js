// The page around the game: it sizes the picture, takes the player's choices from the address
// (?from=N starts at level N, ?levels=URL plays another level file, ?new starts over), hands the
// level file and the place kept in the browser's storage to the game's session (PageSession.cpp),
// and shows the game's lines about the level file under the picture, as the desktop game prints
// them.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var frame = document.getElementById('frame');
  var problems = document.getElementById('problems');
  var place = document.getElementById('place');
  var starting = document.getElementById('starting');

  var query = new URLSearchParams(window.location.search);
  var levels = query.get('levels');
  var shown = levels === null ? 'level.txt' : levels;
  // A level file from an address lies in the page's file system under a name made of the whole
  // address, which also names the place kept for it.
  var source = levels === null ? '/data/level.txt'
    : '/levels/' + encodeURIComponent(new URL(levels, window.location.href).href);
  var fresh = query.has('new');
  if (fresh) {
    // Once: a reload goes on from where this start leaves the player.
    query.delete('new');
    var search = query.toString();
    window.history.replaceState(null, '', window.location.pathname + (search ? '?' + search : ''));
  }
  // The places the session keeps, as files of the page's file system under HOME, each kept in
  // the browser's storage under its name.
  var home = '/home/player';
  var places = home + '/.local/state/orvandel';
  var storagePrefix = 'orvandel:place:';
  // The game's own limit on a level file; a larger one is cut here, and the game says so.
  var mostLevelBytes = 16 * 1024 * 1024;
  var stopped = false;

  // Every line the game has printed, as the player's terminal would hold them.
  var lines = [];
  window.orvandelLines = lines;

  function problem(line) {
    problems.hidden = false;
    problems.textContent += (problems.textContent ? '\n' : '') + line;
  }

  function stop(line) {
    stopped = true;
    problem(line);
    starting.textContent = 'Orvandel could not start: see below.';
  }

  // The session's own lines, as the launcher says them: where play starts, or why it cannot.
  var sessionLines = [];

  function said(line) {
    lines.push(line);
    if (line.indexOf(shown + ':') === 0)
      problem(line);
    else if (line.indexOf('orvandel: ') === 0)
      sessionLines.push(line.substring('orvandel: '.length));
    console.log(line);
  }

  // The largest 4:3 rectangle the stage holds, drawn at the screen's own pixels.
  function fit() {
    var width = Math.max(1, Math.min(stage.clientWidth, Math.floor(stage.clientHeight * 4 / 3)));
    var height = Math.max(1, Math.floor(width * 3 / 4));
    frame.style.width = width + 'px';
    frame.style.height = height + 'px';
    var scale = window.devicePixelRatio || 1;
    var pixelsWide = Math.round(width * scale), pixelsHigh = Math.round(height * scale);
    if (canvas.width === pixelsWide && canvas.height === pixelsHigh)
      return;
    if (module.setCanvasSize)
      module.setCanvasSize(pixelsWide, pixelsHigh);
    else {
      canvas.width = pixelsWide;
      canvas.height = pixelsHigh;
    }
  }

  var from = 0;
  var fromText = query.get('from');
  if (fromText !== null) {
    if (!/^[0-9]+$/.test(fromText) || fromText.length > 9 || Number(fromText) < 1)
      stop('?from=' + fromText + ': a level number is wanted, as in ?from=3');
    else
      from = Number(fromText);
  }

  // The game's record of the levels it starts, a line at a time, goes to the session, which
  // keeps the place; the page shows which level is in play.
  function recordDevice(fs) {
    var pending = [];
    fs.createDevice('/dev', 'orvandel-progress', null, function (byte) {
      if (byte !== 10) {
        pending.push(byte);
        return;
      }
      var line = new TextDecoder().decode(new Uint8Array(pending));
      pending = [];
      var level = module.ccall('orvandelPageRecord', 'number', ['string'], [line]);
      if (level > 0)
        place.textContent = 'Level ' + level + (levels === null ? '' : ' of ' + shown);
      else if (line === 'end')
        place.textContent = 'All levels solved';
      keepPlaces(fs);
    });
  }

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null; // a browser that keeps storage closed to the page: no place is kept
    }
  }

  // The kept places into the page's file system, before the session reads them.
  function bringPlaces(fs) {
    fs.mkdirTree(places);
    var kept = storage();
    for (var i = 0; kept && i < kept.length; ++i) {
      var key = kept.key(i);
      if (key.indexOf(storagePrefix) === 0)
        fs.writeFile(places + '/' + key.substring(storagePrefix.length), kept.getItem(key));
    }
  }

  // And back, after the session may have written one.
  function keepPlaces(fs) {
    var kept = storage();
    if (!kept)
      return;
    fs.readdir(places).forEach(function (name) {
      if (name.slice(-'.progress'.length) !== '.progress')
        return;
      try {
        kept.setItem(storagePrefix + name, fs.readFile(places + '/' + name, {encoding: 'utf8'}));
      } catch (e) {
        console.warn('orvandel: cannot keep the place in the browser: ' + e);
      }
    });
  }

  // A level file from an address, read as far as the game's limit and a byte more.
  function fetchLevels(fs) {
    module.addRunDependency('levels');
    fetch(levels).then(function (response) {
      if (!response.ok)
        throw new Error('the server answered ' + response.status + ' ' + response.statusText);
      var reader = response.body.getReader();
      var parts = [], size = 0;
      function more() {
        return reader.read().then(function (part) {
          if (part.done || size > mostLevelBytes)
            return;
          parts.push(part.value);
          size += part.value.length;
          return more();
        });
      }
      return more().then(function () {
        reader.cancel();
        var bytes = new Uint8Array(Math.min(size, mostLevelBytes + 1));
        for (var i = 0, at = 0; i < parts.length && at < bytes.length; at += parts[i].length, ++i)
          bytes.set(parts[i].subarray(0, bytes.length - at), at);
        fs.mkdirTree('/levels');
        fs.writeFile(source, bytes);
        module.removeRunDependency('levels');
      });
    }).catch(function (error) {
      stop(shown + ': cannot fetch it (' + error.message + ')');
    });
  }

  var module = {
    canvas: canvas,
    noInitialRun: true,
    print: said,
    printErr: function (text) {
      lines.push(text);
      console.warn(text);
    },
    preRun: [function () {
      var fs = module.orvandelFS;
      module.orvandelENV.HOME = home;
      bringPlaces(fs);
      recordDevice(fs);
      if (levels !== null && !stopped)
        fetchLevels(fs);
    }],
    onRuntimeInitialized: function () {
      if (stopped)
        return;
      var ready = module.ccall('orvandelPagePrepare', 'number', ['string', 'string', 'number', 'number', 'string', 'string'],
                               [source, shown, from, fresh ? 1 : 0, fromText || '', '/dev/orvandel-progress']);
      if (!ready) {
        sessionLines.forEach(problem);
        stop('There is nothing to play in ' + (levels === null ? 'the campaign' : shown) +
             (from ? ' from level ' + from : '') + '.');
        return;
      }
      place.textContent = sessionLines.join(' ');
      starting.hidden = true;
      module.callMain([]);
      if (!module.ctx) {
        stop('Orvandel draws with WebGL, which this browser does not give the page.');
        return;
      }
      // The game opens its window at 800 x 600; the page gives it the room there is.
      fit();
    },
  };

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.getElementById('fullscreen').addEventListener('click', function () {
    if (stage.requestFullscreen)
      stage.requestFullscreen();
  });
  document.getElementById('over').addEventListener('click', function () {
    query.delete('from');
    query.set('new', '');
    window.location.search = '?' + query.toString();
  });
  fit();
  return module;
})();
