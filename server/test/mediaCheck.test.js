// Uploads are listed only when their frames or pixels decode: the video and photo services
// with the real checks (KITCHEN_MEDIA_CHECKS, the build's server/checker), on a recording the
// game made (KITCHEN_TEST_RECORDING, the built content's clip) and on files made from it: a
// right container and key-frame header around random bytes (fresh ones every run), a
// recording written as it goes and cut in its second frame, a PNG or JPEG header before random
// bytes. And the checks run with a time limit, and say so when they cannot run.
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { MediaCheck } = require('../mediaCheck');
const { SocialService } = require('../social/socialService');
const zlib = require('zlib');
const { socialRoutes, picturePng, pngChunk } = require('../social/routes');
const { FakeClock, player, processes, call, videoService } = require('./support');

const recording = () => fs.readFileSync(process.env.KITCHEN_TEST_RECORDING || '');

// ---- The recording's elements, to make files from it --------------------------------------

const ids = { segment: 0x18538067, cluster: 0x1f43b675, simpleBlock: 0xa3 };

function vint(b, at, keepMarker) {
  let length = 1;
  while (length <= 8 && !(b[at] & (0x80 >> (length - 1)))) length++;
  let value = keepMarker ? b[at] : b[at] & (0xff >> length);
  for (let i = 1; i < length; i++) value = value * 256 + b[at + i];
  return { value, length };
}

// Every element of the file, and of its segment and clusters: {id, at, sizeAt, sizeLength,
// start, end}.
function elements(b, start = 0, end = b.length, out = []) {
  for (let at = start; at < end;) {
    const id = vint(b, at, true);
    const size = vint(b, at + id.length, false);
    const dataStart = at + id.length + size.length;
    const e = { id: id.value, at, sizeAt: at + id.length, sizeLength: size.length, start: dataStart, end: dataStart + size.value };
    out.push(e);
    if (e.id === ids.segment || e.id === ids.cluster) elements(b, e.start, e.end, out);
    at = e.end;
  }
  return out;
}

function withSize(id, payload) {
  const size = Buffer.alloc(8);
  size.writeBigUInt64BE(BigInt(payload.length));
  size[0] = 0x01;
  return Buffer.concat([Buffer.from(id.toString(16), 'hex'), size, payload]);
}

// The recording up to its first frame, whose frame is its first `keep` bytes and then
// `random` random bytes, as the one frame of the file.
function keyFrameThen(real, keep, random, after = 0) {
  const all = elements(real);
  const segment = all.find(e => e.id === ids.segment);
  const cluster = all.find(e => e.id === ids.cluster);
  const block = all.find(e => e.id === ids.simpleBlock);
  // Track number, time code and flags, then the frame.
  const frame = Buffer.concat([real.subarray(block.start, block.start + 4 + keep), crypto.randomBytes(random)]);
  const clusterBytes = withSize(ids.cluster, Buffer.concat([real.subarray(cluster.start, block.at), withSize(ids.simpleBlock, frame)]));
  const segmentBytes = withSize(ids.segment, Buffer.concat([real.subarray(segment.start, cluster.at), clusterBytes]));
  return Buffer.concat([real.subarray(0, segment.at), segmentBytes, crypto.randomBytes(after)]);
}

// The recording as written while it goes (segment and clusters of unknown size), cut in its
// second frame when `cut`.
function live(real, cut) {
  const b = Buffer.from(real);
  const all = elements(real);
  for (const e of all.filter(x => x.id === ids.segment || x.id === ids.cluster)) {
    b[e.sizeAt] = 0xff >> (e.sizeLength - 1);
    b.fill(0xff, e.sizeAt + 1, e.sizeAt + e.sizeLength);
  }
  const second = all.filter(e => e.id === ids.simpleBlock)[1];
  return cut ? b.subarray(0, Math.floor((second.start + second.end) / 2)) : b;
}

