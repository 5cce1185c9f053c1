// HTTP face of the local social network (mounted under /social). POST /login with
// {"id", "secret"} gives {"id", "access_token", "expires_in"}; calls about the player carry
// "Authorization: Bearer <access token>" until the token expires or POST /logout revokes
// it. Every id in a path is checked for shape before it is looked up.
const express = require('express');
const fs = require('fs');
const zlib = require('zlib');
const { socialIdPattern } = require('../auth/socialAuth');
const { pictureSize, pictureTypes } = require('./pictureHeader');
const { maxSecretLength } = require('./secrets');
const { MediaCheck } = require('../mediaCheck');
const { maxRequestsPerRecipient, maxRequestsPerSender } = require('./socialService');
const { BodyFolder } = require('../bodyFolder');
const { BodyClaims } = require('../bodyClaims');
const { KiB, fileBody, jsonBody } = require('../requestLimits');
const { refuseWithCode } = require('../refusalCodes');

const requestIdPattern = /^[0-9]{1,18}$/;
const photoIdPattern = /^[0-9]{1,18}$/;
const maxRecipients = 50;
const maxPhotoBytes = 4 * 1024 * 1024;
const maxPhotoSide = 4096;
const maxCaptionLength = 500;
const maxLinkLength = 300;

// Why a request was not stored (socialService.sendRequest's reasons).
const refusalText = {
  not_friend: 'only friends receive requests',
  inbox_full: `the inbox holds ${maxRequestsPerRecipient} requests, as many as it takes`,
  sender_full: `the inbox holds ${maxRequestsPerSender} requests from you already, as many as it takes from one friend`,
};

// The error of a request not stored for some recipients: every reason with the recipients it
// holds for, and as the code the reason when all share one ("mixed" when they do not).
function refusalOfRequests(refused, recipients) {
  const byReason = new Map();
  for (const { to, reason } of refused) byReason.set(reason, [...(byReason.get(reason) || []), to]);
  const reasons = [...byReason].map(([reason, to]) => `${refusalText[reason]} (${to.join(', ')})`);
  const code = byReason.size === 1 ? refused[0].reason : 'mixed';
  return { message: `not sent to ${refused.length} of ${recipients}: ${reasons.join('; ')}`, code };
}

function fail(res, status, message) {
  return res.status(status).json({ error: { message } });
}

// A caption or link from the query: absent is empty; repeated or too long is refused.
function queryText(value, maxLength) {
  if (value === undefined) return '';
  if (typeof value !== 'string' || value.length > maxLength) return null;
  return value;
}

function isWebLink(text) {
  if (text === '') return true;
  try {
    const url = new URL(text);
    return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== '';
  } catch {
    return false;
  }
}

// A flat square picture in the identity's colour with a lighter head shape, as PNG.
function picturePng(colour, size = 64) {
  const rgb = [1, 3, 5].map(i => parseInt(colour.slice(i, i + 2), 16));
  const light = rgb.map(c => Math.min(255, c + 90));
  const rows = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 3);
    for (let x = 0; x < size; x++) {
      const dx = x - size / 2, dyHead = y - size * 0.38, dyBody = y - size * 1.0;
      const head = dx * dx + dyHead * dyHead < (size * 0.2) ** 2;
      const body = dx * dx + dyBody * dyBody < (size * 0.42) ** 2;
      row.set(head || body ? light : rgb, 1 + x * 3);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per component
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

// A PNG chunk of that type around the data, with its length and CRC.
function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32 ? zlib.crc32(body) : crc32(body));
  return Buffer.concat([length, body, crc]);
}

