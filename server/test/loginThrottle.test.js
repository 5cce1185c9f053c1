// Failed logins slow down per identity and per address: a few free tries, then locks that
// double with every try, answered 429 with Retry-After and without checking the secret;
// other identities and other addresses log in as before. A random loopback address per test
// keeps runs apart; the clock is the test's.
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const { SocialService } = require('../social/socialService');
const { socialRoutes } = require('../social/routes');
const { database, FakeClock, serve, call } = require('./support');

function address() {
  return `127.${crypto.randomInt(1, 255)}.${crypto.randomInt(0, 256)}.${crypto.randomInt(1, 255)}`;
}

async function service(t, throttle = {}) {
  const db = database();
  const clock = new FakeClock(Date.now());
  const social = new SocialService(db, clock.now, { throttle: { turnAwayDelayMs: 10, ...throttle } });
  const server = await serve('/social', socialRoutes(social));
  t.after(async () => {
    await server.close();
    await db.end();
  });
  const identity = async () => {
    const id = '5' + crypto.randomInt(1e9, 1e10 - 1);
    await social.addIdentity({ id });
    const secret = crypto.randomBytes(24).toString('base64url');
    await social.setSecret(id, secret);
    return { id, secret };
  };
  const login = (id, secret, from) => call(`${server.url}/login`, { method: 'POST', body: { id, secret }, from });
  return { clock, identity, login };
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
