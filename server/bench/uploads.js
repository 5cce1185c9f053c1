#!/usr/bin/env node
// Memory benchmark of upload bodies: the resident memory of the server's processes (summed,
// sampled every 100 ms) before, at the peak of and after two rounds on a backend of its own
// (scripts/backend with test hooks, in a private folder; started and stopped here):
//   one upload: one player's one waiting upload gets `--puts` parallel PUTs (default 32),
//     each declaring and sending 63 MiB but its last KiB, which it holds back until the
//     server answers (or for --hold seconds, then it goes away);
//   players: `--players` players (default 8) each upload a 63 MiB video at once: the
//     game's recording (build/Resources/video/rewarded.webm, --recording) padded to size,
//     which the server's checks take.
// Each round runs --rounds times (default 2) on the one backend, with players and uploads of
// its own: what the first leaves taken, the second finds and gives back if it is no leak.
// "after" is measured --settle seconds (default 5) after the last answer.
//   node server/bench/uploads.js [--workers 2] [--puts 32] [--players 8] [--hold 0] [--settle 5]
//                                [--rounds 2] [--recording FILE]
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const { benchBackend } = require('./benchBackend');

const MiB = 1024 * 1024;
const bodyBytes = 63 * MiB;
const heldBytes = 1024;

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const workers = Math.min(8, Math.max(1, Number(option('workers', 2))));
const puts = Math.min(256, Math.max(1, Number(option('puts', 32))));
const players = Math.min(64, Math.max(1, Number(option('players', 8))));
const hold = Math.max(0, Number(option('hold', 0)));
const settle = Math.max(1, Number(option('settle', 5)));
const rounds = Math.min(10, Math.max(1, Number(option('rounds', 2))));
const backend = benchBackend();
const recordingPath = option('recording', path.join(backend.root, 'build', 'Resources', 'video', 'rewarded.webm'));

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The server's processes: the one scripts/backend started and the server processes it forked.
function serverPids() {
  const main = Number(fs.readFileSync(path.join(backend.state, 'server.pid'), 'utf8'));
  const pids = [main];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === main && fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes('server/index.js')) pids.push(Number(entry));
    } catch {
      // Gone meanwhile.
    }
  }
  return pids;
}

function rssMiB(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      kib += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
    } catch {
      // Gone meanwhile.
    }
  }
  return kib / 1024;
}

// Samples the summed resident memory every 100 ms until stopped: {peak}.
function sampler(pids) {
  const state = { peak: rssMiB(pids) };
  const timer = setInterval(() => (state.peak = Math.max(state.peak, rssMiB(pids))), 100);
  state.stop = () => clearInterval(timer);
  return state;
}

function request(url, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.isBuffer(body) ? body : Buffer.from(JSON.stringify(body));
    const req = http.request(url, {
      method, agent: false, headers: { ...headers, ...(data ? { 'Content-Length': data.length } : {}) },
    }, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => {
        let json = {};
        try { json = JSON.parse(Buffer.concat(chunks).toString()); } catch { /* not JSON */ }
        resolve({ status: res.statusCode, json, retryAfter: res.headers['retry-after'] });
      });
    });
    req.on('error', reject);
    req.end(data);
  });
}

async function playerWithUpload(config, tag) {
  const id = `85${String(Date.now()).slice(-8)}${String(tag).padStart(3, '0')}`;
  const token = `uploads-bench-${tag}-${Math.random().toString(36).slice(2)}`;
  const made = await request(`${config.webService}/api/test/identities`, {
    method: 'POST', headers: { 'X-Parse-Master-Key': config.masterKey, 'Content-Type': 'application/json' }, body: { id, token },
  });
  if (made.status !== 201) throw new Error(`identity: HTTP ${made.status}`);
  const headers = { Authorization: `Bearer ${token}` };
  const upload = await request(`${config.video}/uploads`, { method: 'POST', headers: { ...headers, 'Content-Type': 'application/json' }, body: { level: 1 } });
  if (upload.status !== 201) throw new Error(`upload: HTTP ${upload.status}`);
  return { headers, id: upload.json.id };
}

// Writes `size` bytes of `chunk` repeated, as the socket takes them; stops when it closes.
async function writeBytes(socket, chunk, size) {
  for (let sent = 0; sent < size && !socket.destroyed;) {
    const part = chunk.subarray(0, Math.min(chunk.length, size - sent));
    sent += part.length;
    if (!socket.write(part)) {
      await new Promise(resolve => {
        const done = () => (socket.off('drain', done), socket.off('close', done), resolve());
        socket.on('drain', done);
        socket.on('close', done);
      });
    }
  }
}

