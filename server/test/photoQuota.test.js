// Shared photos, with two players: each keeps their newest photos within a count and bytes
// (an older one goes when a new one needs room, so a share never fails for want of room),
// one player's photos never cost another's, and a player deletes their own photos only.
const test = require('node:test');
const assert = require('node:assert');
const { SocialService } = require('../social/socialService');
const { socialRoutes, picturePng } = require('../social/routes');
const { database, FakeClock, player, serve, call } = require('./support');

const MiB = 1024 * 1024;

async function service(t, photos) {
  const db = database();
  const social = new SocialService(db, new FakeClock().now, { photos });
  const server = await serve('/social', socialRoutes(social));
  t.after(async () => {
    await server.close();
    await db.end();
  });
  const share = async (who, png = picturePng('#336699', 64)) =>
    call(`${server.url}/me/photos?caption=hi`, { method: 'POST', token: who.token, type: 'image/png', body: png });
  const mine = async who => (await call(`${server.url}/me/photos`, { token: who.token })).json.data.map(p => p.id);
  return { url: server.url, social, share, mine };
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
  const del = (who, id) => call(`${s.url}/photos/${id}`, { method: 'DELETE', token: who.token });
  assert.strictEqual((await del(b, photo)).status, 404);
  assert.deepStrictEqual(await s.mine(a), [photo]);
  assert.strictEqual((await del(a, photo)).status, 200);
  assert.deepStrictEqual(await s.mine(a), []);
  assert.strictEqual((await call(`${s.url}/photos/${photo}`, { token: a.token })).status, 404);
});
