// The server's own folder for upload bodies as they arrive (KITCHEN_BACKEND_TEMP; scripts/backend
// gives <backend folder>/tmp). It is made 0700 and must be a folder of the server's user, not
// a link: anything else stops the server. Each process writes in a folder of its own inside,
// named after its process id, and removes it when it ends; the server empties the whole folder
// when it starts (sweep), and the primary of several processes removes the folder of one that
// died. So no file outlives what it was for, however the server stopped.
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { textSetting } = require('./settings');

function defaultRoot() {
  return textSetting('KITCHEN_BACKEND_TEMP', path.join(os.tmpdir(), `kitchen-backend-${process.getuid()}`));
}

// Makes `folder` (0700) or checks the one there is the server's own, and keeps it 0700.
function ownFolder(folder) {
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  const stat = fs.lstatSync(folder);
  if (!stat.isDirectory() || stat.uid !== process.getuid()) {
    throw new Error(`${folder} is not a folder of this server's own`);
  }
  fs.chmodSync(folder, 0o700);
  return folder;
}

// One body's file, created 0600 and written as it arrives: write(chunk) gives a promise when
// the disk is behind (the body waits for it), close() once it has all been written, remove()
// in every case after.
class BodyFile {
  constructor(file) {
    this.path = file;
    this.stream = fs.createWriteStream(file, { flags: 'wx', mode: 0o600 });
    this.failure = null;
    this.stream.on('error', error => (this.failure = error));
  }

  write(chunk) {
    if (this.failure) return Promise.reject(this.failure);
    if (this.stream.write(chunk)) return undefined;
    return new Promise((resolve, reject) => {
      const done = error => {
        this.stream.off('drain', done);
        this.stream.off('error', done);
        if (error) reject(error);
        else resolve();
      };
      this.stream.on('drain', done);
      this.stream.on('error', done);
    });
  }

  // Once every byte is written and the file closed.
  close() {
    return new Promise((resolve, reject) => {
      if (this.failure) return reject(this.failure);
      this.stream.once('close', () => (this.failure ? reject(this.failure) : resolve()));
      this.stream.end();
    });
  }

  // Once the file is closed: a file still being opened would be made after it was removed.
  remove() {
    const unlink = () => fs.rmSync(this.path, { force: true });
    if (this.stream.closed) return unlink();
    this.stream.once('close', unlink);
    this.stream.destroy();
  }
}

// The folder of this process in each root, once made.
const processFolders = new Map();

class BodyFolder {
  constructor(root = defaultRoot()) {
    this.root = root;
  }

  // Empties the folder (at the server's start: no process writes in it yet).
  static sweep(root = defaultRoot()) {
    ownFolder(root);
    for (const entry of fs.readdirSync(root)) fs.rmSync(path.join(root, entry), { recursive: true, force: true });
  }

  // Removes the folder of a process that ended.
  static removeProcessFolder(pid, root = defaultRoot()) {
    fs.rmSync(path.join(root, String(pid)), { recursive: true, force: true });
  }

  // This process's folder, made on first use (what an earlier process of the same id left
  // goes first) and removed when the process ends.
  processFolder() {
    let own = processFolders.get(this.root);
    if (!own) {
      own = path.join(ownFolder(this.root), String(process.pid));
      fs.rmSync(own, { recursive: true, force: true });
      fs.mkdirSync(own, { mode: 0o700 });
      process.once('exit', () => fs.rmSync(own, { recursive: true, force: true }));
      processFolders.set(this.root, own);
    }
    return own;
  }

  newFile() {
    return new BodyFile(path.join(this.processFolder(), crypto.randomUUID()));
  }
}

module.exports = { BodyFolder };