test('a video is listed only when every frame decodes with the game\'s decoder', async t => {
  const real = recording();
  const s = await videoService(t, { perPlayer: 100, playerBytes: 64 << 20, videos: 1000, bytes: 1 << 30, pendingPerPlayer: 3, pendingSeconds: 600 },
    new MediaCheck());
  const a = await player(s.social);
  const cases = [
    ['the game\'s recording', real, 200],
    ['the recording written as it goes', live(real, false), 200],
    ['written as it goes and cut in its second frame', live(real, true), 400],
    // The key frame's ten header bytes, then random ones: five fresh files, each refused.
    ...Array.from({ length: 5 }, (_, i) => [`a key-frame header and 100 KB of random bytes (${i + 1})`, keyFrameThen(real, 10, 100 * 1024), 400]),
    ['a key-frame header, then 100 KB of random bytes after the container', keyFrameThen(real, 10, 0, 100 * 1024), 400],
    ['the recording with random bytes after it', Buffer.concat([real, crypto.randomBytes(64 * 1024)]), 400],
  ];
  for (const [what, bytes, status] of cases) {
    const answer = await s.upload(a, bytes);
    assert.strictEqual(answer.status, status, `${what}: ${answer.text}`);
    assert.strictEqual((await s.listed(a)).includes(answer.id), status === 200, what);
    if (status === 400) assert.match(answer.json.error.message, /^not a WebM video the game can play: /, what);
  }
});

test('a video that would take the decoder long or much memory is refused before, and says why', async () => {
  const regressions = path.join(__dirname, '..', '..', 'tests', 'fuzz', 'regressions', 'video_file');
  const cases = [
    // 691 bytes: a key frame whose header says 15000x15000 in a 32x32 track.
    ['key_frame_larger_than_track.webm', /^a key frame is of another size than its video track's 32x32$/],
    // 1.5 KB: a 4096x4096 key frame and 255 laced frames of three bytes each.
    ['laced_frames_past_budget.webm', /^it has more frames than a recording of its size can \(3 decoded\)$/],
  ];
  const checks = new MediaCheck();
  for (const [file, reason] of cases) {
    const answer = await checks.problem('video', fs.readFileSync(path.join(regressions, file)));
    assert.match(answer.refused || '', reason, file);
  }
});

// Pictures that carry bytes besides their picture, and pictures with a little of it that
// pass: [what, type, body, status].
function carriers() {
  const dot = picturePng('#336699', 1);
  const beforeEnd = (...chunks) => Buffer.concat([dot.subarray(0, dot.length - 12), ...chunks, dot.subarray(dot.length - 12)]);
  const pixels = dot.subarray(33, dot.length - 12); // the IDAT chunk
  const idat = pixels.subarray(8, pixels.length - 4);
  const withData = data => Buffer.concat([dot.subarray(0, 33), pngChunk('IDAT', data), dot.subarray(dot.length - 12)]);
  const megabytes = n => crypto.randomBytes(n * 1024 * 1024);
  const jpeg = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'fuzz', 'seeds', 'image', 'small.jpg'));
  const comment = data => Buffer.concat([Buffer.from([0xff, 0xfe, (data.length + 2) >> 8, (data.length + 2) & 0xff]), data]);
  const afterStart = (...segments) => Buffer.concat([jpeg.subarray(0, 2), ...segments, jpeg.subarray(2)]);
  const comments = Array.from({ length: 48 }, () => comment(crypto.randomBytes(65000)));
  return [
    ['a 1x1 PNG with a few words of text', 'image/png', beforeEnd(pngChunk('tEXt', Buffer.from('Comment\0a kitchen'))), 201],
    ['a 1x1 PNG with 3 MB of text', 'image/png', beforeEnd(pngChunk('tEXt', Buffer.concat([Buffer.from('Comment\0'), megabytes(3)]))), 400],
    ['a 1x1 PNG with 3 MB of compressed text', 'image/png', beforeEnd(pngChunk('zTXt', Buffer.concat([Buffer.from('Comment\0\0'), zlib.deflateSync(megabytes(3))]))), 400],
    ['a 1x1 PNG with 3 MB in a chunk of its own kind', 'image/png', beforeEnd(pngChunk('kiTc', megabytes(3))), 400],
    ['a 1x1 PNG with 3 MB of image data after its pixels', 'image/png', beforeEnd(pngChunk('IDAT', megabytes(3))), 400],
    ['a 1x1 PNG whose pixel stream is followed by 3 MB', 'image/png', withData(Buffer.concat([idat, megabytes(3)])), 400],
    ['a 1x1 PNG whose pixel stream holds 3 MB of rows more', 'image/png',
      withData(zlib.deflateSync(Buffer.concat([Buffer.from([0, 0x33, 0x66, 0x99]), megabytes(3)]))), 400],
    ['a JPEG', 'image/jpeg', jpeg, 201],
    ['a JPEG with a comment', 'image/jpeg', afterStart(comment(Buffer.from('a kitchen'))), 201],
    ['a JPEG with 3 MB of comments', 'image/jpeg', afterStart(...comments), 400],
  ];
}

