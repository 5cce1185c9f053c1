#!/usr/bin/env node
// Upload checks under a hogging player: one player uploads U videos (default 8, the recording
// --video, by default the built content's clip), always as many at once as the server lets a
// player send (a refusal with Retry-After is sent again after it) and, while their checks
// run, another player shares a 100x100 photo. Prints
// how long the photo's share took (median and worst of R rounds, default 5) against the same
// share with nobody uploading, and how long the hogging player's uploads took. With
// --check-seconds S each video's check takes S seconds more, as a large upload's does (the
// backend runs a check that waits, then the real one).
// It starts its own backend (scripts/backend with test hooks and --workers N, default 2, in a
// private folder under the system's temporary folder) unless --dir names the folder of a
// running one.
//   node server/bench/checks.js [--uploads 8] [--rounds 5] [--workers 2] [--video FILE]
//                               [--check-seconds 0] [--dir KITCHEN_BACKEND_DIR]
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { picturePng } = require('../social/routes');
const { benchBackend } = require('./benchBackend');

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
// What the server lets one player send at once (its setting, as bodyClaims.js reads it).
const uploadsPerPlayer = Math.max(1, Number(process.env.KITCHEN_UPLOADS_PER_PLAYER) || 2);
const given = option('dir', '');
const backend = given ? null : benchBackend();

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

// One request: {status, json, retryAfter} (seconds, 0 when the answer names none).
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
        resolve({ status: res.statusCode, json, retryAfter: Number(res.headers['retry-after']) || 0 });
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

// One upload made and its bytes sent, again after the wait a refusal names: the bytes' last
// answer.
async function upload(config, who) {
  const made = await request(`${config.video}/uploads`, { method: 'POST', headers: who.auth, body: { level: 1, score: 5, star: 1 } });
  if (made.status !== 201) return made.status;
  for (;;) {
    const put = await request(`${config.video}/uploads/${made.json.id}`, {
      method: 'PUT', headers: { ...who.auth, 'Content-Type': 'video/webm' }, body: video,
    });
    if (put.retryAfter > 0) {
      await new Promise(resolve => setTimeout(resolve, put.retryAfter * 1000));
      continue;
    }
    await request(`${config.video}/uploads/${made.json.id}`, { method: 'DELETE', headers: who.auth });
    return put.status;
  }
}

// The hogging player's uploads, as many at a time as it may send: their answers.
async function hogUploads(config, who) {
  const statuses = [];
  let next = 0;
  const sender = async () => {
    while (next < uploads) statuses[next++] = await upload(config, who);
  };
  await Promise.all(Array.from({ length: Math.min(uploads, uploadsPerPlayer) }, sender));
  return statuses;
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
  const config = given ? JSON.parse(fs.readFileSync(path.join(given, 'backend.json'), 'utf8')) : backend.config();
  const quiet = [];
  const hogged = [];
  const hogging = [];
  for (let r = 0; r < rounds; r++) {
    // Fresh players each round: the hogging player's quota never fills.
    const [hog, other] = [await player(config), await player(config)];
    quiet.push(await share(config, other));
    const start = Date.now();
    const answers = hogUploads(config, hog);
    // The first uploads' bodies are in and their checks running or waiting.
    await new Promise(resolve => setTimeout(resolve, 300 + (checkSeconds * 1000) / 2));
    hogged.push(await share(config, other));
    const statuses = await answers;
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
  const checks = slowChecks();
  process.env.KITCHEN_MEDIA_CHECKS = checks;
  backend.start(workers);
  try {
    await measure();
  } finally {
    backend.stop();
    backend.remove();
    if (checkSeconds > 0) fs.rmSync(checks, { recursive: true, force: true });
  }
}

main().catch(error => {
  console.error(error);
  process.exitCode = 1;
});
