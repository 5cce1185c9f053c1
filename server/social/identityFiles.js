// The player's side of an identity's secret: $XDG_CONFIG_HOME/kitchen/social/<id>.secret
// (default ~/.config/kitchen/social/), the secret as one line of text, readable by the
// owner only. The game reads it to log in; `scripts/backend add-identity` writes it.
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

function secretFolder(env = process.env) {
  const config = env.XDG_CONFIG_HOME && path.isAbsolute(env.XDG_CONFIG_HOME)
    ? env.XDG_CONFIG_HOME
    : path.join(os.homedir(), '.config');
  return path.join(config, 'kitchen', 'social');
}

// The secret kept for the identity, or null when there is none that could be one.
function readSecret(folder, id) {
  let text;
  try {
    text = fs.readFileSync(path.join(folder, `${id}.secret`), 'utf8');
  } catch {
    return null;
  }
  const secret = text.trim();
  return /^[A-Za-z0-9_-]{32,256}$/.test(secret) ? secret : null;
}

// Writes the secret atomically with mode 0600 in a folder of mode 0700.
function writeSecret(folder, id, secret) {
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  const file = path.join(folder, `${id}.secret`);
  const temporary = `${file}.${crypto.randomBytes(6).toString('hex')}.tmp`;
  fs.writeFileSync(temporary, `${secret}\n`, { mode: 0o600, flag: 'wx' });
  fs.renameSync(temporary, file);
  return file;
}

module.exports = { secretFolder, readSecret, writeSecret };
