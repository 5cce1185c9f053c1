#!/usr/bin/env node
// Upload checks under a hogging player: one player uploads U videos one after another without
// waiting for their answers (default 8, the recording --video, by default the built
// content's clip) and, while their checks run, another player shares a 100x100 photo. Prints
// how long the photo's share took (median and worst of R rounds, default 5) against the same
// share with nobody uploading, and how long the hogging player's uploads took. With
// --check-seconds S each video's check takes S seconds more, as a large upload's does (the
// backend runs a check that waits, then the real one).
// It starts its own backend (scripts/backend with test hooks and --workers N, default 2, in a
// private folder under the system's temporary folder) unless --dir names the folder of a
// running one.
//   node server/bench/checks.js [--uploads 8] [--rounds 5] [--workers 2] [--video FILE]
//                               [--check-seconds 0] [--dir KITCHEN_BACKEND_DIR]
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { picturePng } = require('../social/routes');

const root = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const uploads = Math.min(50, Math.max(1, Number(option('uploads', 8))));
const rounds = Math.min(50, Math.max(1, Number(option('rounds', 5))));
const workers = Math.min(8, Math.max(1, Number(option('workers', 2))));
const video = fs.readFileSync(option('video', path.join(root, 'build', 'Resources', 'video', 'rewarded.webm')));
const checkSeconds = Math.min(60, Math.max(0, Number(option('check-seconds', 0))));
const given = option('dir', '');
const state = given || fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bench-'));
const env = { ...process.env, KITCHEN_BACKEND_DIR: state, KITCHEN_TEST_HOOKS: '1', XDG_CONFIG_HOME: path.join(state, 'config') };

// The checks the backend runs: the build's, the video's after a wait when asked.
function slowChecks() {
  const real = process.env.KITCHEN_MEDIA_CHECKS || path.join(root, 'build', 'server', 'checker');
  if (checkSeconds === 0) return real;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bench-checks-'));
  fs.symlinkSync(path.join(real, 'kitchen_picture_check'), path.join(folder, 'kitchen_picture_check'));
  fs.writeFileSync(path.join(folder, 'kitchen_video_check'),
    `#!/bin/sh\nsleep ${checkSeconds}\nexec '${path.join(real, 'kitchen_video_check')}' "$@"\n`, { mode: 0o700 });
  return folder;
}

function backend(...args) {
  execFileSync('bash', [path.join(root, 'scripts', 'backend'), ...args], { env, stdio: ['ignore', 'ignore', 'inherit'] });
}

// One request: {status, json}.
function request(url, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.isBuffer(body) ? body : Buffer.from(JSON.stringify(body));
    const all = { ...headers };
    if (data) {
      all['Content-Type'] = all['Content-Type'] || 'application/json';
      all['Content-Length'] = data.length;
    }
    const req = http.request(url, { method, headers: all, agent: false }, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => {
        let json = {};
        try { json = JSON.parse(Buffer.concat(chunks).toString()); } catch { /* not JSON */ }
        resolve({ status: res.statusCode, json });
      });
    });
    req.setTimeout(300000, () => req.destroy(new Error('timeout')));
    req.on('error', reject);
    req.end(data);
  });
}

async function player(config) {
  const id = `72${String(Date.now()).slice(-8)}${crypto.randomInt(1e4)}`;
  const token = crypto.randomBytes(24).toString('base64url');
  const made = await request(`${config.webService}/api/test/identities`, {
    method: 'POST', headers: { 'X-Parse-Master-Key': config.masterKey }, body: { id, token },
  });
  if (made.status !== 201) throw new Error(`the test identity ${id} was refused (${made.status})`);
  return { id, auth: { Authorization: `Bearer ${token}` } };
}

// Made, and its bytes sent: resolves to the bytes' answer once it comes.
async function startUpload(config, who) {
  const made = await request(`${config.video}/uploads`, { method: 'POST', headers: who.auth, body: { level: 1, score: 5, star: 1 } });
  if (made.status !== 201) return () => Promise.resolve(made.status);
  const put = request(`${config.video}/uploads/${made.json.id}`, {
    method: 'PUT', headers: { ...who.auth, 'Content-Type': 'video/webm' }, body: video,
  });
  return async () => {
    const status = (await put).status;
    await request(`${config.video}/uploads/${made.json.id}`, { method: 'DELETE', headers: who.auth });
    return status;
  };
}

async function share(config, who) {
  const start = process.hrtime.bigint();
  const answer = await request(`${config.social}/me/photos`, {
    method: 'POST', headers: { ...who.auth, 'Content-Type': 'image/png' }, body: picturePng('#336699', 100),
  });
  if (answer.status !== 201) throw new Error(`the photo was refused (${answer.status})`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

async function measure() {
  const config = JSON.parse(fs.readFileSync(path.join(state, 'backend.json'), 'utf8'));
  const quiet = [];
  const hogged = [];
  const hogging = [];
  for (let r = 0; r < rounds; r++) {
    // Fresh players each round: the hogging player's quota never fills.
    const [hog, other] = [await player(config), await player(config)];
    quiet.push(await share(config, other));
    const start = Date.now();
    const answers = [];
    for (let i = 0; i < uploads; i++) answers.push(await startUpload(config, hog));
    // The uploads' bodies are in and their checks running or waiting.
    await new Promise(resolve => setTimeout(resolve, 300));
    hogged.push(await share(config, other));
    const statuses = await Promise.all(answers.map(answer => answer()));
    hogging.push(Date.now() - start);
    if (statuses.some(s => s !== 200)) console.log(`round ${r + 1}: upload answers ${statuses.join(' ')}`);
  }
  const ms = list => `median ${median(list).toFixed(0)} ms, worst ${Math.max(...list).toFixed(0)} ms`;
  console.log(`photo share alone: ${ms(quiet)}`);
  console.log(`photo share while another player's ${uploads} uploads (${Math.round(video.length / 1024)} KB each) are checked: ${ms(hogged)}`);
  console.log(`the ${uploads} uploads: ${ms(hogging)}`);
}

async function main() {
  if (given) return measure();
  env.KITCHEN_MEDIA_CHECKS = slowChecks();
  backend('start', '--workers', String(workers));
  try {
    await measure();
  } finally {
    backend('stop');
    fs.rmSync(state, { recursive: true, force: true });
    if (checkSeconds > 0) fs.rmSync(env.KITCHEN_MEDIA_CHECKS, { recursive: true, force: true });
    const digest = crypto.createHash('md5').update(state).digest('hex').slice(0, 12);
    fs.rmSync(path.join(process.env.TMPDIR || '/tmp', `kitchen-pg-${digest}`), { recursive: true, force: true });
  }
}

main().catch(error => {
  console.error(error);
  process.exitCode = 1;
});
