// Every refusal of an upload names its cause beside its message, for the game to say it in
// the player's language: a status alone serves more than one cause (429: a full quota or too
// many uploads at once; 413: a file too large or a full quota; 503: a busy service or checks
// that cannot run). Videos and shared photos, on the test backend's database.
const test = require('node:test');
const assert = require('node:assert');
const { SocialService } = require('../social/socialService');
const { socialRoutes, picturePng } = require('../social/routes');
const { codeOfStatus } = require('../refusalCodes');
const { videoService, FakeClock, player, processes, call, webm } = require('./support');

const KiB = 1024;

test('a video upload refused says why: quota, too large, unreadable, checks unavailable, already there, expired', async t => {
  let checks = null;
  const media = { problem: async () => checks };
  const s = await videoService(t, { perPlayer: 1, playerBytes: 8 * KiB, videos: 100, bytes: 1024 * KiB, pendingPerPlayer: 3, pendingSeconds: 600 }, media);
  const a = await player(s.social);
  const cases = [];
  checks = { unavailable: 'uploads cannot be checked here' };
  cases.push(['checks unavailable', await s.upload(a), 503, 'check_unavailable']);
  checks = { refused: 'frame 3 does not decode' };
  cases.push(['unreadable by the checker', await s.upload(a), 400, 'unreadable']);
  checks = null;
  cases.push(['not WebM', await s.upload(a, Buffer.from('not a video')), 400, 'unreadable']);
  cases.push(['over the bytes', await s.upload(a, webm({ frames: 600 })), 413, 'quota']);
  const first = await s.upload(a);
  assert.strictEqual(first.status, 200);
  cases.push(['over the count', await s.upload(a), 429, 'quota']);
  const again = await call(`${s.url}/uploads/${first.id}`, { method: 'PUT', token: a.token, type: 'video/webm', body: webm() });
  cases.push(['already uploaded', again, 409, 'already_uploaded']);
  const b = await player(s.social);
  const made = await call(`${s.url}/uploads`, { method: 'POST', token: b.token, body: {} });
  s.clock.advance(601 * 1000);
  const late = await call(`${s.url}/uploads/${made.json.id}`, { method: 'PUT', token: b.token, type: 'video/webm', body: webm() });
  cases.push(['not finished in time', late, 404, 'expired']);
  for (const [name, answer, status, code] of cases) {
    assert.strictEqual(answer.status, status, name);
    assert.strictEqual(answer.json.error.code, code, name);
    assert.ok(answer.json.error.message, name);
  }
});

test("a body reader's refusal carries its status's code", async t => {
  const s = await videoService(t, undefined, { problem: async () => null });
  const a = await player(s.social);
  const made = await call(`${s.url}/uploads`, { method: 'POST', token: a.token, body: {} });
  const zipped = await call(`${s.url}/uploads/${made.json.id}`, {
    method: 'PUT', token: a.token, type: 'video/webm', body: webm(), headers: { 'Content-Encoding': 'gzip' },
  });
  assert.strictEqual(zipped.status, 415);
  assert.strictEqual(zipped.json.error.code, 'not_accepted');
  for (const [status, code] of Object.entries(codeOfStatus)) assert.match(code, /^[a-z_]+$/, status);
});

test('a shared photo refused says why: unreadable, too large, checks unavailable', async t => {
  let checks = null;
  const media = { problem: async () => checks };
  const { url, services } = await processes(t, 1, '/social', db => {
    const social = new SocialService(db, new FakeClock().now, {});
    return { service: social, router: socialRoutes(social, { media }) };
  });
  const a = await player(services[0]);
  const share = body => call(`${url()}/me/photos?caption=hi`, { method: 'POST', token: a.token, type: 'image/png', body });
  checks = { unavailable: 'uploads cannot be checked here' };
  const unavailable = await share(picturePng('#336699', 16));
  checks = { refused: 'row 3 does not decode' };
  const unreadable = await share(picturePng('#336699', 16));
  checks = null;
  const garbage = await share(Buffer.from('not a picture'));
  const tall = picturePng('#336699', 16);
  tall.writeUInt32BE(5000, 20); // the header says 5000 rows
  const tooLarge = await share(tall);
  for (const [name, answer, status, code] of [
    ['checks unavailable', unavailable, 503, 'check_unavailable'],
    ['unreadable', unreadable, 400, 'unreadable'],
    ['not a picture', garbage, 400, 'unreadable'],
    ['larger than a picture may be', tooLarge, 413, 'too_large'],
  ]) {
    assert.strictEqual(answer.status, status, name);
    assert.strictEqual(answer.json.error.code, code, name);
  }
});
