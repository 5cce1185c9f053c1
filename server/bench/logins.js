#!/usr/bin/env node
// Login benchmark of the local social network, for each process count asked for:
//  - parallel right logins: P players (default 24) log in at once from one address, R rounds
//    (default 5), and again P logins of one player at once; how many were refused;
//  - an attack: A attackers (default 32), each from an address of its own, post wrong secrets
//    for one identity as fast as they are answered while its owner logs in with the right
//    secret every 200 ms from the address they logged in from before. Prints the wrong tries
//    the server checked per second (answered 401), those it turned away (429), and the
//    owner's logins: how many went through and were refused, and their latency (median, p95).
// It starts its own backend (scripts/backend with test hooks, in a private folder under the
// system's temporary folder) unless --dir names the folder of a running one (then
// --workers is whatever that one runs). The attackers run in a process of their own, so
// that they do not hold up the measured logins.
//   node server/bench/logins.js [--workers 1,4] [--parallel 24] [--rounds 5] [--attackers 32]
//                               [--seconds 10] [--dir KITCHEN_BACKEND_DIR]
const { fork } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { benchBackend } = require('./benchBackend');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const attackers = Math.min(200, Math.max(1, Number(option('attackers', 32))));
const parallel = Math.min(200, Math.max(1, Number(option('parallel', 24))));
const rounds = Math.min(100, Math.max(1, Number(option('rounds', 5))));
const seconds = Math.min(120, Math.max(1, Number(option('seconds', 10))));
const workerCounts = option('workers', '1,4').split(',').map(Number).filter(n => n >= 1 && n <= 8);
const given = option('dir', '');
const isAttacker = process.argv.includes('--attacker');
const backend = given || isAttacker ? null : benchBackend();
const state = backend ? backend.state : given;

function post(agent, url, headers, body, localAddress) {
  return new Promise(resolve => {
    const data = Buffer.from(JSON.stringify(body));
    const req = http.request(url, {
      method: 'POST', agent, localAddress, headers: { ...headers, 'Content-Type': 'application/json', 'Content-Length': data.length },
    }, res => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.setTimeout(30000, () => req.destroy(new Error('timeout')));
    req.on('error', () => resolve(0));
    req.end(data);
  });
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
}

let made = 0;
async function identity(config) {
  const id = `71${String(Date.now()).slice(-8)}${String(made++).padStart(4, '0')}`;
  const secret = crypto.randomBytes(32).toString('base64url');
  const status = await post(undefined, `${config.webService}/api/test/identities`, { 'X-Parse-Master-Key': config.masterKey },
    { id, secret });
  if (status !== 201) throw new Error(`the test identity ${id} was refused (${status})`);
  return { id, secret };
}

const login = (config, who, from) => post(undefined, `${config.social}/login`, {}, { id: who.id, secret: who.secret }, from);

// Right logins at once from one address: how many of all were refused.
async function parallelLogins(config, players) {
  let refused = 0;
  for (let r = 0; r < rounds; r++) {
    const statuses = await Promise.all(players.map(p => login(config, p, '127.0.0.1')));
    refused += statuses.filter(s => s !== 200).length;
  }
  return refused;
}

// The attack: wrong secrets for the owner from the attackers' own addresses while the owner
// logs in every 200 ms.
async function attack(config, owner) {
  const end = Date.now() + seconds * 1000;
  let answers = {};
  const attacking = new Promise(resolve => {
    const child = fork(__filename, ['--attacker', config.social, owner.id, String(seconds)]);
    child.on('message', message => (answers = message));
    child.on('exit', resolve);
  });
  const latencies = [];
  let refused = 0;
  while (Date.now() < end) {
    const start = process.hrtime.bigint();
    const status = await login(config, owner, '127.0.0.1');
    if (status === 200) latencies.push(Number(process.hrtime.bigint() - start) / 1e6);
    else refused++;
    await new Promise(resolve => setTimeout(resolve, 200));
  }
  await attacking;
  latencies.sort((a, b) => a - b);
  return { answers, latencies, refused };
}

async function attackFor(social, victim, forSeconds) {
  const end = Date.now() + forSeconds * 1000;
  const answers = {};
  await Promise.all(Array.from({ length: attackers }, async (_, i) => {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    const from = `127.0.${1 + Math.floor(i / 250)}.${2 + (i % 250)}`;
    while (Date.now() < end) {
      const status = await post(agent, `${social}/login`, {}, { id: victim, secret: 'wrong-' + crypto.randomBytes(8).toString('hex') }, from);
      answers[status] = (answers[status] || 0) + 1;
    }
    agent.destroy();
  }));
  process.send(answers);
}

async function measure(label) {
  const config = JSON.parse(fs.readFileSync(path.join(state, 'backend.json'), 'utf8'));
  const players = [];
  for (let i = 0; i < parallel; i++) players.push(await identity(config));
  const refusedMany = await parallelLogins(config, players);
  const one = players[0];
  const refusedOne = await parallelLogins(config, players.map(() => one));
  console.log(`${label}: ${parallel} players at once from one address: ${refusedMany} of ${parallel * rounds} refused; `
    + `one player ${parallel} times at once: ${refusedOne} of ${parallel * rounds} refused`);
  const owner = await identity(config);
  if ((await login(config, owner, '127.0.0.1')) !== 200) throw new Error('the owner could not log in before the attack');
  const { answers, latencies, refused } = await attack(config, owner);
  const perSecond = status => ((answers[status] || 0) / seconds).toFixed(1);
  console.log(`${label}: ${attackers} attackers: ${perSecond(401)} wrong secrets checked/s, ${perSecond(429)} turned away/s; `
    + `the owner: ${latencies.length} logins through, ${refused} refused, median ${percentile(latencies, 50).toFixed(0)} ms, `
    + `p95 ${percentile(latencies, 95).toFixed(0)} ms`);
}

async function main() {
  try {
    if (given) return await measure('given backend');
    for (const workers of workerCounts) {
      backend.start(workers);
      try {
        await measure(`N=${workers}`);
      } finally {
        backend.stop();
      }
    }
  } finally {
    if (backend) backend.remove();
  }
}

(isAttacker ? attackFor(process.argv[3], process.argv[4], Number(process.argv[5])) : main()).catch(error => {
  console.error(error);
  process.exitCode = 1;
});
