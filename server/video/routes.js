// The gameplay-video service of the local backend (mounted under /video): players upload
// their recordings (WebM) with the level's metadata, and the community list shows what was
// uploaded. Every call carries the social network's "Authorization: Bearer <token>".
// Videos and their metadata live in the backend's database beside the social network's
// state, so any number of server processes serve them.
const express = require('express');

const maxVideoBytes = 64 * 1024 * 1024;
const maxVideos = 500;
const maxPendingPerPlayer = 5;
const listLimit = 50;
const idPattern = /^[0-9]{1,9}$/;
// Every WebM file starts with the EBML magic and names its doc type "webm".
const ebmlMagic = Buffer.from([0x1a, 0x45, 0xdf, 0xa3]);

function isWebm(buffer) {
  return buffer.length > 64 && buffer.subarray(0, 4).equals(ebmlMagic) && buffer.subarray(0, 64).includes('webm');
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
  constructor(social) {
    this.social = social;
  }

  async create(owner, metadata) {
    const rows = await this.social.query(
      `INSERT INTO social.videos (owner, gamename, level, score, star, created_ms)
       SELECT $1, $2, $3, $4, $5, $6
       WHERE (SELECT count(*) FROM social.videos WHERE owner = $1 AND NOT complete) < $7
         AND (SELECT count(*) FROM social.videos) < $8
       RETURNING id`,
      [owner, metadata.gamename, metadata.level, metadata.score, metadata.star, Date.now(), maxPendingPerPlayer,
        maxVideos]);
    return rows.length === 1 ? { id: Number(rows[0].id) } : null;
  }

  async find(id) {
    const rows = await this.social.query(
      'SELECT id, owner, gamename, level, score, star, size, complete, created_ms FROM social.videos WHERE id = $1',
      [id]);
    return rows.length === 1 ? describeRow(rows[0]) : null;
  }

  // Stores the bytes of a video still waiting for them; false when another upload came first.
  async complete(id, bytes) {
    const rows = await this.social.query(
      'UPDATE social.videos SET bytes = $2, size = $3, complete = true WHERE id = $1 AND NOT complete RETURNING id',
      [id, bytes, bytes.length]);
    return rows.length === 1;
  }

  async bytesOf(id) {
    const rows = await this.social.query('SELECT bytes FROM social.videos WHERE id = $1 AND complete', [id]);
    return rows.length === 1 ? rows[0].bytes : null;
  }

  async list() {
    const rows = await this.social.query(
      `SELECT v.id, v.owner, i.name, v.gamename, v.level, v.score, v.star, v.size, v.complete, v.created_ms
       FROM social.videos v JOIN social.identities i ON i.id = v.owner
       WHERE v.complete ORDER BY v.id DESC LIMIT $1`, [listLimit]);
    return rows.map(describeRow);
  }
}

function describeRow(r) {
  return {
    id: Number(r.id), owner: r.owner, owner_name: r.name || '', gamename: r.gamename, level: r.level,
    score: Number(r.score), star: r.star, bytes: Number(r.size), complete: r.complete,
    created: new Date(Number(r.created_ms)).toISOString(),
  };
}

function videoRoutes({ social }) {
  const store = new VideoStore(social);
  const router = express.Router();
  const json = express.json({ limit: '4kb' });
  const raw = express.raw({ type: 'video/webm', limit: maxVideoBytes });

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
    if (!video) return res.status(429).json({ error: { message: 'too many videos' } });
    res.status(201).json({ id: video.id });
  }));

  router.put('/uploads/:id', signedIn, (req, res, next) => {
    if (!req.is('video/webm')) return res.status(415).json({ error: { message: 'video/webm expected' } });
    next();
  }, raw, handled(async (req, res) => {
    const video = await videoOf(req, res);
    if (!video) return;
    if (video.owner !== req.socialId) return res.status(403).json({ error: { message: 'not your video' } });
    if (video.complete) return res.status(409).json({ error: { message: 'already uploaded' } });
    if (!Buffer.isBuffer(req.body) || !isWebm(req.body)) return res.status(400).json({ error: { message: 'not a WebM video' } });
    if (!(await store.complete(video.id, req.body))) return res.status(409).json({ error: { message: 'already uploaded' } });
    res.json({ id: video.id, bytes: req.body.length });
  }));

  router.get('/uploads/:id', signedIn, handled(async (req, res) => {
    const video = await videoOf(req, res);
    if (!video) return;
    const bytes = video.complete ? await store.bytesOf(video.id) : null;
    if (!bytes) return res.status(404).json({ error: { message: 'no such video' } });
    res.type('video/webm').send(bytes);
  }));

  // Body too large or unreadable: a JSON answer, not an HTML page.
  router.use((err, req, res, next) => {
    if (err && err.type === 'entity.too.large') return res.status(413).json({ error: { message: 'video too large' } });
    if (err) return res.status(400).json({ error: { message: 'bad request' } });
    next();
  });

  return router;
}

module.exports = { videoRoutes, cleanMetadata, isWebm };
