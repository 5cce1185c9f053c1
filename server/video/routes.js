// The gameplay-video service of the local backend (mounted under /video): players upload
// their recordings (WebM) with the level's metadata, and the community list shows what was
// uploaded. Every call carries the social network's "Authorization: Bearer <token>".
// Videos and their metadata live in the backend's database beside the social network's
// state, so any number of server processes serve them. A video's bytes go to a file as they
// arrive, are checked there and stored from there in parts of 256 KiB, and go back out part
// by part: no process holds a whole video.
const express = require('express');
const fs = require('fs');
const { KiB, MiB, fileBody, jsonBody } = require('../requestLimits');
const { numberSetting } = require('../settings');
const { webmProblem } = require('./webm');
const { MediaCheck } = require('../mediaCheck');
const { BodyFolder } = require('../bodyFolder');
const { BodyClaims } = require('../bodyClaims');
const { inTransaction } = require('../transaction');
const { streamed } = require('../streamMemory');
const { refuseWithCode } = require('../refusalCodes');

const maxVideoBytes = 64 * MiB;
const partBytes = 256 * KiB;
const listLimit = 50;
const idPattern = /^[0-9]{1,9}$/;
// Every change of the table runs under this lock, so that quotas hold across processes.
const videoLock = 0x76696465;

// The limits, from the backend's settings. A player keeps at most `perPlayer` videos and
// `playerBytes` bytes; an upload made and never finished is dropped after
// `pendingSeconds`, and one beyond `pendingPerPlayer` unfinished ones drops the oldest of
// them that no body is arriving for (a body being received or checked holds its upload; when
// every one is held, the new upload is refused until one is done). The service keeps at most `videos` videos and `bytes` bytes in all: past that a
// new upload of a player within their own quota makes room by dropping the oldest video
// of whoever holds the most bytes, so that no player can shut the others out.
function videoLimits(env = process.env) {
  return {
    perPlayer: numberSetting('KITCHEN_VIDEO_PLAYER_VIDEOS', 10, 1, 10000, env),
    playerBytes: numberSetting('KITCHEN_VIDEO_PLAYER_MEGABYTES', 256, 1, 1 << 20, env) * MiB,
    videos: numberSetting('KITCHEN_VIDEO_MAX_VIDEOS', 500, 1, 1000000, env),
    bytes: numberSetting('KITCHEN_VIDEO_MAX_MEGABYTES', 8192, 1, 1 << 24, env) * MiB,
    pendingPerPlayer: 3,
    pendingSeconds: numberSetting('KITCHEN_VIDEO_PENDING_SECONDS', 900, 1, 7 * 24 * 3600, env),
  };
}

// "256 MB", or kilobytes below a megabyte.
function sizeText(bytes) {
  return bytes >= MiB ? `${Math.floor(bytes / MiB)} MB` : `${Math.ceil(bytes / KiB)} KB`;
}

function intIn(value, min, max) {
  return Number.isInteger(value) && value >= min && value <= max;
}

// The metadata a recording may carry, checked field by field; null when it is not acceptable.
function cleanMetadata(body) {
  if (!body || typeof body !== 'object' || Array.isArray(body)) return null;
  const out = { gamename: '', level: 0, score: 0, star: 0 };
  if (body.gamename !== undefined) {
    if (typeof body.gamename !== 'string' || body.gamename.length > 64) return null;
    out.gamename = body.gamename;
  }
  for (const [key, max] of [['level', 100000], ['score', 1000000000], ['star', 3]]) {
    if (body[key] === undefined) continue;
    if (!intIn(body[key], 0, max)) return null;
    out[key] = body[key];
  }
  return out;
}

// The videos and their metadata, in the social network's schema of the backend's database,
// so that every server process sees the same uploads.
class VideoStore {
  // table, parts: where the videos and their bytes are (tests use tables of their own);
  // claims: the claims of the bodies in flight (bodyClaims.js), which hold their uploads.
  constructor(social, limits, { clock = () => Date.now(), table = 'social.videos', parts = 'social.video_parts', claims }) {
    this.social = social;
    this.limits = limits;
    this.clock = clock;
    this.table = table;
    this.parts = parts;
    this.claims = claims;
  }

