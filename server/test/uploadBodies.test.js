// Upload bodies in flight: each goes to a file of the server's own folder as it arrives (the
// folder 0700, the file 0600), never whole into memory; one body per upload (another is
// refused 409 at once, before its body, on every process), a few per player (429) and for the
// server (503), both with Retry-After; and the file goes on every path: answered, refused, timed
// out, the client gone, and what a stopped server left (the folder is emptied when it starts).
// Bodies read into memory are bounded per process too (503 with Retry-After). The old server
// read every such body whole into memory, as many at once as were sent.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const express = require('express');
const { liveBackend, database, call, serve, player, videoService, webm } = require('./support');
const { BodyFolder } = require('../bodyFolder');
const { ensureSocialSchema } = require('../social/socialSchema');
const { MemoryBudget, bodyReader } = require('../requestLimits');

const MiB = 1024 * 1024;
const patience = 30 * 1000;

function head(method, url, headers) {
  const { pathname, search } = new URL(url);
  return `${method} ${pathname}${search} HTTP/1.1\r\nHost: 127.0.0.1\r\n${Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`;
}

// A PUT (or `headers.method`) whose head and first `sent` bytes of a body of `declared`
// bytes are written and the rest held back: {answer: a promise of {status, retryAfter,
// code (the refusal's cause, null when it names none), closed} once the server has answered and closed (or of what it had when `patience` ran
// out), written: a promise resolved once the bytes are out, send(bytes), end()}.
function held(url, { method = 'PUT', ...headers }, declared, sent = 0) {
  const socket = net.connect(Number(new URL(url).port), '127.0.0.1');
  let text = '';
  const answer = new Promise(resolve => {
    const done = closed => {
      clearTimeout(timer);
      socket.destroy();
      const status = /^HTTP\/1\.1 (\d{3})/.exec(text);
      const retryAfter = /\r\nretry-after: *(\d+)/i.exec(text);
      const code = /"code":"([a-z_]+)"/.exec(text);
      resolve({ status: status ? Number(status[1]) : 0, retryAfter: retryAfter ? Number(retryAfter[1]) : null, code: code ? code[1] : null, closed });
    };
    const timer = setTimeout(() => done(false), patience);
    socket.on('data', d => (text += d.toString('latin1')));
    socket.on('close', () => done(true));
    socket.on('error', () => {});
  });
  const written = new Promise(resolve => socket.on('connect', () => {
    socket.write(head(method, url, { ...headers, 'Content-Length': declared, Connection: 'close' }));
    if (sent === 0) return resolve();
    socket.write(Buffer.alloc(sent, 0x55), resolve);
  }));
  return { answer, written, send: bytes => socket.write(bytes), end: () => socket.destroy() };
}

// Polls `check` until it gives a truthy value (at most `patience`).
async function until(check, what) {
  for (const start = Date.now(); Date.now() - start < patience; await new Promise(r => setTimeout(r, 50))) {
    const value = check();
    if (value) return value;
  }
  assert.fail(`waited in vain for ${what}`);
}

// The files in a body folder: [{path, size, mode, folderMode}].
function filesIn(root) {
  if (!fs.existsSync(root)) return [];
  return fs.readdirSync(root).flatMap(dir => {
    const folder = path.join(root, dir);
    return fs.readdirSync(folder).map(name => {
      const stat = fs.statSync(path.join(folder, name));
      return { path: path.join(folder, name), size: stat.size, mode: stat.mode & 0o777, folderMode: fs.statSync(folder).mode & 0o777 };
    });
  });
}

// A signed-in player of the live backend with `count` uploads waiting for their bytes.
async function livePlayer(b, count) {
  const id = `74${Date.now() % 1e8}${Math.floor(Math.random() * 1e4)}`;
  const token = `uploads-${id}`;
  const made = await call(`${b.webService}/api/test/identities`, { method: 'POST', headers: { 'X-Parse-Master-Key': b.masterKey }, body: { id, token } });
  assert.strictEqual(made.status, 201);
  const uploads = [];
  for (let i = 0; i < count; i++) uploads.push((await call(`${b.video}/uploads`, { method: 'POST', token, body: { level: 1 } })).json.id);
  return { token, uploads, bearer: { Authorization: `Bearer ${token}`, 'Content-Type': 'video/webm' } };
}

