// Bodies on the live test backend, every route: a declared length over the route's limit is
// answered before a byte of the body is sent, a body that grows past it or stalls is cut
// off, headers that never end are too, uploads are checked for their owner and state first,
// and every such answer closes the connection instead of reading what is left; a path no
// route takes is answered 404 before its body. Each case writes raw HTTP on a socket of its
// own and waits (at most `patience`) for the answer and the close; the old server answered
// none of these before the body had come whole.
const test = require('node:test');
const assert = require('node:assert');
const net = require('net');
const { liveBackend, call } = require('./support');

const GiB = 1024 ** 3;
const patience = 40 * 1000;

// Writes `head` (and then `body`, if any, leaving the request unfinished unless it is whole)
// and resolves with {status, closed} once the server has answered and closed, or with
// what it had when `patience` ran out.
function exchange(port, head, body) {
  return new Promise(resolve => {
    const socket = net.connect(port, '127.0.0.1');
    let answer = '';
    const done = closed => {
      clearTimeout(timer);
      socket.destroy();
      const status = /^HTTP\/1\.1 (\d{3})/.exec(answer);
      resolve({ status: status ? Number(status[1]) : 0, closed });
    };
    const timer = setTimeout(() => done(false), patience);
    socket.on('connect', () => socket.write(body ? Buffer.concat([Buffer.from(head), body]) : head));
    socket.on('data', d => (answer += d.toString('latin1')));
    socket.on('close', () => done(true));
    socket.on('error', () => {});
  });
}

async function setting() {
  const b = liveBackend();
  const id = `73${Date.now() % 1e8}${Math.floor(Math.random() * 1e4)}`;
  const token = `bodies-${id}`;
  const master = { 'X-Parse-Master-Key': b.masterKey };
  assert.strictEqual((await call(`${b.webService}/api/test/identities`, { method: 'POST', headers: master, body: { id, token } })).status, 201);
  const upload = async who => (await call(`${b.video}/uploads`, { method: 'POST', token: who, body: { level: 1 } })).json.id;
  const other = `${token}-other`;
  await call(`${b.webService}/api/test/identities`, { method: 'POST', headers: master, body: { id: `${id}9`, token: other } });
  return { b, token, mine: await upload(token), theirs: await upload(other) };
}

function head(method, path, headers) {
  return `${method} ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n${Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`;
}

test('a declared body over the limit is refused on every route before it is sent', async () => {
  const { b, token, mine, theirs } = await setting();
  const bearer = { Authorization: `Bearer ${token}` };
  const parse = { 'X-Parse-Application-Id': b.applicationId, 'X-Parse-Client-Key': b.clientKey };
  const huge = { 'Content-Length': 10 * GiB };
  const cases = [
    ['PUT', `/video/uploads/${mine}`, { ...bearer, 'Content-Type': 'video/webm' }, 413],
    ['PUT', `/video/uploads/${theirs}`, { ...bearer, 'Content-Type': 'video/webm' }, 403],
    ['PUT', '/video/uploads/999999999', { ...bearer, 'Content-Type': 'video/webm' }, 404],
    ['PUT', `/video/uploads/${mine}`, { Authorization: 'Bearer nobody', 'Content-Type': 'video/webm' }, 401],
    ['POST', '/video/uploads', { ...bearer, 'Content-Type': 'application/json' }, 413],
    ['POST', '/social/me/photos', { ...bearer, 'Content-Type': 'image/png' }, 413],
    ['POST', '/social/login', { 'Content-Type': 'application/json' }, 413],
    ['POST', '/social/me/apprequests', { ...bearer, 'Content-Type': 'application/json' }, 413],
    ['POST', '/parse/classes/GameDataRecord', { ...parse, 'Content-Type': 'application/json' }, 413],
    ['POST', '/parse/files/a.txt', { ...parse, 'Content-Type': 'text/plain' }, 413],
    ['POST', '/api/test/identities', { 'X-Parse-Master-Key': b.masterKey, 'Content-Type': 'application/json' }, 413],
    ['GET', '/video/list', bearer, 200],
  ];
  // A client that waits for "100 Continue" before its body (curl does past 1 MiB) gets the
  // refusal instead, never a go-ahead the server then cuts off mid-body.
  for (const expect of [{}, { Expect: '100-continue' }]) {
    const answers = await Promise.all(cases.map(([method, path, headers]) => exchange(b.port, head(method, path, { ...headers, ...huge, ...expect }))));
    cases.forEach(([method, path, , status], i) => {
      assert.deepStrictEqual(answers[i], { status, closed: true }, `${method} ${path} ${JSON.stringify(expect)}`);
    });
  }
});

