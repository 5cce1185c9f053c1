// What the backend's own tests share: the test backend's database (the folder CTest's
// backend runs in, KITCHEN_BACKEND_DIR), a fake clock, fresh identities, an in-process HTTP
// server for a router, and small WebM files built element by element.
const crypto = require('crypto');
const express = require('express');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { Pool } = require('pg');
const { SocialService } = require('../social/socialService');
const { videoRoutes } = require('../video/routes');
const { BodyClaims, claimLimits } = require('../bodyClaims');
const { closeUnreadBodies, holdContinueUntilRead } = require('../requestLimits');

function database() {
  const dir = process.env.KITCHEN_BACKEND_DIR;
  if (!dir) throw new Error('KITCHEN_BACKEND_DIR is not set (the tests need the test backend\'s database)');
  const ports = Object.fromEntries(fs.readFileSync(path.join(dir, 'ports.env'), 'utf8').trim().split('\n').map(l => l.split('=')));
  const password = fs.readFileSync(path.join(dir, 'secrets', 'db.password'), 'utf8').trim();
  return new Pool({ connectionString: `postgres://kitchen:${password}@127.0.0.1:${ports.PG_PORT}/kitchen`, max: 4 });
}

// The test backend's own addresses and keys (its backend.json).
function liveBackend() {
  const config = JSON.parse(fs.readFileSync(path.join(process.env.KITCHEN_BACKEND_DIR, 'backend.json'), 'utf8'));
  return { ...config, port: Number(new URL(config.webService).port) };
}

class FakeClock {
  constructor(ms = Date.UTC(2026, 0, 1)) {
    this.ms = ms;
    this.now = () => this.ms;
  }

  advance(ms) {
    this.ms += ms;
  }
}

// A fresh identity of the social network with an access token: {id, token}.
async function player(social, name = '') {
  const id = '6' + crypto.randomInt(1e9, 1e10 - 1) + crypto.randomInt(1e4);
  await social.addIdentity({ id, name: name || `Player ${id}` });
  const token = `test-${crypto.randomBytes(12).toString('hex')}`;
  await social.issueToken(id, token);
  return { id, token };
}