test('a second body for an upload being received is refused at once, on every process; the first arrives in a file', async () => {
  const b = liveBackend();
  const folder = path.join(process.env.KITCHEN_BACKEND_DIR, 'tmp');
  const p = await livePlayer(b, 1);
  const url = `${b.video}/uploads/${p.uploads[0]}`;
  const first = held(url, p.bearer, 8 * MiB, 4 * MiB);
  await first.written;
  const file = await until(() => filesIn(folder).find(f => f.size === 4 * MiB), 'the body in a file of the server\'s folder');
  assert.strictEqual(fs.statSync(folder).mode & 0o777, 0o700);
  assert.deepStrictEqual([file.mode, file.folderMode], [0o600, 0o700]);
  // New connections, spread over the server's processes; each declares the whole body.
  const others = await Promise.all(Array.from({ length: 6 }, () => held(url, p.bearer, 63 * MiB).answer));
  for (const other of others) assert.deepStrictEqual(other, { status: 409, retryAfter: null, code: 'in_progress', closed: true });
  // The first goes away: its file goes, and the upload takes a body again.
  first.end();
  await until(() => !fs.existsSync(file.path), 'the file of a body whose client went away to go');
  const again = await call(url, { method: 'PUT', token: p.token, type: 'video/webm', body: webm() });
  assert.strictEqual(again.status, 400, 'read and checked (the miniature holds no pictures), not refused');
  assert.deepStrictEqual(filesIn(folder).filter(f => f.path === file.path), []);
});

test('a player sends a few bodies at once; more are refused at once with Retry-After, others are not', async () => {
  const b = liveBackend();
  const p = await livePlayer(b, 3);
  const q = await livePlayer(b, 1);
  const sending = p.uploads.slice(0, 2).map(id => held(`${b.video}/uploads/${id}`, p.bearer, 8 * MiB, MiB));
  await Promise.all(sending.map(s => s.written));
  // A body's claim is made before its first byte is read: the two are in flight.
  await new Promise(resolve => setTimeout(resolve, 500));
  const third = await held(`${b.video}/uploads/${p.uploads[2]}`, p.bearer, 8 * MiB).answer;
  assert.strictEqual(third.status, 429);
  assert.strictEqual(third.code, 'too_many', 'told apart from a full quota');
  assert.ok(third.retryAfter > 0 && third.closed, JSON.stringify(third));
  const photo = await held(`${b.social}/me/photos`, { ...p.bearer, method: 'POST', 'Content-Type': 'image/png' }, MiB).answer;
  assert.strictEqual(photo.status, 429, 'a photo of the same player too');
  assert.strictEqual(photo.code, 'too_many');
  const theirs = await call(`${b.video}/uploads/${q.uploads[0]}`, { method: 'PUT', token: q.token, type: 'video/webm', body: webm() });
  assert.strictEqual(theirs.status, 400, "another player's body is read");
  for (const s of sending) s.end();
});

test('the server takes a few bodies at once; a body that stalls or is refused leaves no file', async t => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bodies-test-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const folder = path.join(root, 'tmp');
  const s = await videoService(t, { perPlayer: 10, playerBytes: 64 * MiB, videos: 100, bytes: 1024 * MiB, pendingPerPlayer: 3, pendingSeconds: 600 },
    { problem: async () => null }, { folder: new BodyFolder(folder), claims: { server: 2 }, seconds: 2 });
  const [a, b, c] = [await player(s.social), await player(s.social), await player(s.social)];
  const create = async who => (await call(`${s.url}/uploads`, { method: 'POST', token: who.token, body: {} })).json.id;
  const bearer = who => ({ Authorization: `Bearer ${who.token}`, 'Content-Type': 'video/webm' });
  const [ua, ub, uc] = [await create(a), await create(b), await create(c)];
  const stalled = [held(`${s.url}/uploads/${ua}`, bearer(a), 4 * MiB, MiB), held(`${s.url}/uploads/${ub}`, bearer(b), 4 * MiB, MiB)];
  await Promise.all(stalled.map(x => x.written));
  await until(() => filesIn(folder).length === 2, 'two bodies in files');
  const busy = await held(`${s.url}/uploads/${uc}`, bearer(c), 4 * MiB).answer;
  assert.strictEqual(busy.status, 503);
  assert.strictEqual(busy.code, 'busy');
  assert.ok(busy.retryAfter > 0 && busy.closed, JSON.stringify(busy));
  for (const answer of await Promise.all(stalled.map(x => x.answer))) assert.deepStrictEqual(answer, { status: 408, retryAfter: null, code: 'too_slow', closed: true });
  await until(() => filesIn(folder).length === 0, 'the stalled bodies\' files to go');
  const cases = [
    ['declared too large', () => call(`${s.url}/uploads/${uc}`, { method: 'PUT', token: c.token, type: 'video/webm', body: Buffer.alloc(64 * MiB + 1) }), 413],
    ['no video', () => call(`${s.url}/uploads/${uc}`, { method: 'PUT', token: c.token, type: 'video/webm', body: Buffer.alloc(MiB, 1) }), 400],
    ['stored', () => call(`${s.url}/uploads/${uc}`, { method: 'PUT', token: c.token, type: 'video/webm', body: webm({ padding: 3 * MiB }) }), 200],
  ];
  for (const [what, send, status] of cases) {
    assert.strictEqual((await send()).status, status, what);
    assert.deepStrictEqual(filesIn(folder), [], what);
  }
  // Stored in parts, and sent back whole.
  const back = await call(`${s.url}/uploads/${uc}`, { token: c.token });
  assert.strictEqual(back.status, 200);
  assert.ok(back.bytes.equals(webm({ padding: 3 * MiB })), 'the same bytes');
});

