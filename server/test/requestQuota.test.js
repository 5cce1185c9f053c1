// Game requests: a recipient's inbox holds at most 200, also when friends send at the same
// moment through several processes.
const test = require('node:test');
const assert = require('node:assert');
const { SocialService } = require('../social/socialService');
const { database, FakeClock, player } = require('./support');

test("requests sent at the same moment never fill an inbox past its bound", async t => {
  const pools = [database(), database(), database(), database()];
  t.after(() => Promise.all(pools.map(db => db.end())));
  const services = pools.map(db => new SocialService(db, new FakeClock().now));
  const recipient = await player(services[0]);
  const friends = await Promise.all(Array.from({ length: 10 }, () => player(services[0])));
  await Promise.all(friends.map(f => services[0].befriend(f.id, recipient.id)));
  // 10 friends send 25 requests each, through four processes.
  const made = await Promise.all(Array.from({ length: 250 }, (_, i) =>
    services[i % 4].sendRequest(friends[i % 10].id, 'gift_energy', '', [recipient.id])));
  assert.strictEqual(made.flat().length, 200);
  assert.strictEqual((await services[0].requestsTo(recipient.id)).length, 200);
});
