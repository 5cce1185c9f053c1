// The gameplay-video service of the local backend (mounted under /video): players upload
// their recordings (WebM) with the level's metadata, and the community list shows what was
// uploaded. Every call carries the social network's "Authorization: Bearer <token>".
// Videos live in a folder of the backend's state, each written under a temporary name and
// renamed into place; the index beside them is written the same way.
const express = require('express');
const fs = require('fs');
const path = require('path');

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

class VideoStore {
  constructor(folder) {
    this.folder = folder;
    fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
    this.indexFile = path.join(folder, 'index.json');
    this.videos = [];
    this.nextId = 1;
    try {
      const saved = JSON.parse(fs.readFileSync(this.indexFile, 'utf8'));
      if (Array.isArray(saved.videos)) this.videos = saved.videos.filter(v => v && Number.isInteger(v.id));
      this.nextId = Math.max(1, ...this.videos.map(v => v.id + 1));
    } catch (e) {
      // No index yet (or an unreadable one): start empty.
    }
  }

  fileOf(id) {
    return path.join(this.folder, `${id}.webm`);
  }

  writeAtomically(file, data) {
    const temp = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(temp, data, { mode: 0o600 });
    fs.renameSync(temp, file);
  }

  save() {
    this.writeAtomically(this.indexFile, JSON.stringify({ videos: this.videos }));
  }

  create(owner, metadata) {
    const pending = this.videos.filter(v => v.owner === owner && !v.complete).length;
    if (pending >= maxPendingPerPlayer || this.videos.length >= maxVideos) return null;
    const video = { id: this.nextId++, owner, ...metadata, bytes: 0, complete: false, created: new Date().toISOString() };
    this.videos.push(video);
    this.save();
    return video;
  }

  find(id) {
    return this.videos.find(v => v.id === id) || null;
  }

  complete(video, bytes) {
    this.writeAtomically(this.fileOf(video.id), bytes);
    video.bytes = bytes.length;
    video.complete = true;
    this.save();
  }

  list() {
    return this.videos.filter(v => v.complete).sort((a, b) => b.id - a.id).slice(0, listLimit);
  }
}

function videoRoutes({ social, folder }) {
  const store = new VideoStore(folder);
  const router = express.Router();
  const json = express.json({ limit: '4kb' });
  const raw = express.raw({ type: 'video/webm', limit: maxVideoBytes });

  const signedIn = (req, res, next) => {
    const header = req.get('Authorization') || '';
    const id = header.startsWith('Bearer ') ? social.userOfToken(header.slice(7)) : null;
    if (!id) return res.status(401).json({ error: { message: 'invalid access token' } });
    req.socialId = id;
    next();
  };

  const videoOf = (req, res) => {
    if (!idPattern.test(req.params.id)) {
      res.status(400).json({ error: { message: 'bad video id' } });
      return null;
    }
    const video = store.find(Number(req.params.id));
    if (!video) res.status(404).json({ error: { message: 'no such video' } });
    return video;
  };

  const nameOf = id => {
    const user = social.users.get(id);
    return user ? user.name : '';
  };

  const describe = v => ({
    id: v.id, owner: v.owner, owner_name: nameOf(v.owner), gamename: v.gamename, level: v.level,
    score: v.score, star: v.star, bytes: v.bytes, created: v.created,
  });

  router.get('/list', signedIn, (req, res) => res.json({ data: store.list().map(describe) }));

  router.post('/uploads', signedIn, json, (req, res) => {
    if (!req.is('application/json')) return res.status(415).json({ error: { message: 'JSON metadata expected' } });
    const metadata = cleanMetadata(req.body);
    if (!metadata) return res.status(400).json({ error: { message: 'bad metadata' } });
    const video = store.create(req.socialId, metadata);
    if (!video) return res.status(429).json({ error: { message: 'too many videos' } });
    res.status(201).json({ id: video.id });
  });

  router.put('/uploads/:id', signedIn, (req, res, next) => {
    if (!req.is('video/webm')) return res.status(415).json({ error: { message: 'video/webm expected' } });
    next();
  }, raw, (req, res) => {
    const video = videoOf(req, res);
    if (!video) return;
    if (video.owner !== req.socialId) return res.status(403).json({ error: { message: 'not your video' } });
    if (video.complete) return res.status(409).json({ error: { message: 'already uploaded' } });
    if (!Buffer.isBuffer(req.body) || !isWebm(req.body)) return res.status(400).json({ error: { message: 'not a WebM video' } });
    store.complete(video, req.body);
    res.json({ id: video.id, bytes: video.bytes });
  });

  router.get('/uploads/:id', signedIn, (req, res) => {
    const video = videoOf(req, res);
    if (!video) return;
    if (!video.complete) return res.status(404).json({ error: { message: 'no such video' } });
    res.type('video/webm');
    res.sendFile(`${video.id}.webm`, { root: store.folder, dotfiles: 'deny' });
  });

  // Body too large or unreadable: a JSON answer, not an HTML page.
  router.use((err, req, res, next) => {
    if (err && err.type === 'entity.too.large') return res.status(413).json({ error: { message: 'video too large' } });
    if (err) return res.status(400).json({ error: { message: 'bad request' } });
    next();
  });

  return router;
}

module.exports = { videoRoutes, cleanMetadata, isWebm };
