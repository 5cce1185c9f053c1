// Failed logins slow down per identity and per address: a few free tries, then locks that
// double with every try, answered 429 with Retry-After and without checking the secret;
// other identities and other addresses log in as before, right logins at the same moment
// never refuse each other, and an attack from other addresses never locks out an owner who
// logs in from where they logged in before. A random loopback address per test keeps runs
// apart; the clock is the test's, but for the tests of logins at the same moment, which need
// the real one. "Processes" are services of their own on the one database, each with its
// own pool and server, as the backend's processes are.
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const { SocialService, maxTokensPerIdentity } = require('../social/socialService');
const { socialRoutes } = require('../social/routes');
const { FakeClock, processes, call } = require('./support');

function address() {
  return `127.${crypto.randomInt(1, 255)}.${crypto.randomInt(0, 256)}.${crypto.randomInt(1, 255)}`;
}

async function service(t, throttle = {}, { realClock = false, processes: count = 1 } = {}) {
  const clock = new FakeClock(Date.now());
  const { services, url } = await processes(t, count, '/social', db => {
    const social = new SocialService(db, realClock ? () => Date.now() : clock.now, { throttle: { turnAwayDelayMs: 10, ...throttle } });
    return { service: social, router: socialRoutes(social) };
  });
  const first = services[0];
  const identity = async () => {
    const id = '5' + crypto.randomInt(1e9, 1e10 - 1);
    await first.addIdentity({ id });
    const secret = crypto.randomBytes(24).toString('base64url');
    await first.setSecret(id, secret);
    return { id, secret };
  };
  // Each login goes to the next process in turn.
  const login = (id, secret, from, headers) => call(`${url()}/login`, { method: 'POST', body: { id, secret }, from, headers });
  return { clock, identity, login, social: first };
}

test('an identity is locked after three wrong secrets, longer with every try, and others are not', async t => {
  const s = await service(t);
  const [a, b] = [await s.identity(), await s.identity()];
  const from = address();
  for (let i = 0; i < 3; i++) assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401, `free try ${i + 1}`);
  // The fourth is still checked; it locks the identity for a second.
  assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401);
  const locked = await s.login(a.id, a.secret, from);
  assert.strictEqual(locked.status, 429, 'even the right secret waits');
  assert.strictEqual(locked.headers['retry-after'], '1');
  assert.match(locked.json.error.message, /too many failed logins; try again in 1 s/);
  assert.strictEqual((await s.login(b.id, b.secret, from)).status, 200, 'another identity from the same address');
  // Each further try doubles the lock: 2 s, 4 s, 8 s.
  for (const seconds of [2, 4, 8]) {
    s.clock.advance(60 * 1000);
    assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401);
    assert.strictEqual((await s.login(a.id, 'wrong', from)).headers['retry-after'], String(seconds));
  }
  s.clock.advance(8 * 1000);
  assert.strictEqual((await s.login(a.id, a.secret, from)).status, 200, 'the right secret once the lock ends');
  assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401, 'and a success starts the count again');
  assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401);
});

test('an address that tries many identities is locked; other addresses are not', async t => {
  const s = await service(t, { addressFreeTries: 5 });
  const [attacker, player] = [address(), address()];
  const victims = [];
  for (let i = 0; i < 6; i++) victims.push(await s.identity());
  for (const v of victims.slice(0, 5)) assert.strictEqual((await s.login(v.id, 'wrong', attacker)).status, 401);
  assert.strictEqual((await s.login(victims[5].id, 'wrong', attacker)).status, 401, 'the sixth try locks the address');
  const turned = await s.login(victims[5].id, victims[5].secret, attacker);
  assert.strictEqual(turned.status, 429);
  assert.strictEqual(turned.headers['retry-after'], '1');
  // Whatever forwarding headers say, the address is the connection's.
  for (const headers of [{ 'X-Forwarded-For': player }, { 'X-Real-IP': player }, { Forwarded: `for=${player}` }]) {
    assert.strictEqual((await s.login(victims[5].id, victims[5].secret, attacker, headers)).status, 429, JSON.stringify(headers));
  }
  assert.strictEqual((await s.login(victims[5].id, victims[5].secret, player)).status, 200, 'from elsewhere');
});

test('counts are forgotten after an hour without tries', async t => {
  const s = await service(t);
  const a = await s.identity();
  const from = address();
  for (let i = 0; i < 4; i++) await s.login(a.id, 'wrong', from);
  assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 429);
  s.clock.advance(61 * 60 * 1000);
  for (let i = 0; i < 3; i++) assert.strictEqual((await s.login(a.id, 'wrong', from)).status, 401);
  assert.strictEqual((await s.login(a.id, a.secret, from)).status, 200);
});

