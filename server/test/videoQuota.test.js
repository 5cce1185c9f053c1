// The video service's limits, with two players and more: each player's count and bytes,
// the service's own bounds (which drop the heaviest player's oldest video rather than refuse
// a player within their quota), unfinished uploads that expire or make room, and players
// deleting their own videos. The routes run in-process on the test backend's database, on a
// table of their own, with a clock the test moves.
const test = require('node:test');
const assert = require('node:assert');
const { videoService, player, call, webm } = require('./support');

const KiB = 1024;

// The miniature files here are built right but hold no pictures: the decoder's check
// (mediaCheck.test.js) takes them all.
function service(t, limits) {
  const full = { perPlayer: 10, playerBytes: 1024 * KiB, videos: 100, bytes: 1024 * KiB, pendingPerPlayer: 3, pendingSeconds: 600, ...limits };
  return videoService(t, full, { problem: async () => null });
}

// A video of about `bytes` bytes: frames after the key frame.
function videoOf(bytes) {
  return webm({ frames: Math.max(1, Math.round((bytes - 200) / 22)) });
}

test('one player at their own count or bytes is refused; another player is not', async t => {
  const s = await service(t, { perPlayer: 2, playerBytes: 3 * KiB });
  const [a, b] = [await player(s.social), await player(s.social)];
  assert.strictEqual((await s.upload(a)).status, 200);
  assert.strictEqual((await s.upload(a)).status, 200);
  const third = await s.upload(a);
  assert.strictEqual(third.status, 429);
  assert.match(third.json.error.message, /2 videos, as many as a player may keep; delete one/);
  assert.strictEqual((await s.upload(b)).status, 200, 'the second player is not shut out');
  const heavy = await s.upload(b, videoOf(4 * KiB));
  assert.strictEqual(heavy.status, 413);
  assert.match(heavy.json.error.message, /would take more than 3 KB, as much as a player may keep/);
  assert.strictEqual((await s.upload(b, videoOf(2 * KiB))).status, 200, 'within their bytes');
});

test("the service's bounds drop the heaviest player's oldest video, never refuse a player within quota", async t => {
  const s = await service(t, { perPlayer: 5, videos: 4, bytes: 1024 * KiB });
  const [a, b, c] = [await player(s.social), await player(s.social), await player(s.social)];
  const aIds = [];
  for (let i = 0; i < 3; i++) aIds.push((await s.upload(a, videoOf(1 * KiB))).id);
  const bFirst = await s.upload(b);
  assert.strictEqual(bFirst.status, 200);
  // Full: four videos. Each new one of a player within quota goes in; A holds the most.
  const cFirst = await s.upload(c);
  assert.strictEqual(cFirst.status, 200);
  let ids = await s.listed(c);
  assert.strictEqual(ids.length, 4);
  assert.ok(!ids.includes(aIds[0]), "A's oldest made room");
  assert.ok(ids.includes(bFirst.id) && ids.includes(cFirst.id));
  const bSecond = await s.upload(b);
  assert.strictEqual(bSecond.status, 200);
  ids = await s.listed(c);
  assert.ok(!ids.includes(aIds[1]), "then A's next oldest");
  assert.strictEqual(ids.length, 4);
  // A flooding player makes room from their own videos once they hold the most.
  for (let i = 0; i < 4; i++) assert.strictEqual((await s.upload(c, videoOf(1 * KiB))).status, 200);
  ids = await s.listed(b);
  assert.strictEqual(ids.length, 4);
  assert.ok(ids.includes(bFirst.id) && ids.includes(bSecond.id), 'B keeps both videos');
  assert.ok(!ids.includes(cFirst.id) && !ids.includes(aIds[2]));

  const bytes = await service(t, { perPlayer: 10, videos: 100, bytes: 5 * KiB });
  const [d, e] = [await player(bytes.social), await player(bytes.social)];
  const dIds = [];
  for (let i = 0; i < 2; i++) dIds.push((await bytes.upload(d, videoOf(2 * KiB))).id);
  assert.strictEqual((await bytes.upload(e, videoOf(2 * KiB))).status, 200, 'over the bytes: D makes room');
  assert.ok(!(await bytes.listed(e)).includes(dIds[0]));
});

test('unfinished uploads expire, and a fourth makes room by dropping the oldest', async t => {
  const s = await service(t, { pendingPerPlayer: 3, pendingSeconds: 600 });
  const [a, b] = [await player(s.social), await player(s.social)];
  const create = async who => (await call(`${s.url}/uploads`, { method: 'POST', token: who.token, body: {} })).json.id;
  const put = (who, id) => call(`${s.url}/uploads/${id}`, { method: 'PUT', token: who.token, type: 'video/webm', body: webm() });
  const pending = [await create(a), await create(a), await create(a)];
  const fourth = await create(a);
  assert.ok(fourth, 'five unfinished uploads used to lock a player out');
  assert.strictEqual((await put(a, pending[0])).status, 404, 'the oldest made room');
  assert.strictEqual((await put(a, pending[1])).status, 200);
  const late = await create(b);
  s.clock.advance(601 * 1000);
  const late2 = await put(b, late);
  assert.strictEqual(late2.status, 404);
  assert.match(late2.json.error.message, /not finished in time/);
  assert.strictEqual((await s.upload(b)).status, 200);
});

test('a player deletes their own videos, finished or not, and nobody else\'s', async t => {
  const s = await service(t, { perPlayer: 1 });
  const [a, b] = [await player(s.social), await player(s.social)];
  const video = await s.upload(a);
  assert.strictEqual((await s.upload(a)).status, 429);
  const del = (who, id) => call(`${s.url}/uploads/${id}`, { method: 'DELETE', token: who.token });
  assert.strictEqual((await del(b, video.id)).status, 403);
  assert.strictEqual((await del(a, video.id)).status, 200);
  assert.strictEqual((await del(a, video.id)).status, 404);
  assert.ok(!(await s.listed(b)).includes(video.id));
  assert.strictEqual((await s.upload(a)).status, 200, 'room again');
  assert.strictEqual((await call(`${s.url}/uploads/1x`, { method: 'DELETE', token: a.token })).status, 400);
  assert.strictEqual((await call(`${s.url}/uploads/1`, { method: 'DELETE' })).status, 401);
});

test('an upload that is no playable WebM video is refused before it is listed', async t => {
  const s = await service(t, {});
  const a = await player(s.social);
  const fake = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), Buffer.alloc(20), Buffer.from('webm'), Buffer.alloc(84, 1)]);
  const refused = await s.upload(a, fake);
  assert.strictEqual(refused.status, 400);
  assert.match(refused.json.error.message, /not a WebM video the game can play/);
  assert.deepStrictEqual(await s.listed(a), []);
});
