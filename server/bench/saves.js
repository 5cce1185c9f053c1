#!/usr/bin/env node
// Load benchmark of the local backend: C clients (default 200), each signed in as its own
// player, save their game record over and over; prints saves per second and latency
// percentiles for each process count asked for. It starts its own backend (scripts/backend
// with test hooks, in a private folder under the system's temporary folder) on loopback
// and stops it again; each round is bounded in time and in saves.
//   node server/bench/saves.js [--clients 200] [--workers 1,4] [--seconds 15] [--max-saves 40000]
//                              [--loaders 4] [--interval 0]
// By default every client saves again as soon as its last save is answered (the figures
// are the backend's capacity; then p95 is about clients / saves per second); with
// --interval MS each client starts a save at most every MS milliseconds, as players do.
// The clients run in several loader processes, so that the benchmark itself is not what
// limits the figures.
const { fork } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const { benchBackend } = require('./benchBackend');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const clients = Math.min(1000, Math.max(1, Number(option('clients', 200))));
const workerCounts = option('workers', '1,4').split(',').map(Number).filter(n => n >= 1 && n <= 8);
const seconds = Math.min(120, Math.max(1, Number(option('seconds', 15))));
const maxSaves = Math.max(1, Number(option('max-saves', 40000)));
const loaders = Math.min(16, Math.max(1, Number(option('loaders', 4))));
const interval = Math.min(60000, Math.max(0, Number(option('interval', 0))));
const warmupSeconds = 2;
const isLoader = process.argv.includes('--loader');
const backend = isLoader ? null : benchBackend();

// One keep-alive connection per client, as one device keeps one.
function request(agent, url, method, headers, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    const req = http.request(url, {
      method, agent, headers: { ...headers, 'Content-Type': 'application/json', ...(data ? { 'Content-Length': data.length } : {}) },
    }, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => {
        const text = Buffer.concat(chunks).toString();
        let json = {};
        try { json = JSON.parse(text); } catch { /* not JSON */ }
        resolve({ status: res.statusCode, json });
      });
    });
    req.setTimeout(30000, () => req.destroy(new Error('timeout')));
    req.on('error', reject);
    req.end(data);
  });
}

async function inBatches(items, size, work) {
  for (let i = 0; i < items.length; i += size) await Promise.all(items.slice(i, i + size).map(work));
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
}

async function round(workers) {
  backend.start(workers);
  try {
    const config = backend.config();
    const parse = config.server; // ".../parse/"
    const base = { 'X-Parse-Application-Id': config.applicationId, 'X-Parse-Client-Key': config.clientKey };
    const master = { 'X-Parse-Master-Key': config.masterKey };
    const players = Array.from({ length: clients }, (_, i) => ({
      id: `8${workers}${String(Date.now()).slice(-7)}${String(i).padStart(4, '0')}`,
      token: `bench-${i}-${Math.random().toString(36).slice(2)}`,
      agent: new http.Agent({ keepAlive: true, maxSockets: 1 }),
    }));
    // Sign-up is not measured: identities, cloud logins and a first record.
    await inBatches(players, 20, async p => {
      const made = await request(p.agent, `${config.webService}/api/test/identities`, 'POST', master, { id: p.id, token: p.token });
      if (made.status !== 201) throw new Error(`identity: HTTP ${made.status}`);
      const user = await request(p.agent, `${parse}users`, 'POST', { ...base, 'X-Parse-Revocable-Session': '1' },
        { authData: { social: { id: p.id, access_token: p.token } } });
      if (!user.json.sessionToken) throw new Error(`login: HTTP ${user.status}`);
      p.headers = { ...base, 'X-Parse-Session-Token': user.json.sessionToken };
      const record = await request(p.agent, `${parse}classes/GameDataRecord`, 'POST', p.headers, { owner: `fb${p.id}`, coins: 0 });
      if (!record.json.objectId) throw new Error(`first save: HTTP ${record.status}`);
      p.record = `${parse}classes/GameDataRecord/${record.json.objectId}`;
    });
    const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    for (const p of players) p.agent.destroy();
    const start = Date.now() + 500;
    const measureFrom = start + warmupSeconds * 1000;
    const end = measureFrom + seconds * 1000;
    const parts = await Promise.all(Array.from({ length: loaders }, (_, k) => new Promise((resolve, reject) => {
      const loader = fork(__filename, ['--loader'], { stdio: 'inherit' });
      loader.once('message', resolve);
      loader.once('exit', code => code && reject(new Error(`a loader ended with ${code}`)));
      const mine = players.filter((_, i) => i % loaders === k).map(({ headers, record }) => ({ headers, record }));
      loader.send({ players: mine, start, measureFrom, end, interval, maxSaves: Math.ceil(maxSaves / loaders) });
    })));
    const latencies = parts.flatMap(p => p.latencies);
    const saves = latencies.length;
    const failures = parts.reduce((n, p) => n + p.failures, 0);
    const measured = (Math.min(Date.now(), end) - measureFrom) / 1000;
    latencies.sort((a, b) => a - b);
    return { workers, saves, failures, perSecond: saves / measured, p50: percentile(latencies, 50), p95: percentile(latencies, 95), load };
  } finally {
    backend.stop();
  }
}