test('a photo is kept only when every pixel decodes', async t => {
  const { services, url } = await processes(t, 1, '/social', db => {
    const social = new SocialService(db, new FakeClock().now);
    return { service: social, router: socialRoutes(social) };
  });
  const a = await player(services[0]);
  const png = picturePng('#336699', 64);
  const damaged = Buffer.from(png);
  damaged[png.length - 20] ^= 0x55; // inside the pixels' compressed data
  // A PNG's signature and header chunk, or a JPEG's start and frame header, then random bytes.
  const pngHeader = png.subarray(0, 33);
  const jpegHeader = Buffer.from('ffd8ffc0001108003000400301220002110103110100', 'hex');
  const cases = [
    ['a picture', 'image/png', png, 201],
    ['a picture whose compressed pixels were changed', 'image/png', damaged, 400],
    ...Array.from({ length: 3 }, (_, i) => [`a PNG header and random bytes (${i + 1})`, 'image/png', Buffer.concat([pngHeader, crypto.randomBytes(4096)]), 400]),
    ...Array.from({ length: 3 }, (_, i) => [`a JPEG header and random bytes (${i + 1})`, 'image/jpeg', Buffer.concat([jpegHeader, crypto.randomBytes(4096)]), 400]),
    ['a picture with bytes after its end', 'image/png', Buffer.concat([png, crypto.randomBytes(100)]), 400],
    ...carriers(),
  ];
  for (const [what, type, body, status] of cases) {
    const answer = await call(`${url()}/me/photos`, { method: 'POST', token: a.token, type, body });
    assert.strictEqual(answer.status, status, `${what}: ${answer.text}`);
  }
  const kept = (await call(`${url()}/me/photos`, { token: a.token })).json.data;
  assert.strictEqual(kept.length, cases.filter(c => c[3] === 201).length, 'only the pictures are kept');
});

test('a check is stopped at its time limit, and one that cannot run says so', async t => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-check-test-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.writeFileSync(path.join(folder, 'kitchen_picture_check'), '#!/bin/sh\nexec sleep 30\n', { mode: 0o700 });
  const slow = new MediaCheck({ folder, seconds: 1 });
  assert.deepStrictEqual(await slow.problem('picture', picturePng('#336699', 8)), { refused: 'its check took longer than 1 s' });
  const missing = new MediaCheck({ folder: path.join(folder, 'none') });
  assert.deepStrictEqual(await missing.problem('video', recording()), { unavailable: 'uploads cannot be checked here' });
});

// A check whose runs end when the test says: which runs started, in order, and ending them.
class HeldCheck extends MediaCheck {
  constructor(options) {
    super(options);
    this.started = [];
    this.ends = [];
  }

  run(program, file) {
    this.started.push(`${path.basename(program)} ${fs.readFileSync(file, 'utf8')}`);
    return new Promise(resolve => this.ends.push(() => resolve(null)));
  }

  // Ends the oldest run and lets the next ones start.
  async endOne() {
    this.ends.shift()();
    await new Promise(resolve => setImmediate(resolve));
  }
}

test("one player's many checks never hold up another's: one at a time each, players take turns", async () => {
  const checks = new HeldCheck({ folder: '/nowhere', atOnce: 2 });
  const hogging = Array.from({ length: 8 }, (_, i) => checks.problem('video', `a${i}`, 'a'));
  await new Promise(resolve => setImmediate(resolve));
  const photo = checks.problem('picture', 'b0', 'b');
  const later = checks.problem('picture', 'c0', 'c');
  await new Promise(resolve => setImmediate(resolve));
  // Player a's first video and b's photo at once; c waits for the first to end, not for a's
  // seven others.
  assert.deepStrictEqual(checks.started, ['kitchen_video_check a0', 'kitchen_picture_check b0']);
  await checks.endOne();
  await checks.endOne();
  assert.deepStrictEqual(checks.started.slice(2), ['kitchen_picture_check c0', 'kitchen_video_check a1']);
  assert.strictEqual(await photo, null);
  while (checks.ends.length > 0) await checks.endOne();
  assert.deepStrictEqual(await Promise.all([...hogging, later]), Array(9).fill(null));
  assert.deepStrictEqual(checks.started.slice(4), ['kitchen_video_check a2', 'kitchen_video_check a3', 'kitchen_video_check a4',
    'kitchen_video_check a5', 'kitchen_video_check a6', 'kitchen_video_check a7']);
});