  // fn(query) inside a transaction holding the video lock; query gives the rows.
  locked(fn) {
    return inTransaction(this.social.db, async sql => {
      await sql('SELECT pg_advisory_xact_lock($1)', [videoLock]);
      return fn(async (text, values) => (await sql(text, values)).rows);
    });
  }

  // A new upload waiting for its bytes: {id}, or {refused, status, code, retryAfter} with
  // the reason. Unfinished uploads that expired or make room for this one go, but never one
  // whose body is being received or checked: that upload is in use, and dropping it would
  // waste its bytes and answer its PUT with a cause that is not its own.
  async create(owner, metadata) {
    const { perPlayer, pendingPerPlayer, pendingSeconds } = this.limits;
    return this.locked(async query => {
      // No body starts for an upload this finds idle until it is done.
      await this.claims.holdOff(query);
      const now = this.clock();
      const idle = `NOT ${this.claims.heldSql(`'video:' || v.id`, '$2')}`;
      const claimNow = this.claims.clock();
      await query(`DELETE FROM ${this.table} v WHERE NOT complete AND created_ms < $1 AND ${idle}`,
        [now - pendingSeconds * 1000, claimNow]);
      const [counts] = await query(
        `SELECT count(*) FILTER (WHERE complete) AS complete, count(*) FILTER (WHERE NOT complete) AS pending,
           count(*) FILTER (WHERE NOT complete AND ${idle}) AS idle
         FROM ${this.table} v WHERE owner = $1`, [owner, claimNow]);
      if (Number(counts.complete) >= perPlayer) {
        return { status: 429, refused: `you have ${perPlayer} videos, as many as a player may keep; delete one to upload another`, code: 'quota' };
      }
      // The oldest idle unfinished uploads make room for this one.
      const extra = Number(counts.pending) - (pendingPerPlayer - 1);
      if (extra > Number(counts.idle)) {
        return {
          status: 429, code: 'too_many', retryAfter: this.claims.limits.retryAfterSeconds,
          refused: `your ${Number(counts.pending)} unfinished uploads are being received or checked; send this one when one of them is done`,
        };
      }
      if (extra > 0) {
        await query(
          `DELETE FROM ${this.table} WHERE id IN (SELECT v.id FROM ${this.table} v WHERE owner = $1 AND NOT complete
           AND ${idle} ORDER BY v.id LIMIT $3)`, [owner, claimNow, extra]);
      }
      const rows = await query(
        `INSERT INTO ${this.table} (owner, gamename, level, score, star, created_ms)
         VALUES ($1, $2, $3, $4, $5, $6) RETURNING id`,
        [owner, metadata.gamename, metadata.level, metadata.score, metadata.star, now]);
      return { id: Number(rows[0].id) };
    });
  }

  // Whether the upload waited for its bytes longer than it may.
  expired(video) {
    return video.createdMs < this.clock() - this.limits.pendingSeconds * 1000;
  }

  async find(id) {
    const rows = await this.social.query(
      `SELECT id, owner, gamename, level, score, star, size, complete, created_ms FROM ${this.table} WHERE id = $1`,
      [id]);
    return rows.length === 1 ? describeRow(rows[0]) : null;
  }