// A loader process: its share of the clients save until the end time, each on its own
// keep-alive connection; it answers with the latencies of the saves after the warm-up.
function sleep(ms) {
  return new Promise(resolve => setTimeout(resolve, ms));
}

async function runLoader({ players, start, measureFrom, end, interval: pace, maxSaves: most }) {
  const latencies = [];
  let failures = 0;
  while (Date.now() < start) await new Promise(r => setTimeout(r, 5));
  await Promise.all(players.map(async (p, i) => {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    // Paced clients start spread over the first interval.
    if (pace > 0) await sleep((i * 7919) % pace);
    for (let n = 1; Date.now() < end && latencies.length < most; n++) {
      const sent = Date.now();
      let ok = false;
      try {
        ok = (await request(agent, p.record, 'PUT', p.headers, { coins: n, energy: (n * 7 + i) % 30, lastSave: sent })).status === 200;
      } catch {
        ok = false;
      }
      const answered = Date.now();
      if (sent >= measureFrom) {
        if (ok) latencies.push(answered - sent);
        else failures++;
      }
      if (pace > answered - sent) await sleep(Math.min(pace - (answered - sent), Math.max(0, end - Date.now())));
    }
    agent.destroy();
  }));
  process.send({ latencies, failures }, () => process.exit(0));
}

if (isLoader) {
  process.once('message', task => runLoader(task).catch(error => {
    console.error(`saves benchmark loader: ${error.message}`);
    process.exit(1);
  }));
  return;
}

(async () => {
  const pacing = interval > 0 ? `one save per client every ${interval} ms` : 'saves back to back';
  console.log(`saves benchmark: ${clients} clients (${pacing}) in ${loaders} loader processes, ${seconds} s per round after ${warmupSeconds} s warm-up, ${os.cpus().length} CPUs`);
  const results = [];
  try {
    for (const workers of workerCounts) {
      const r = await round(workers);
      results.push(r);
      console.log(`N=${r.workers}: ${r.perSecond.toFixed(1)} saves/s, p50 ${r.p50} ms, p95 ${r.p95} ms, ${r.saves} saves, ${r.failures} failed (load before: ${r.load})`);
    }
    if (results.length > 1) {
      const ratio = results[results.length - 1].perSecond / results[0].perSecond;
      console.log(`N=${results[results.length - 1].workers} / N=${results[0].workers}: ${ratio.toFixed(2)}x`);
    }
  } finally {
    backend.remove();
  }
})().catch(error => {
  console.error(`saves benchmark: ${error.message}`);
  process.exit(1);
});
