// Shared photos, with two players: each keeps their newest photos within a count and bytes
// (an older one goes when a new one needs room, so a share never fails for want of room),
// one player's photos never cost another's, and a player deletes their own photos only.
const test = require('node:test');
const assert = require('node:assert');
const { SocialService } = require('../social/socialService');
const { socialRoutes, picturePng } = require('../social/routes');
const { FakeClock, player, processes, call } = require('./support');

const MiB = 1024 * 1024;

// With several processes, each call goes to the next in turn. The pictures here are whole,
// and their check (mediaCheck.test.js) takes them: it is left out, and so is the bound of
// uploads in flight at once (uploadBodies.test.js), which shares at the same moment meet.
async function service(t, photos, count = 1) {
  const media = { problem: async () => null };
  const claims = { claim: async () => ({ release: () => {} }) };
  const { services, url } = await processes(t, count, '/social', db => {
    const social = new SocialService(db, new FakeClock().now, { photos });
    return { service: social, router: socialRoutes(social, { media, bodies: { claims } }) };
  });
  const share = async (who, png = picturePng('#336699', 64)) =>
    call(`${url()}/me/photos?caption=hi`, { method: 'POST', token: who.token, type: 'image/png', body: png });
  const mine = async who => (await call(`${url()}/me/photos`, { token: who.token })).json.data.map(p => p.id);
  return { url, social: services[0], share, mine };
}

// A PNG of about `bytes` bytes: a picture with a text chunk of filler before its end.
function pngOf(bytes) {
  const png = picturePng('#aa3355', 16);
  const filler = Buffer.alloc(Math.max(0, bytes - png.length - 12), 0x41);
  const chunk = Buffer.concat([Buffer.alloc(4), Buffer.from('tEXt'), filler, Buffer.alloc(4)]);
  chunk.writeUInt32BE(filler.length, 0);
  return Buffer.concat([png.subarray(0, png.length - 12), chunk, png.subarray(png.length - 12)]);
}

test("each player keeps their newest photos within a count; nobody else's go", async t => {
  const s = await service(t, { perPlayer: 3, playerBytes: 64 * MiB });
  const [a, b] = [await player(s.social), await player(s.social)];
  const bPhoto = (await s.share(b)).json.id;
  const made = [];
  for (let i = 0; i < 5; i++) {
    const answer = await s.share(a);
    assert.strictEqual(answer.status, 201, 'a share never fails for want of room');
    made.push(answer.json.id);
  }
  assert.deepStrictEqual(await s.mine(a), made.slice(2).reverse());
  assert.deepStrictEqual(await s.mine(b), [bPhoto]);
});

test('the bytes a player keeps are bounded too, and the newest photo always stays', async t => {
  const s = await service(t, { perPlayer: 50, playerBytes: 4 * MiB });
  const [a, b] = [await player(s.social), await player(s.social)];
  const first = (await s.share(a, pngOf(1.5 * MiB))).json.id;
  const second = (await s.share(a, pngOf(1.5 * MiB))).json.id;
  const third = await s.share(a, pngOf(1.5 * MiB));
  assert.strictEqual(third.status, 201);
  assert.deepStrictEqual(third.json.replaced, [first]);
  assert.deepStrictEqual(await s.mine(a), [third.json.id, second]);
  const big = await s.share(b, pngOf(3.9 * MiB));
  assert.strictEqual(big.status, 201);
  assert.deepStrictEqual(await s.mine(b), [big.json.id]);
});

test('a player deletes their own photos only', async t => {
  const s = await service(t, { perPlayer: 5, playerBytes: 64 * MiB });
  const [a, b] = [await player(s.social), await player(s.social)];
  const photo = (await s.share(a)).json.id;
  const del = (who, id) => call(`${s.url()}/photos/${id}`, { method: 'DELETE', token: who.token });
  assert.strictEqual((await del(b, photo)).status, 404);
  assert.deepStrictEqual(await s.mine(a), [photo]);
  assert.strictEqual((await del(a, photo)).status, 200);
  assert.deepStrictEqual(await s.mine(a), []);
  assert.strictEqual((await call(`${s.url()}/photos/${photo}`, { token: a.token })).status, 404);
});

test('shares at the same moment through four processes keep the count and never deadlock', async t => {
  const s = await service(t, { perPlayer: 5, playerBytes: 64 * MiB }, 4);
  for (const parallel of [2, 16, 64]) {
    const a = await player(s.social);
    const made = [];
    // Two rounds: the second meets a full quota.
    for (let round = 0; round < 2; round++) {
      const answers = await Promise.all(Array.from({ length: parallel }, () => s.share(a)));
      assert.deepStrictEqual(answers.filter(x => x.status !== 201).map(x => x.text), [], `${parallel} at once`);
      made.push(...answers.map(x => Number(x.json.id)));
      const newest = made.sort((x, y) => y - x).slice(0, 5);
      assert.deepStrictEqual((await s.mine(a)).map(Number), newest, `${parallel} at once, round ${round + 1}`);
    }
  }
  const burst = await service(t, { perPlayer: 50, playerBytes: 64 * MiB }, 4);
  const b = await player(burst.social);
  const answers = await Promise.all(Array.from({ length: 100 }, () => burst.share(b)));
  assert.deepStrictEqual(answers.filter(x => x.status !== 201).map(x => x.text), []);
  assert.strictEqual((await burst.mine(b)).length, 50, 'a burst of 100 keeps 50');
});

// A body that is no picture of its type is refused in plain words ("an image/png picture",
// not "a image/png picture"); the check's own refusal follows the same words.
test('a body that is no picture of its type says so in plain words', async t => {
  const refusing = { problem: async () => ({ refused: 'its pixels do not decode' }) };
  const claims = { claim: async () => ({ release: () => {} }) };
  const { services, url } = await processes(t, 1, '/social', db => {
    const social = new SocialService(db, new FakeClock().now);
    return { service: social, router: socialRoutes(social, { media: refusing, bodies: { claims } }) };
  });
  const a = await player(services[0]);
  const cases = [
    ['no picture', 'image/png', Buffer.from('not a picture'), /^the body is not an image\/png picture$/],
    ['no JPEG', 'image/jpeg', Buffer.from('not a picture'), /^the body is not an image\/jpeg picture$/],
    ['refused by its check', 'image/png', picturePng('#336699', 8), /^the body is not an image\/png picture: its pixels do not decode$/],
  ];
  for (const [what, type, body, message] of cases) {
    const answer = await call(`${url()}/me/photos`, { method: 'POST', token: a.token, type, body });
    assert.strictEqual(answer.status, 400, what);
    assert.match(answer.json.error.message, message, what);
  }
});