test('a body a route reads is asked for with 100 Continue when the client waits for it', async () => {
  const b = liveBackend();
  const body = Buffer.from(JSON.stringify({ id: 'nobody', secret: 'wrong' }));
  const answer = await new Promise((resolve, reject) => {
    const socket = net.connect(b.port, '127.0.0.1');
    let text = '';
    let sent = false;
    const timer = setTimeout(() => (socket.destroy(), resolve(text)), patience);
    socket.on('connect', () =>
      socket.write(head('POST', '/social/login', { 'Content-Type': 'application/json', 'Content-Length': body.length, Expect: '100-continue' })));
    socket.on('data', d => {
      text += d.toString('latin1');
      if (!sent && /^HTTP\/1\.1 100 /.test(text) && text.includes('\r\n\r\n')) {
        sent = true;
        socket.write(body);
      }
      if (/\r\n\r\nHTTP\/1\.1 [2-5]\d\d /.test(text)) {
        clearTimeout(timer);
        socket.destroy();
        resolve(text);
      }
    });
    socket.on('error', reject);
  });
  assert.match(answer, /^HTTP\/1\.1 100 Continue\r\n\r\nHTTP\/1\.1 4\d\d /, answer.slice(0, 200));
});

test('a path no route takes is answered 404 before its body, on every mount', async () => {
  const { b, token } = await setting();
  const bearer = { Authorization: `Bearer ${token}` };
  const parse = { 'X-Parse-Application-Id': b.applicationId, 'X-Parse-Client-Key': b.clientKey };
  const huge = { 'Content-Length': 10 * GiB, 'Content-Type': 'application/json' };
  const cases = [
    ['POST', '/nothing', {}],
    ['POST', '/social/nothing', bearer],
    ['PUT', '/social/login', {}],
    ['POST', '/video/nothing', bearer],
    ['POST', '/video/uploads/1/nothing', bearer],
    ['POST', '/api/nothing', {}],
    ['POST', '/api/test/nothing', { 'X-Parse-Master-Key': b.masterKey }],
    ['POST', '/parse/nothing', parse],
    ['POST', '/parse/classes/GameDataRecord/a/b', parse],
  ];
  for (const expect of [{}, { Expect: '100-continue' }]) {
    const answers = await Promise.all(cases.map(([method, path, headers]) => exchange(b.port, head(method, path, { ...headers, ...huge, ...expect }))));
    cases.forEach(([method, path], i) => assert.deepStrictEqual(answers[i], { status: 404, closed: true }, `${method} ${path} ${JSON.stringify(expect)}`));
  }
});

test('a body that grows past its limit, or stalls, or headers that never end, are cut off', async () => {
  const { b, token, mine } = await setting();
  const chunked = { 'Transfer-Encoding': 'chunked' };
  const chunk = bytes => Buffer.concat([Buffer.from(`${bytes.toString(16)}\r\n`), Buffer.alloc(bytes, 0x20), Buffer.from('\r\n')]);
  const cases = [
    // 80 KiB of a JSON body of at most 8 KiB, never finished.
    ['a login past 8 KiB', head('POST', '/social/login', { ...chunked, 'Content-Type': 'application/json' }), chunk(80 * 1024), 413],
    ['a video past 64 MiB', head('PUT', `/video/uploads/${mine}`, { ...chunked, Authorization: `Bearer ${token}`, 'Content-Type': 'video/webm' }),
      Buffer.concat(Array.from({ length: 65 }, () => chunk(1024 * 1024))), 413],
    // 10 of 1000 bytes, then nothing.
    ['a stalled login', head('POST', '/social/login', { 'Content-Length': 1000, 'Content-Type': 'application/json' }), Buffer.from('{"id":"12"'), 408],
    ['unfinished headers', 'GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n', null, 408],
  ];
  const answers = await Promise.all(cases.map(([, text, body]) => exchange(b.port, text, body)));
  cases.forEach(([what, , , status], i) => assert.deepStrictEqual(answers[i], { status, closed: true }, what));
});