  // The file's bytes as the parts of an upload still waiting for them, read a part at a
  // time, outside the video lock (they count for nothing until the upload is complete):
  // {ok}, {already} when the upload is complete, {gone} when there is none.
  async writeParts(id, file) {
    return inTransaction(this.social.db, async sql => {
      const [upload] = (await sql(`SELECT complete FROM ${this.table} WHERE id = $1 FOR UPDATE`, [id])).rows;
      if (!upload) return { gone: true };
      if (upload.complete) return { already: true };
      await sql(`DELETE FROM ${this.parts} WHERE video = $1`, [id]);
      const fd = await fs.promises.open(file.path, 'r');
      // One buffer for every part: each is sent before the next is read.
      const buffer = Buffer.alloc(Math.min(partBytes, file.size));
      try {
        for (let seq = 0; seq * partBytes < file.size; seq++) {
          const part = buffer.subarray(0, Math.min(partBytes, file.size - seq * partBytes));
          const { bytesRead } = await fd.read(part, 0, part.length, seq * partBytes);
          if (bytesRead !== part.length) throw new Error('an upload\'s file ended early');
          await sql(`INSERT INTO ${this.parts} (video, seq, bytes) VALUES ($1, $2, $3)`, [id, seq, part]);
          streamed(part.length);
        }
      } finally {
        await fd.close();
      }
      return { ok: true };
    });
  }

  // Stores the bytes of an upload still waiting for them (`file`: {path, size} of the file
  // they arrived in): {ok}, {already} when another upload came first, {expired} when it was
  // not finished in time, {gone} when its owner deleted it meanwhile, or {refused, status}
  // when the owner's quota has no room.
  async complete(id, owner, file) {
    const written = await this.writeParts(id, file);
    if (!written.ok) return written;
    const stored = await this.completeWritten(id, owner, file.size);
    if (stored.gone || stored.expired || stored.refused) await this.social.query(`DELETE FROM ${this.parts} WHERE video = $1`, [id]);
    return stored;
  }

  async completeWritten(id, owner, size) {
    const { perPlayer, playerBytes, videos, bytes: maxBytes, pendingSeconds } = this.limits;
    return this.locked(async query => {
      const now = this.clock();
      const [upload] = await query(`SELECT complete, created_ms FROM ${this.table} WHERE id = $1`, [id]);
      if (!upload) return { gone: true };
      if (upload.complete) return { already: true };
      if (Number(upload.created_ms) < now - pendingSeconds * 1000) {
        await query(`DELETE FROM ${this.table} WHERE id = $1`, [id]);
        return { expired: true };
      }
      const [mine] = await query(
        `SELECT count(*) AS count, coalesce(sum(size), 0) AS size FROM ${this.table} WHERE owner = $1 AND complete`, [owner]);
      if (Number(mine.count) >= perPlayer) {
        return { status: 429, code: 'quota', refused: `you have ${perPlayer} videos, as many as a player may keep; delete one to upload another` };
      }
      if (Number(mine.size) + size > playerBytes) {
        return { status: 413, code: 'quota', refused: `your videos would take more than ${sizeText(playerBytes)}, as much as a player may keep; delete one to upload another` };
      }
      // Room in the whole service: the heaviest player's oldest videos go first.
      for (;;) {
        const [all] = await query(`SELECT count(*) AS count, coalesce(sum(size), 0) AS size FROM ${this.table} WHERE complete`);
        if (Number(all.count) + 1 <= videos && Number(all.size) + size <= maxBytes) break;
        const dropped = await query(
          `DELETE FROM ${this.table} WHERE id = (
             SELECT v.id FROM ${this.table} v JOIN (
               SELECT owner, sum(size) AS size, count(*) AS count FROM ${this.table} WHERE complete
               GROUP BY owner ORDER BY size DESC, count DESC, owner LIMIT 1) heaviest ON heaviest.owner = v.owner
             WHERE v.complete ORDER BY v.id LIMIT 1)
           RETURNING id`);
        if (dropped.length === 0) break;
      }
      await query(`UPDATE ${this.table} SET size = $2, complete = true WHERE id = $1`, [id, size]);
      return { ok: true };
    });
  }

  // Deletes the owner's video (finished or not); whether there was one.
  async remove(id, owner) {
    const rows = await this.social.query(`DELETE FROM ${this.table} WHERE id = $1 AND owner = $2 RETURNING id`, [id, owner]);
    return rows.length === 1;
  }

