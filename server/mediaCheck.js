// Runs the checks of uploads (server/checker/: kitchen_video_check, kitchen_picture_check)
// on an upload: the bytes go to a file of this process's own private folder, the program
// runs on it directly (no shell) with a time limit and no setting of the backend in its
// environment, and the file goes again. At most `atOnce` checks run at a time in a process,
// and at most one of each player: the others wait, and the players take turns, so one
// player's many uploads never hold up another's photo for longer than a check that already
// runs. The programs are found in the folder KITCHEN_MEDIA_CHECKS (by default
// build/server/checker of the checkout).
const { execFile } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { textSetting } = require('./settings');

const programs = { video: 'kitchen_video_check', picture: 'kitchen_picture_check' };

function checksFolder() {
  return textSetting('KITCHEN_MEDIA_CHECKS', path.join(__dirname, '..', 'build', 'server', 'checker'));
}

// Only what a sanitizer build of the checks reads: the backend's keys and database address
// stay in the backend.
function checkEnvironment() {
  const env = {};
  for (const name of ['ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS']) if (process.env[name]) env[name] = process.env[name];
  return env;
}

class MediaCheck {
  constructor({ folder = checksFolder(), seconds = 60, atOnce = 2 } = {}) {
    this.folder = folder;
    this.seconds = seconds;
    this.atOnce = atOnce;
    this.running = 0;
    // Players with a check running or waiting: their waiting checks' starts, whether one
    // runs, and their turn (the count of checks started when their last one started; 0:
    // none yet).
    this.players = new Map();
    this.starts = 0;
    this.scratch = null;
  }

  // The private folder of this process's files, made on first use and removed at exit.
  scratchFolder() {
    if (!this.scratch) {
      this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-check-'));
      const scratch = this.scratch;
      process.once('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
    }
    return this.scratch;
  }

  // What the check of `kind` ("video" or "picture") says of the bytes of `player`'s upload (a
  // Buffer, or {path} of a file of the server's own, checked where it is): null when they
  // pass, {refused: why} when they do not, {unavailable: why} when they could not be checked.
  // Without a player the check takes its turn as a player of its own.
  async problem(kind, bytes, player = Symbol('unnamed')) {
    await new Promise(start => {
      if (!this.players.has(player)) this.players.set(player, { starts: [], running: false, turn: 0 });
      this.players.get(player).starts.push(start);
      this.startNext();
    });
    const given = typeof (bytes && bytes.path) === 'string';
    const file = given ? bytes.path : path.join(this.scratchFolder(), `${crypto.randomUUID()}.${kind}`);
    try {
      if (!given) fs.writeFileSync(file, bytes, { flag: 'wx', mode: 0o600 });
      return await this.run(path.join(this.folder, programs[kind]), file);
    } finally {
      if (!given) fs.rmSync(file, { force: true });
      this.running--;
      const state = this.players.get(player);
      state.running = false;
      if (state.starts.length === 0) this.players.delete(player);
      this.startNext();
    }
  }

  // Starts waiting checks while there is room: of the players without a check running, the
  // one whose last check started longest ago (or who has had none) goes first.
  startNext() {
    while (this.running < this.atOnce) {
      let next = null;
      for (const state of this.players.values()) {
        if (!state.running && state.starts.length > 0 && (!next || state.turn < next.turn)) next = state;
      }
      if (!next) return;
      const start = next.starts.shift();
      next.turn = ++this.starts;
      next.running = true;
      this.running++;
      start();
    }
  }

  run(program, file) {
    return new Promise(resolve => {
      execFile(program, [file], {
        timeout: this.seconds * 1000, killSignal: 'SIGKILL', env: checkEnvironment(), maxBuffer: 64 * 1024,
      }, (error, stdout) => {
        const line = String(stdout).trim().split('\n')[0] || '';
        if (!error && line === 'ok') return resolve(null);
        if (error && typeof error.code === 'string') {
          console.error(`media check: ${program} cannot run (${error.code})`);
          return resolve({ unavailable: 'uploads cannot be checked here' });
        }
        if (error && error.code === 1 && line.startsWith('refused: ')) return resolve({ refused: line.slice(9) });
        if (error && error.code === 2) {
          console.error(`media check: ${program} cannot check: ${line}`);
          return resolve({ unavailable: 'uploads cannot be checked here' });
        }
        // Killed at the time limit, or ended by what it read.
        resolve({ refused: error && error.killed ? `its check took longer than ${this.seconds} s` : 'its check failed' });
      });
    });
  }
}

module.exports = { MediaCheck };