// Serves the router on a free loopback port, closing unread bodies and holding "100
// Continue" back as the server does: {url, close()}.
async function serve(mount, router) {
  const app = express();
  app.use(closeUnreadBodies);
  app.use(mount, router);
  const server = http.createServer(app);
  holdContinueUntilRead(server);
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}${mount}`, close: () => new Promise(r => server.close(r)) };
}

// `count` server processes in one: each a service of its own on the test backend's
// database, with its own pool and server, as the backend's processes are; closed after the
// test. make(db) gives {service, router}. {services, url(): the next process's address, in
// turn}.
async function processes(t, count, mount, make) {
  const services = [];
  const urls = [];
  for (let i = 0; i < count; i++) {
    const db = database();
    const { service, router } = make(db);
    const server = await serve(mount, router);
    services.push(service);
    urls.push(server.url);
    t.after(async () => {
      await server.close();
      await db.end();
    });
  }
  let turn = 0;
  return { services, url: () => urls[turn++ % count] };
}

// One request: {status, headers, json, text, bytes}. `from` is the local address to send
// from; `headers` go with the request as they are.
function call(url, { method = 'GET', token, type, body, from, headers: extra = {} } = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.isBuffer(body) ? body : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body));
    const headers = { ...extra };
    if (token) headers.Authorization = `Bearer ${token}`;
    if (data) {
      headers['Content-Type'] = type || 'application/json';
      headers['Content-Length'] = data.length;
    }
    const req = http.request(url, { method, headers, localAddress: from, agent: false }, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => {
        const bytes = Buffer.concat(chunks);
        const text = bytes.toString();
        let json = {};
        try { json = JSON.parse(text); } catch { /* not JSON */ }
        resolve({ status: res.statusCode, headers: res.headers, json, text, bytes });
      });
    });
    req.on('error', reject);
    req.end(data);
  });
}

// The video service in-process on the test backend's database, on tables of its own (the
// videos, their parts and the claims of uploads in flight), with a clock the test moves;
// `media` checks the uploads' frames; `bodies` are the claims' limits ({claims}) and the
// uploads' folder and time ({folder, seconds}). {url, social, clock, upload(who, bytes): the
// answer to the bytes' PUT with the upload's id, listed(who): the ids the list shows}.
async function videoService(t, limits, media, bodies = {}) {
  const db = database();
  const schema = `video_test_${crypto.randomBytes(4).toString('hex')}`;
  await db.query(`CREATE SCHEMA ${schema}`);
  await db.query(`CREATE TABLE ${schema}.videos (LIKE social.videos INCLUDING ALL)`);
  await db.query(`CREATE TABLE ${schema}.video_parts (LIKE social.video_parts INCLUDING ALL,
    FOREIGN KEY (video) REFERENCES ${schema}.videos (id) ON DELETE CASCADE)`);
  await db.query(`CREATE TABLE ${schema}.body_claims (LIKE social.body_claims INCLUDING ALL)`);
  const clock = new FakeClock();
  const social = new SocialService(db, clock.now);
  const claims = new BodyClaims(db, { table: `${schema}.body_claims`, ...(bodies.claims ? { limits: { ...claimLimits(), ...bodies.claims } } : {}) });
  const server = await serve('/video', videoRoutes({
    social, limits, media,
    store: { clock: clock.now, table: `${schema}.videos`, parts: `${schema}.video_parts` },
    bodies: { ...bodies, claims },
  }));
  t.after(async () => {
    await server.close();
    await db.query(`DROP SCHEMA ${schema} CASCADE`);
    await db.end();
  });
  const upload = async (who, bytes = webm()) => {
    const made = await call(`${server.url}/uploads`, { method: 'POST', token: who.token, body: { level: 1, score: 5, star: 1 } });
    if (made.status !== 201) return made;
    const put = await call(`${server.url}/uploads/${made.json.id}`, { method: 'PUT', token: who.token, type: 'video/webm', body: bytes });
    return { ...put, id: made.json.id };
  };
  const listed = async who => (await call(`${server.url}/list`, { token: who.token })).json.data.map(v => v.id);
  return { url: server.url, social, clock, upload, listed };
}

// EBML: an element of that id (its bytes, length marker included) around the parts.
function vintSize(n) {
  const bytes = Buffer.alloc(8);
  bytes.writeBigUInt64BE(BigInt(n));
  bytes[0] = 0x01; // eight bytes long; sizes here stay far below 2^56
  return bytes;
}

function element(id, ...parts) {
  return sized(id, false, ...parts);
}

// An element whose size is unknown (all ones): it runs to what follows, as a recording
// written as it goes has them.
function unsized(id, ...parts) {
  return sized(id, true, ...parts);
}

function sized(id, unknown, ...parts) {
  const payload = Buffer.concat(parts.map(p => (Buffer.isBuffer(p) ? p : typeof p === 'string' ? Buffer.from(p) : Buffer.from([p]))));
  const hex = id.toString(16);
  const size = unknown ? Buffer.from([0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff]) : vintSize(payload.length);
  return Buffer.concat([Buffer.from(hex.length % 2 ? `0${hex}` : hex, 'hex'), size, payload]);
}

function uint16(n) {
  const b = Buffer.alloc(2);
  b.writeUInt16BE(n);
  return b;
}

// A WebM file built as the game's recorder builds one, in miniature (its frames are only
// their headers: no decoder makes a picture of them); `change` alters its parts, `live`
// makes the segment and the cluster of unknown size, `padding` puts an empty (Void) element
// of that many bytes before the cluster.
function webm(change = {}) {
  const o = { docType: 'webm', codec: 'V_VP8', width: 64, height: 48, trackType: 1, key: true, frames: 1, live: false, padding: 0, ...change };
  const outer = o.live ? unsized : element;
  const vp8Key = Buffer.concat([Buffer.from([0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a]), uint16(o.width), uint16(o.height), Buffer.alloc(8)]);
  const frame = o.key ? vp8Key : Buffer.from([0x31, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0]);
  const blocks = [];
  for (let i = 0; i < o.frames; i++) blocks.push(element(0xa3, 0x81, uint16(i * 33), i === 0 && o.key ? 0x80 : 0x00, i === 0 ? frame : Buffer.from([0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0])));
  return Buffer.concat([
    element(0x1a45dfa3, element(0x4286, 1), element(0x4282, o.docType)),
    outer(0x18538067,
      element(0x1549a966, element(0x2ad7b1, Buffer.from([0x0f, 0x42, 0x40]))),
      element(0x1654ae6b, element(0xae, element(0xd7, 1), element(0x83, o.trackType), element(0x86, o.codec),
        element(0xe0, element(0xb0, uint16(o.width)), element(0xba, uint16(o.height))))),
      o.padding ? element(0xec, Buffer.alloc(o.padding - 9)) : Buffer.alloc(0),
      outer(0x1f43b675, element(0xe7, 0), ...blocks)),
  ]);
}

module.exports = { database, liveBackend, FakeClock, player, serve, processes, call, videoService, webm, element };