  // The bytes of a complete video, a part at a time.
  async *partsOf(id) {
    for (let seq = 0; ; seq++) {
      const rows = await this.social.query(`SELECT bytes FROM ${this.parts} WHERE video = $1 AND seq = $2`, [id, seq]);
      if (rows.length === 0) return;
      yield rows[0].bytes;
    }
  }

  async list() {
    const rows = await this.social.query(
      `SELECT v.id, v.owner, i.name, v.gamename, v.level, v.score, v.star, v.size, v.complete, v.created_ms
       FROM ${this.table} v JOIN social.identities i ON i.id = v.owner
       WHERE v.complete ORDER BY v.id DESC LIMIT $1`, [listLimit]);
    return rows.map(describeRow);
  }
}

// Once the answer takes more, or its connection is gone.
function drained(res) {
  return new Promise(resolve => {
    const done = () => {
      res.off('drain', done);
      res.off('close', done);
      resolve();
    };
    res.on('drain', done);
    res.on('close', done);
  });
}

function describeRow(r) {
  return {
    id: Number(r.id), owner: r.owner, owner_name: r.name || '', gamename: r.gamename, level: r.level,
    score: Number(r.score), star: r.star, bytes: Number(r.size), complete: r.complete,
    created: new Date(Number(r.created_ms)).toISOString(), createdMs: Number(r.created_ms),
  };
}

