// Runs the checks of uploads (server/checker/: kitchen_video_check, kitchen_picture_check)
// on an upload: the bytes go to a file of this process's own private folder, the program
// runs on it directly (no shell) with a time limit and no setting of the backend in its
// environment, and the file goes again. At most `atOnce` checks run at a time in a process;
// more wait their turn. The programs are found in the folder KITCHEN_MEDIA_CHECKS (by
// default build/server/checker of the checkout).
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
    this.waiting = [];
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

  // What the check of `kind` ("video" or "picture") says of the bytes (a Buffer, or {path} of
  // a file of the server's own, checked where it is): null when they pass, {refused: why}
  // when they do not, {unavailable: why} when they could not be checked.
  async problem(kind, bytes) {
    if (this.running >= this.atOnce) await new Promise(resolve => this.waiting.push(resolve));
    else this.running++;
    const given = typeof (bytes && bytes.path) === 'string';
    const file = given ? bytes.path : path.join(this.scratchFolder(), `${crypto.randomUUID()}.${kind}`);
    try {
      if (!given) fs.writeFileSync(file, bytes, { flag: 'wx', mode: 0o600 });
      return await this.run(path.join(this.folder, programs[kind]), file);
    } finally {
      if (!given) fs.rmSync(file, { force: true });
      const next = this.waiting.shift();
      if (next) next();
      else this.running--;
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