function crc32(buffer) {
  let c = ~0;
  for (const byte of buffer) {
    c ^= byte;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

// service: the SocialService; media: the check of a photo's pixels (mediaCheck.js); bodies:
// where photos arrive ({folder}: bodyFolder.js) and the claims of those in flight ({claims}:
// bodyClaims.js).
function socialRoutes(service, { media = new MediaCheck(), bodies = {} } = {}) {
  const router = express.Router();
  const json = jsonBody({ limit: 8 * KiB, refuse: fail });

  const signedIn = async (req, res, next) => {
    const header = req.get('Authorization') || '';
    const token = header.startsWith('Bearer ') ? header.slice(7) : '';
    const id = token ? await service.userOfToken(token) : null;
    if (!id) return fail(res, 401, 'invalid access token');
    req.socialId = id;
    req.socialToken = token;
    next();
  };

  // The identity picker's list: who can log in here.
  router.get('/identities', async (req, res) => res.json({ data: await service.identities() }));

  // Login proves the identity with its secret (the one `scripts/backend add-identity`
  // wrote to the player's config folder).
  router.post('/login', json, async (req, res) => {
    const { id, secret } = req.body || {};
    if (typeof id !== 'string' || !socialIdPattern.test(id)) return fail(res, 400, 'id required');
    if (typeof secret !== 'string' || secret.length === 0 || secret.length > maxSecretLength) {
      return fail(res, 400, 'secret required');
    }
    // Turned away unchecked while a lock holds, and not at once: a flood of tries slows down
    // to what the server hardly notices. The address is the connection's: forwarding
    // headers are not believed.
    const made = await service.logIn(id, secret, req.socket.remoteAddress || '');
    if (made.wait > 0) {
      const seconds = Math.ceil(made.wait / 1000);
      res.set('Retry-After', String(seconds));
      await new Promise(resolve => setTimeout(resolve, Math.min(made.wait, service.throttle.limits.turnAwayDelayMs)));
      return fail(res, 429, `too many failed logins; try again in ${seconds} s`);
    }
    if (!made.token) return fail(res, 401, 'unknown identity or wrong secret');
    res.json({ id, access_token: made.token, expires_in: made.expiresIn });
  });

  router.post('/logout', signedIn, async (req, res) => {
    await service.revoke(req.socialToken);
    res.json({ ok: true });
  });

  router.get('/me', signedIn, async (req, res) => res.json(await service.profile(req.socialId)));
  router.get('/me/friends', signedIn, async (req, res) => res.json({ data: await service.friendsOf(req.socialId) }));
  router.get('/me/apprequests', signedIn, async (req, res) => res.json({ data: await service.requestsTo(req.socialId) }));

  // 200 only when every recipient's request was stored. Otherwise 409 with what was stored
  // and why the others were not: the game tells the player, a request is never dropped
  // silently.
  router.post('/me/apprequests', signedIn, json, async (req, res) => {
    const { message, object_id: objectId, to } = req.body || {};
    if (typeof message !== 'string' || !Array.isArray(to) || to.length === 0 || to.length > maxRecipients) {
      return fail(res, 400, 'message and recipients required');
    }
    if (!to.every(t => typeof t === 'string' && socialIdPattern.test(t))) return fail(res, 400, 'bad recipient id');
    const recipients = [...new Set(to)];
    const { made, sent, refused } = await service.sendRequest(req.socialId, message, objectId, recipients);
    if (refused.length === 0) return res.json({ request: made, to: sent });
    res.status(409).json({ error: refusalOfRequests(refused, recipients.length), request: made, to: sent, refused });
  });

  router.delete('/requests/:id', signedIn, async (req, res) => {
    const id = req.params.id;
    if (!requestIdPattern.test(id)) return fail(res, 400, 'bad request id');
    if (!(await service.deleteRequest(req.socialId, id))) return fail(res, 404, 'no such request');
    res.json({ id, success: true });
  });

  router.post('/me/invitations', signedIn, async (req, res) => {
    await service.recordInvitation(req.socialId);
    res.json({ ok: true });
  });

  router.post('/me/shares', signedIn, json, async (req, res) => {
    const { kind, tags } = req.body || {};
    if (kind !== 'photo' && kind !== 'link') return fail(res, 400, 'kind photo or link');
    // Only friends are tagged: the answer says who was.
    const tagged = await service.recordShare(req.socialId, kind, Array.isArray(tags) ? tags.filter(t => typeof t === 'string') : []);
    res.json({ ok: true, tagged });
  });

  // Photos: the raw picture is the body, caption and link come in the query; everything
  // but the picture is checked before it is read. The picture goes to a file as it arrives
  // and is checked there; only a whole picture within the limit is read back, to be stored.
  const claims = bodies.claims || new BodyClaims(service.db);
  const pictureBody = fileBody({
    limit: maxPhotoBytes, seconds: 30, refuse: refuseWithCode, folder: bodies.folder || new BodyFolder(), claim: req => claims.claim(req.socialId),
  });
  const photoRequest = (req, res, next) => {
    const caption = queryText(req.query.caption, maxCaptionLength);
    if (caption === null) return fail(res, 400, `caption of at most ${maxCaptionLength} characters`);
    const link = queryText(req.query.link, maxLinkLength);
    if (link === null || !isWebLink(link)) return fail(res, 400, `link: an http(s) URL of at most ${maxLinkLength} characters`);
    const type = (req.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    if (!pictureTypes.includes(type)) return fail(res, 400, 'Content-Type image/png or image/jpeg');
    req.photo = { caption, link, type };
    next();
  };
  router.post('/me/photos', signedIn, photoRequest, pictureBody(async (req, res, body) => {
    const { caption, link, type } = req.photo;
    const bytes = body ? await fs.promises.readFile(body.path) : null;
    if (!bytes) return refuseWithCode(res, 400, `the body is not an ${type} picture`, 'unreadable');
    const size = pictureSize(bytes, type);
    if (!size) return refuseWithCode(res, 400, `the body is not an ${type} picture`, 'unreadable');
    if (size.width > maxPhotoSide || size.height > maxPhotoSide) {
      return refuseWithCode(res, 413, `pictures are at most ${maxPhotoSide}x${maxPhotoSide}`);
    }
    // Then every pixel.
    const checked = await media.problem('picture', body, req.socialId);
    if (checked && checked.unavailable) return refuseWithCode(res, 503, checked.unavailable, 'check_unavailable');
    if (checked) return refuseWithCode(res, 400, `the body is not an ${type} picture: ${checked.refused}`, 'unreadable');
    const { id, dropped } = await service.addPhoto(req.socialId, { caption, link, type, ...size, bytes });
    res.status(201).json({ id, url: `/social/photos/${id}`, width: size.width, height: size.height, replaced: dropped });
  }));

  router.get('/me/photos', signedIn, async (req, res) => res.json({ data: await service.photosOf(req.socialId) }));

  // The owner and the owner's friends see a photo; anyone else learns nothing of it.
  router.get('/photos/:id', signedIn, async (req, res) => {
    const photo = photoIdPattern.test(req.params.id) ? await service.photoFor(req.socialId, req.params.id) : null;
    if (!photo) return fail(res, 404, 'no such photo');
    res.set('Cache-Control', 'private, no-store');
    res.set('X-Content-Type-Options', 'nosniff');
    res.type(photo.type).send(photo.bytes);
  });

  router.delete('/photos/:id', signedIn, async (req, res) => {
    const deleted = photoIdPattern.test(req.params.id) && (await service.deletePhoto(req.socialId, req.params.id));
    if (!deleted) return fail(res, 404, 'no such photo of yours');
    res.json({ id: req.params.id, deleted: true });
  });

  router.get('/users/:id/picture', async (req, res) => {
    const user = socialIdPattern.test(req.params.id) ? await service.identity(req.params.id) : null;
    if (!user) return fail(res, 404, 'no such user');
    res.type('png').send(picturePng(user.colour));
  });

  // Errors get this service's error shape.
  router.use((error, req, res, next) => {
    if (res.headersSent) return next(error);
    if (error && typeof error.status === 'number' && error.status >= 400 && error.status < 500) {
      return fail(res, error.status, 'the request could not be read');
    }
    console.error(`social: ${error && error.stack ? error.stack : error}`);
    return fail(res, 500, 'internal error');
  });

  return router;
}

module.exports = { socialRoutes, picturePng, pngChunk };