// social: the social network (who is signed in); limits: videoLimits(); store: the
// VideoStore's options (tests give a clock and tables of their own); media: the check of
// an upload's frames (mediaCheck.js); bodies: where uploads arrive ({folder}: bodyFolder.js)
// and the claims of those in flight ({claims}: bodyClaims.js), and how long one may take
// ({seconds}).
function videoRoutes({ social, limits = videoLimits(), store: storeOptions = {}, media = new MediaCheck(), bodies = {} }) {
  const claims = bodies.claims || new BodyClaims(social.db);
  const store = new VideoStore(social, limits, { ...storeOptions, claims });
  const router = express.Router();
  const refuse = refuseWithCode;
  const json = jsonBody({ limit: 4 * KiB, refuse });
  const videoBody = fileBody({
    limit: maxVideoBytes,
    seconds: bodies.seconds || 120,
    refuse: (res, status, message) => refuse(res, status, status === 413 ? `a video is at most ${sizeText(maxVideoBytes)}` : message),
    folder: bodies.folder || new BodyFolder(),
    claim: async req => {
      const claimed = await claims.claim(req.socialId, `video:${req.video.id}`);
      if (claimed.refused) return claimed;
      // A newer upload may have taken this one's place (or its owner deleted it) since it
      // was looked up; once claimed, nothing but its owner drops it.
      if (await store.find(req.video.id)) return claimed;
      claimed.release();
      return { status: 404, refused: 'no such upload (it was deleted, or a newer upload of yours took its place)' };
    },
  });

  // Express 4 does not pass a rejected promise on: every async handler goes through this.
  const handled = fn => (req, res, next) => Promise.resolve(fn(req, res, next)).catch(next);

  const signedIn = handled(async (req, res, next) => {
    const header = req.get('Authorization') || '';
    const id = header.startsWith('Bearer ') ? await social.userOfToken(header.slice(7)) : null;
    if (!id) return res.status(401).json({ error: { message: 'invalid access token' } });
    req.socialId = id;
    next();
  });

  const videoOf = async (req, res) => {
    if (!idPattern.test(req.params.id)) {
      res.status(400).json({ error: { message: 'bad video id' } });
      return null;
    }
    const video = await store.find(Number(req.params.id));
    if (!video) res.status(404).json({ error: { message: 'no such video' } });
    return video;
  };

  const describe = v => ({
    id: v.id, owner: v.owner, owner_name: v.owner_name, gamename: v.gamename, level: v.level,
    score: v.score, star: v.star, bytes: v.bytes, created: v.created,
  });

  router.get('/list', signedIn, handled(async (req, res) => res.json({ data: (await store.list()).map(describe) })));

  router.post('/uploads', signedIn, json, handled(async (req, res) => {
    if (!req.is('application/json')) return res.status(415).json({ error: { message: 'JSON metadata expected' } });
    const metadata = cleanMetadata(req.body);
    if (!metadata) return res.status(400).json({ error: { message: 'bad metadata' } });
    const video = await store.create(req.socialId, metadata);
    if (video.retryAfter) res.set('Retry-After', String(video.retryAfter));
    if (video.refused) return refuse(res, video.status, video.refused, video.code);
    res.status(201).json({ id: video.id });
  }));

  // Whose upload it is and whether it still waits for its bytes are known before a byte of
  // them is read.
  const waitingUpload = handled(async (req, res, next) => {
    if (!req.is('video/webm')) return refuse(res, 415, 'video/webm expected');
    const video = await videoOf(req, res);
    if (!video) return;
    if (video.owner !== req.socialId) return refuse(res, 403, 'not your video');
    if (video.complete) return refuse(res, 409, 'already uploaded', 'already_uploaded');
    if (store.expired(video)) return refuse(res, 404, 'no such upload (it was not finished in time)', 'expired');
    req.video = video;
    next();
  });

  router.put('/uploads/:id', signedIn, waitingUpload, videoBody(async (req, res, body) => {
    const { video } = req;
    const problem = body && body.size > 0 ? webmProblem(body) : 'it is empty';
    if (problem) return refuse(res, 400, `not a WebM video the game can play: ${problem}`, 'unreadable');
    // Then every frame through the game's decoder.
    const checked = await media.problem('video', body, req.socialId);
    if (checked && checked.unavailable) return refuse(res, 503, checked.unavailable, 'check_unavailable');
    if (checked) return refuse(res, 400, `not a WebM video the game can play: ${checked.refused}`, 'unreadable');
    const stored = await store.complete(video.id, req.socialId, body);
    if (stored.already) return refuse(res, 409, 'already uploaded', 'already_uploaded');
    if (stored.expired) return refuse(res, 404, 'no such upload (it was not finished in time)', 'expired');
    // Nothing else drops an upload whose body is held (VideoStore.create skips those).
    if (stored.gone) return refuse(res, 404, 'no such upload (it was deleted while its bytes arrived)');
    if (stored.refused) return refuse(res, stored.status, stored.refused, stored.code);
    res.json({ id: video.id, bytes: body.size });
  }));

  router.get('/uploads/:id', signedIn, handled(async (req, res) => {
    const video = await videoOf(req, res);
    if (!video) return;
    if (!video.complete) return res.status(404).json({ error: { message: 'no such video' } });
    res.type('video/webm').set('Content-Length', String(video.bytes));
    let sent = 0;
    for await (const part of store.partsOf(video.id)) {
      sent += part.length;
      streamed(part.length);
      if (!res.write(part)) await drained(res);
      if (res.destroyed) return;
    }
    // Deleted while it went out: the answer must not pass for the whole video.
    if (sent !== video.bytes) return res.destroy();
    res.end();
  }));

  // A player deletes their own video, uploaded or still waiting for its bytes.
  router.delete('/uploads/:id', signedIn, handled(async (req, res) => {
    const video = await videoOf(req, res);
    if (!video) return;
    if (video.owner !== req.socialId) return refuse(res, 403, 'not your video');
    if (!(await store.remove(video.id, req.socialId))) return refuse(res, 404, 'no such video');
    res.json({ id: video.id, deleted: true });
  }));

  // Anything else that went wrong: a JSON answer, not an HTML page.
  router.use((err, req, res, next) => {
    if (!err || res.headersSent) return next(err);
    console.error(`video: ${err.stack || err}`);
    return refuse(res, 500, 'internal error');
  });

  return router;
}

module.exports = { videoRoutes, videoLimits, cleanMetadata };