test('a video an older server stored whole is sent from its parts after the next start', async t => {
  const b = liveBackend();
  const db = database();
  t.after(() => db.end());
  const p = await livePlayer(b, 0);
  const owner = (await call(`${b.social}/me`, { token: p.token })).json.id;
  const bytes = webm({ padding: 600 * 1024 });
  const [row] = (await db.query(
    `INSERT INTO social.videos (owner, gamename, level, score, star, bytes, size, complete, created_ms)
     VALUES ($1, '', 1, 0, 0, $2, $3, true, $4) RETURNING id`, [owner, bytes, bytes.length, Date.now()])).rows;
  await ensureSocialSchema(db);
  const parts = (await db.query('SELECT count(*) AS n FROM social.video_parts WHERE video = $1', [row.id])).rows[0];
  assert.strictEqual(Number(parts.n), 3);
  const back = await call(`${b.video}/uploads/${row.id}`, { token: p.token });
  assert.strictEqual(back.status, 200);
  assert.ok(back.bytes.equals(bytes), 'the same bytes');
});

test("the server's folder is its own, 0700, and emptied when the server starts", t => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bodies-test-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const folder = path.join(root, 'tmp');
  fs.mkdirSync(path.join(folder, '12345'), { recursive: true, mode: 0o755 });
  fs.chmodSync(folder, 0o755);
  fs.writeFileSync(path.join(folder, '12345', 'left-by-a-process-that-died'), 'x');
  fs.writeFileSync(path.join(folder, 'stray'), 'x');
  BodyFolder.sweep(folder);
  assert.deepStrictEqual(fs.readdirSync(folder), []);
  assert.strictEqual(fs.statSync(folder).mode & 0o777, 0o700);
  const file = new BodyFolder(folder).newFile();
  t.after(() => file.remove());
  assert.strictEqual(path.dirname(path.dirname(file.path)), folder);
  assert.strictEqual(path.basename(path.dirname(file.path)), String(process.pid));
  // A link in its place is not the server's own folder.
  const link = path.join(root, 'link');
  fs.symlinkSync(os.tmpdir(), link);
  assert.throws(() => BodyFolder.sweep(link), /not a folder of this server's own/);
});

test('bodies read into memory are bounded per process, before they are read', async t => {
  const budget = new MemoryBudget(2 * MiB, 3);
  const router = express.Router();
  const refuse = (res, status, message) => res.status(status).json({ error: { message } });
  router.put('/records', bodyReader({ limit: 2 * MiB, seconds: 20, refuse, budget }), (req, res) => res.json({ bytes: req.body.length }));
  const server = await serve('/t', router);
  t.after(() => server.close());
  const url = `${server.url}/records`;
  const first = held(url, {}, MiB, MiB - 1);
  const second = held(url, {}, MiB, MiB - 1);
  await Promise.all([first.written, second.written]);
  const third = await held(url, {}, MiB).answer;
  assert.deepStrictEqual(third, { status: 503, retryAfter: 3, code: null, closed: true });
  first.send(Buffer.alloc(1));
  assert.strictEqual((await first.answer).status, 200);
  // Its room is free again once it is answered.
  assert.strictEqual((await call(url, { method: 'PUT', type: 'application/octet-stream', body: Buffer.alloc(MiB) })).status, 200);
  second.end();
});

