#!/usr/bin/env node
// Login benchmark of the local social network under a wrong-secret attack: A attackers
// (default 32) post wrong secrets for one identity as fast as they are answered while one
// player logs in with the right secret every 200 ms. Prints the wrong tries the server
// checked per second (answered 401), those it turned away (429) and the real login's
// latency (median and p95), first without and then with the attack. It starts its own
// backend (scripts/backend with test hooks, in a private folder under the system's
// temporary folder) unless --dir names the folder of a running one. The attackers run in a
// process of their own, so that they do not hold up the measured login, and from another
// loopback address (127.0.0.2), as an attacker comes from another machine.
//   node server/bench/logins.js [--attackers 32] [--seconds 10] [--dir KITCHEN_BACKEND_DIR]
const { execFileSync, fork } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const attackers = Math.min(256, Math.max(1, Number(option('attackers', 32))));
const seconds = Math.min(120, Math.max(1, Number(option('seconds', 10))));
const given = option('dir', '');
const isAttacker = process.argv.includes('--attacker');
const state = given || isAttacker ? given : fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bench-'));
const env = { ...process.env, KITCHEN_BACKEND_DIR: state, KITCHEN_TEST_HOOKS: '1', XDG_CONFIG_HOME: path.join(state, 'config') };

function backend(...args) {
  execFileSync('bash', [path.join(root, 'scripts', 'backend'), ...args], { env, stdio: ['ignore', 'ignore', 'inherit'] });
}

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

async function identity(config, agent, id) {
  const secret = crypto.randomBytes(32).toString('base64url');
  const status = await post(agent, `${config.webService}/api/test/identities`, { 'X-Parse-Master-Key': config.masterKey },
    { id, secret });
  if (status !== 201) throw new Error(`the test identity ${id} was refused (${status})`);
  return secret;
}

// Runs for `seconds`: the real player's login latencies, and the attackers' answers by status.
async function phase(config, victim, player, secret, withAttack) {
  const end = Date.now() + seconds * 1000;
  let answers = {};
  const attack = withAttack
    ? new Promise(resolve => {
      const child = fork(__filename, ['--attacker', config.social, victim, String(seconds)]);
      child.on('message', message => (answers = message));
      child.on('exit', resolve);
    })
    : Promise.resolve();
  const latencies = [];
  const playing = (async () => {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    while (Date.now() < end) {
      const start = process.hrtime.bigint();
      const status = await post(agent, `${config.social}/login`, {}, { id: player, secret });
      if (status === 200) latencies.push(Number(process.hrtime.bigint() - start) / 1e6);
      await new Promise(resolve => setTimeout(resolve, 200));
    }
    agent.destroy();
  })();
  await Promise.all([playing, attack]);
  latencies.sort((a, b) => a - b);
  return { answers, latencies };
}

// The attack: wrong secrets for the victim as fast as they are answered; the answers by
// status go to the parent.
async function attackFor(social, victim, forSeconds) {
  const end = Date.now() + forSeconds * 1000;
  const answers = {};
  await Promise.all(Array.from({ length: attackers }, async () => {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    while (Date.now() < end) {
      const status = await post(agent, `${social}/login`, {}, { id: victim, secret: 'wrong-' + crypto.randomBytes(8).toString('hex') },
        '127.0.0.2');
      answers[status] = (answers[status] || 0) + 1;
    }
    agent.destroy();
  }));
  process.send(answers);
}

async function main() {
  if (!given) backend('start');
  try {
    const config = JSON.parse(fs.readFileSync(path.join(state, 'backend.json'), 'utf8'));
    const agent = new http.Agent({ keepAlive: true });
    const stamp = String(Date.now()).slice(-8);
    const victim = `71${stamp}01`;
    const player = `71${stamp}02`;
    await identity(config, agent, victim);
    const secret = await identity(config, agent, player);
    for (const withAttack of [false, true]) {
      const { answers, latencies } = await phase(config, victim, player, secret, withAttack);
      const perSecond = status => ((answers[status] || 0) / seconds).toFixed(1);
      const line = withAttack
        ? `${attackers} attackers: ${perSecond(401)} wrong secrets checked/s, ${perSecond(429)} turned away/s; `
        : 'no attack: ';
      console.log(`${line}the real login: ${latencies.length} logins, median ${percentile(latencies, 50).toFixed(0)} ms, `
        + `p95 ${percentile(latencies, 95).toFixed(0)} ms`);
    }
    agent.destroy();
  } finally {
    if (!given) {
      backend('stop');
      fs.rmSync(state, { recursive: true, force: true });
    }
  }
}

(isAttacker ? attackFor(process.argv[3], process.argv[4], Number(process.argv[5])) : main()).catch(error => {
  console.error(error);
  process.exitCode = 1;
});
