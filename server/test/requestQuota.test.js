// Game requests: a recipient's inbox holds at most 200, at most 20 of them from one sender,
// also when friends send at the same moment through several processes; a request that is
// not stored is answered as refused, with the reason, never as sent.
// A player's record keeps their newest invitations and shares.
const test = require('node:test');
const assert = require('node:assert');
const { SocialService, maxRequestsPerRecipient, maxRequestsPerSender } = require('../social/socialService');
const { socialRoutes } = require('../social/routes');
const { database, FakeClock, player, processes, call } = require('./support');

async function friendsOf(social, recipient, count) {
  const friends = await Promise.all(Array.from({ length: count }, () => player(social)));
  await Promise.all(friends.map(f => social.befriend(f.id, recipient.id)));
  return friends;
}

test("requests sent at the same moment never fill an inbox past its bounds", async t => {
  const pools = [database(), database(), database(), database()];
  t.after(() => Promise.all(pools.map(db => db.end())));
  const services = pools.map(db => new SocialService(db, new FakeClock().now));
  const recipient = await player(services[0]);
  const friends = await friendsOf(services[0], recipient, 12);
  // 12 friends send 25 requests each, through four processes: each keeps 20 places at most,
  // and 200 in all.
  const outcomes = await Promise.all(Array.from({ length: 300 }, (_, i) =>
    services[i % 4].sendRequest(friends[i % 12].id, 'gift_energy', '', [recipient.id])));
  assert.strictEqual(outcomes.flatMap(o => o.made).length, maxRequestsPerRecipient);
  const inbox = await services[0].requestsTo(recipient.id);
  assert.strictEqual(inbox.length, maxRequestsPerRecipient);
  for (const f of friends) assert.ok(inbox.filter(r => r.from.id === f.id).length <= maxRequestsPerSender, f.id);
  assert.strictEqual(outcomes.flatMap(o => o.refused).length, 100, 'every request not stored is refused');
});

test('one friend cannot fill the inbox for the others, and a request not stored is refused', async t => {
  const { services, url } = await processes(t, 2, '/social', db => {
    const social = new SocialService(db, new FakeClock().now);
    return { service: social, router: socialRoutes(social, { media: { problem: async () => null } }) };
  });
  const social = services[0];
  const send = (who, to) => call(`${url()}/me/apprequests`, { method: 'POST', token: who.token, body: { message: 'gift_energy', to } });
  const recipient = await player(social);
  const [flooder, other] = await friendsOf(social, recipient, 2);
  const stranger = await player(social);
  const answers = [];
  for (let i = 0; i < maxRequestsPerRecipient; i++) answers.push(await send(flooder, [recipient.id]));
  assert.strictEqual(answers.filter(a => a.status === 200).length, maxRequestsPerSender);
  const refused = answers[maxRequestsPerSender];
  assert.strictEqual(refused.status, 409);
  assert.deepStrictEqual(refused.json.request, []);
  assert.deepStrictEqual(refused.json.refused, [{ to: recipient.id, reason: 'sender_full' }]);
  assert.match(refused.json.error.message, /^not sent to 1 of 1: the inbox holds 20 requests from you already/);
  // Another friend's gift still gets in.
  const gift = await send(other, [recipient.id]);
  assert.strictEqual(gift.status, 200, gift.text);
  assert.strictEqual(gift.json.request.length, 1);
  const inbox = await social.requestsTo(recipient.id);
  assert.deepStrictEqual(inbox.map(r => r.from.id).filter(id => id === other.id), [other.id]);

  // Sent to two, stored for one: refused, with what was stored.
  const both = await send(other, [recipient.id, stranger.id]);
  assert.strictEqual(both.status, 409);
  assert.deepStrictEqual(both.json.to, [recipient.id]);
  assert.strictEqual(both.json.request.length, 1);
  assert.deepStrictEqual(both.json.refused, [{ to: stranger.id, reason: 'not_friend' }]);
  assert.strictEqual(both.json.error.message, `not sent to 1 of 2: only friends receive requests (${stranger.id})`);
  assert.strictEqual(both.json.error.code, 'not_friend');
  // Refused for two recipients for two reasons: the answer names each, not only the first.
  const another = await player(social);
  const three = await send(flooder, [another.id, recipient.id, stranger.id]);
  assert.strictEqual(three.status, 409);
  assert.deepStrictEqual(three.json.to, []);
  assert.strictEqual(three.json.error.message,
    `not sent to 3 of 3: only friends receive requests (${another.id}, ${stranger.id}); `
    + `the inbox holds 20 requests from you already, as many as it takes from one friend (${recipient.id})`);
  assert.strictEqual(three.json.error.code, 'mixed', 'no one reason stands for all');
  // A recipient id of the wrong shape stores nothing.
  const bad = await send(other, [recipient.id, '../x']);
  assert.strictEqual(bad.status, 400);
  assert.strictEqual((await social.requestsTo(recipient.id)).filter(r => r.from.id === other.id).length, 2);
});

test('a full inbox refuses every sender, with its own reason', async t => {
  const pool = database();
  t.after(() => pool.end());
  const social = new SocialService(pool, new FakeClock().now);
  const recipient = await player(social);
  const friends = await friendsOf(social, recipient, maxRequestsPerRecipient / maxRequestsPerSender + 1);
  for (const f of friends.slice(0, -1)) {
    for (let i = 0; i < maxRequestsPerSender; i++) await social.sendRequest(f.id, 'gift_energy', '', [recipient.id]);
  }
  const last = await social.sendRequest(friends.at(-1).id, 'gift_energy', '', [recipient.id]);
  assert.deepStrictEqual(last, { made: [], sent: [], refused: [{ to: recipient.id, reason: 'inbox_full' }] });
});

test("a player's record keeps their newest invitations and shares, and a share names who was tagged", async t => {
  const pool = database();
  t.after(() => pool.end());
  const social = new SocialService(pool, new FakeClock().now);
  const a = await player(social);
  const [friend] = await friendsOf(social, a, 1);
  const stranger = await player(social);
  // 120 invitations at once, 105 shares: the newest 100 of each stay.
  await Promise.all(Array.from({ length: 120 }, () => social.recordInvitation(a.id)));
  for (let i = 0; i < 105; i++) {
    assert.deepStrictEqual(await social.recordShare(a.id, 'photo', [friend.id, stranger.id]), [friend.id]);
  }
  for (const table of ['invitations', 'shares']) {
    const [row] = await social.query(`SELECT count(*) AS n FROM social.${table} WHERE sender = $1`, [a.id]);
    assert.strictEqual(Number(row.n), 100, table);
  }
});