// A player's new upload makes room by dropping an unfinished one of theirs; it used to drop
// the oldest even while its body was arriving or being checked, and that PUT then ended 404
// "not finished in time" (expired), its bytes and its check wasted. Now only an idle one goes;
// when every unfinished one is in use, the new upload is refused as too many at once, with a
// wait; and a body whose upload its owner deleted while it arrived says so.
test('a new upload drops only an idle unfinished one, never one being received or checked', async t => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-bodies-test-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const folder = path.join(root, 'tmp');
  let checking = null;
  let letCheckEnd = null;
  const checkEnds = new Promise(resolve => (letCheckEnd = resolve));
  // The first check waits until the test lets it end; the others pass at once.
  const media = {
    problem: async () => {
      if (!checking) return null;
      const started = checking;
      checking = null;
      started();
      await checkEnds;
      return null;
    },
  };
  const s = await videoService(t, { perPlayer: 10, playerBytes: 64 * MiB, videos: 100, bytes: 1024 * MiB, pendingPerPlayer: 3, pendingSeconds: 600 },
    media, { folder: new BodyFolder(folder), claims: { perPlayer: 3 }, seconds: 20 });
  const a = await player(s.social);
  const create = async () => call(`${s.url}/uploads`, { method: 'POST', token: a.token, body: {} });
  const bearer = { Authorization: `Bearer ${a.token}`, 'Content-Type': 'video/webm' };
  const bytes = webm({ padding: 64 * 1024 });
  // Sends the first half of the upload's body and holds the rest back, until the body is in a file.
  const receiving = async id => {
    const before = filesIn(folder).length;
    const body = held(`${s.url}/uploads/${id}`, bearer, bytes.length);
    open.push(body);
    await body.written;
    body.send(bytes.subarray(0, bytes.length / 2));
    await until(() => filesIn(folder).length > before, 'the body in a file');
    return body;
  };

  // Whatever fails, no body or check is left holding the server open.
  const open = [];
  try {
    const [u1, u2, u3] = [(await create()).json.id, (await create()).json.id, (await create()).json.id];
    const arriving = await receiving(u1);
    const checked = new Promise(resolve => (checking = resolve));
    const beingChecked = call(`${s.url}/uploads/${u2}`, { method: 'PUT', token: a.token, type: 'video/webm', body: bytes });
    await checked;

    const fourth = await create();
    assert.strictEqual(fourth.status, 201, 'an idle one makes room');
    const idleOne = await call(`${s.url}/uploads/${u3}`, { method: 'PUT', token: a.token, type: 'video/webm', body: bytes });
    assert.strictEqual(idleOne.status, 404, 'the idle one went');
    // Every unfinished upload in use: the new one waits its turn, under its own cause.
    const lastIdle = await receiving(fourth.json.id);
    const refused = await create();
    assert.strictEqual(refused.status, 429);
    assert.strictEqual(refused.json.error.code, 'too_many');
    assert.match(refused.json.error.message, /unfinished uploads are being received or checked/);
    assert.ok(Number(refused.headers['retry-after']) > 0, 'with a wait');

    // The body that was arriving and the one being checked are stored.
    arriving.send(bytes.subarray(bytes.length / 2));
    letCheckEnd();
    assert.strictEqual((await arriving.answer).status, 200, 'the body that was arriving');
    assert.strictEqual((await beingChecked).status, 200, 'the body that was being checked');
    const listed = await s.listed(a);
    assert.ok(listed.includes(u1) && listed.includes(u2), JSON.stringify(listed));

    // Its owner deletes the upload while its body arrives: the PUT says it was deleted, not that
    // it was late.
    assert.strictEqual((await call(`${s.url}/uploads/${fourth.json.id}`, { method: 'DELETE', token: a.token })).status, 200);
    lastIdle.send(bytes.subarray(bytes.length / 2));
    assert.deepStrictEqual(await lastIdle.answer, { status: 404, retryAfter: null, code: null, closed: true });
    assert.strictEqual((await create()).status, 201, 'room again');
  } finally {
    letCheckEnd();
    for (const body of open) body.end();
  }
});
