// A backend of a benchmark's own: scripts/backend with test hooks, in a private folder under
// the system's temporary folder, on loopback; start(), stop() and remove() (the folder and
// the database scripts/backend may keep beside it).
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');

function benchBackend() {
  const state = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bench-'));
  // The environment as it is at each call: a benchmark may set what its backend runs with
  // (KITCHEN_MEDIA_CHECKS, say) after making it.
  const env = () => ({ ...process.env, KITCHEN_BACKEND_DIR: state, KITCHEN_TEST_HOOKS: '1', XDG_CONFIG_HOME: path.join(state, 'config') });
  const backend = (...args) => execFileSync('bash', [path.join(root, 'scripts', 'backend'), ...args], { env: env(), stdio: ['ignore', 'ignore', 'inherit'] });
  return {
    state,
    root,
    start: workers => backend('start', '--workers', String(workers)),
    stop: () => backend('stop'),
    config: () => JSON.parse(fs.readFileSync(path.join(state, 'backend.json'), 'utf8')),
    remove() {
      fs.rmSync(state, { recursive: true, force: true });
      // Where scripts/backend keeps the database when the postgres user cannot reach `state`.
      const digest = crypto.createHash('md5').update(state).digest('hex').slice(0, 12);
      fs.rmSync(path.join(process.env.TMPDIR || '/tmp', `kitchen-pg-${digest}`), { recursive: true, force: true });
    },
  };
}

module.exports = { benchBackend };