test('right logins at the same moment never refuse each other, on one process and on four', async t => {
  for (const processes of [1, 4]) {
    const s = await service(t, {}, { realClock: true, processes });
    const players = await Promise.all(Array.from({ length: 24 }, () => s.identity()));
    const from = address();
    const refused = answers => answers.filter(a => a.status !== 200).map(a => a.status);
    for (let round = 0; round < 2; round++) {
      const many = await Promise.all(players.map(p => s.login(p.id, p.secret, from)));
      assert.deepStrictEqual(refused(many), [], `24 players, ${processes} processes`);
    }
    const one = await Promise.all(players.map(() => s.login(players[0].id, players[0].secret, from)));
    assert.deepStrictEqual(refused(one), [], `one player 24 times, ${processes} processes`);
  }
});

test('an attack from other addresses leaves the owner logging in; the identity is slowed elsewhere', async t => {
  const processes = 4;
  const s = await service(t, {}, { processes });
  const owner = await s.identity();
  const home = address();
  assert.strictEqual((await s.login(owner.id, owner.secret, home)).status, 200);
  // 32 attackers, each from an address of its own, claiming the owner's in every header.
  const forged = { 'X-Forwarded-For': home, 'X-Real-IP': home, Forwarded: `for=${home}` };
  const attackers = Array.from({ length: 32 }, () => address());
  const answers = {};
  const attacking = Promise.all(attackers.map(async from => {
    for (let i = 0; i < 4; i++) {
      const status = (await s.login(owner.id, 'wrong-' + i, from, forged)).status;
      answers[status] = (answers[status] || 0) + 1;
    }
  }));
  const owners = [];
  for (let i = 0; i < 4; i++) owners.push((await s.login(owner.id, owner.secret, home)).status);
  await attacking;
  owners.push((await s.login(owner.id, owner.secret, home)).status);
  assert.deepStrictEqual(owners, [200, 200, 200, 200, 200], 'the owner logs in throughout');
  assert.strictEqual(answers[401] + answers[429], 128);
  // Three free tries, then each process checks at most a few at once before the lock lands.
  assert.ok(answers[401] <= 3 + 4 * processes, `${answers[401]} wrong secrets were checked`);
  const elsewhere = await s.login(owner.id, owner.secret, address());
  assert.strictEqual(elsewhere.status, 429, 'an address that never logged the identity in waits');
  assert.ok(Number(elsewhere.headers['retry-after']) > 1);
});

test('logins of one identity from many addresses keep only its newest tokens and addresses', async t => {
  const s = await service(t, {}, { realClock: true, processes: 4 });
  const a = await s.identity();
  const home = address();
  const first = await s.login(a.id, a.secret, home);
  assert.strictEqual(first.status, 200);
  // 200 right logins at once, each from an address of its own, through four processes.
  const addresses = Array.from({ length: 200 }, () => address()).filter(from => from !== home);
  const answers = await Promise.all(addresses.map(from => s.login(a.id, a.secret, from)));
  assert.deepStrictEqual(answers.filter(x => x.status !== 200).map(x => x.status), []);
  const count = async table => Number((await s.social.query(`SELECT count(*) AS n FROM social.${table} WHERE identity = $1`, [a.id]))[0].n);
  assert.strictEqual(await count('tokens'), maxTokensPerIdentity);
  assert.strictEqual(await count('login_addresses'), s.social.throttle.limits.addressesPerIdentity);
  // The oldest went first: the first login's token and address.
  assert.strictEqual(await s.social.userOfToken(first.json.access_token), null, 'the first token');
  const known = await s.social.query('SELECT address FROM social.login_addresses WHERE identity = $1', [a.id]);
  assert.ok(!known.some(r => r.address === home), 'the first address');
  // The newest stays, and its token works.
  const last = address();
  const newest = await s.login(a.id, a.secret, last);
  assert.strictEqual(await s.social.userOfToken(newest.json.access_token), a.id);
  assert.ok((await s.social.query('SELECT 1 FROM social.login_addresses WHERE identity = $1 AND address = $2', [a.id, last])).length === 1);
  assert.strictEqual(await count('tokens'), maxTokensPerIdentity);
  assert.strictEqual(await count('login_addresses'), s.social.throttle.limits.addressesPerIdentity);
});