// One PUT of a 63 MiB body whose last KiB is held back: resolves with the status the server
// answered (0: none) once the connection is closed.
function heldPut(config, upload, chunk) {
  return new Promise(resolve => {
    const url = new URL(`${config.video}/uploads/${upload.id}`);
    const socket = net.connect(Number(url.port), url.hostname);
    let answer = '';
    let timer = null;
    socket.on('data', d => (answer += d.toString('latin1')));
    socket.on('error', () => {});
    socket.on('close', () => {
      clearTimeout(timer);
      const status = /^HTTP\/1\.1 (\d{3})/.exec(answer);
      resolve(status ? Number(status[1]) : 0);
    });
    socket.on('connect', async () => {
      socket.write(`PUT ${url.pathname} HTTP/1.1\r\nHost: ${url.host}\r\nAuthorization: ${upload.headers.Authorization}\r\n`
        + `Content-Type: video/webm\r\nContent-Length: ${bodyBytes}\r\n\r\n`);
      await writeBytes(socket, chunk, bodyBytes - heldBytes);
      if (hold > 0) timer = setTimeout(() => socket.destroy(), hold * 1000);
    });
  });
}

// The game's recording grown to `size` bytes by an empty (Void) element at its segment's end,
// whose size field is eight bytes long.
function paddedRecording(size) {
  const recording = fs.readFileSync(recordingPath);
  // The EBML header (its size field one byte long), then the segment.
  const segmentAt = 5 + (recording[4] & 0x7f);
  if (recording[4] < 0x80 || recording.readUInt32BE(segmentAt) !== 0x18538067 || recording[segmentAt + 4] !== 0x01) {
    throw new Error(`${recordingPath}: not a recording with an eight-byte segment size`);
  }
  const padding = size - recording.length;
  const voidHead = Buffer.alloc(9);
  voidHead[0] = 0xec;
  voidHead.writeBigUInt64BE(BigInt(padding - 9), 1);
  voidHead[1] = 0x01;
  const video = Buffer.alloc(size);
  recording.copy(video);
  video.writeBigUInt64BE(BigInt(recording.length - segmentAt - 12 + padding), segmentAt + 4);
  video[segmentAt + 4] = 0x01;
  voidHead.copy(video, recording.length);
  return video;
}

function counted(statuses) {
  const counts = {};
  for (const s of statuses) counts[s] = (counts[s] || 0) + 1;
  return Object.entries(counts).map(([status, n]) => `${status || 'none'} x${n}`).join(', ');
}

// Runs `work` while sampling: {before, peak, after} in MiB and what `work` gave.
async function measured(pids, work) {
  await sleep(2000);
  const before = rssMiB(pids);
  const sampling = sampler(pids);
  const result = await work();
  await sleep(settle * 1000);
  sampling.stop();
  return { before, peak: sampling.peak, after: rssMiB(pids), result };
}

function report(what, m) {
  const f = n => n.toFixed(0);
  console.log(`${what}: RSS ${f(m.before)} MiB before, ${f(m.peak)} MiB at the peak (+${f(m.peak - m.before)}), `
    + `${f(m.after)} MiB ${settle} s after (+${f(m.after - m.before)}); answers: ${counted(m.result)}`);
}

// `rounds` rounds of `work` on a freshly started backend.
async function round(what, work) {
  backend.start(workers);
  try {
    const config = backend.config();
    const pids = serverPids();
    for (let n = 1; n <= rounds; n++) report(`${what}, round ${n}`, await work(config, pids, n));
  } finally {
    backend.stop();
  }
}

(async () => {
  const video = paddedRecording(bodyBytes);
  const zeros = Buffer.alloc(MiB);
  console.log(`uploads benchmark: ${workers} server process(es); ${puts} PUTs of 63 MiB to one upload `
    + `(${hold > 0 ? `held ${hold} s` : 'held until answered'}); ${players} players uploading 63 MiB at once`);
  try {
    await round(`${puts} PUTs to one upload`, async (config, pids, n) => {
      const one = await playerWithUpload(config, 100 * n);
      return measured(pids, () => Promise.all(Array.from({ length: puts }, () => heldPut(config, one, zeros))));
    });
    await round(`${players} players at once`, async (config, pids, n) => {
      const uploaders = await Promise.all(Array.from({ length: players }, (_, i) => playerWithUpload(config, 100 * n + i + 1)));
      // A player told to come back later (429, 503) does, as the game's player would.
      return measured(pids, () => Promise.all(uploaders.map(async u => {
        for (let tries = 1; ; tries++) {
          const answer = await request(`${config.video}/uploads/${u.id}`, { method: 'PUT', headers: { ...u.headers, 'Content-Type': 'video/webm' }, body: video });
          if (!answer.retryAfter || tries === 10) return answer.status;
          await sleep(Number(answer.retryAfter) * 1000);
        }
      })));
    });
  } finally {
    backend.remove();
  }
})().catch(error => {
  console.error(`uploads benchmark: ${error.message}`);
  process.exit(1);
});
