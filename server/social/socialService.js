// The local social network: identities with names, pictures and secrets, friendships,
// access tokens, app requests fanned out to friends, invitations, shares and photos. Its
// state lives in PostgreSQL (socialSchema.js), so any number of server processes serve
// the same network; nothing is kept in a process between calls.
const crypto = require('crypto');
const { socialIdPattern } = require('../auth/socialAuth');
const { randomText, hashSecret, secretMatches, tokenDigest, maxSecretLength } = require('./secrets');
const { LoginThrottle } = require('./loginThrottle');
const { inTransaction, keyLocked } = require('../transaction');
const { MiB } = require('../requestLimits');
const { numberSetting } = require('../settings');

const maxRequestsPerRecipient = 200;
// What one sender may have waiting in an inbox: the rest of it stays for the other friends.
const maxRequestsPerSender = 20;
const maxTextLength = 256;
const maxNameLength = 64;
const tokenLifetimeMs = 30 * 24 * 3600 * 1000;
// Access tokens an identity holds at once: every login gives one, so a player's devices and
// restarts within a token's lifetime take a few; past that the oldest goes, and its device
// logs in again.
const maxTokensPerIdentity = 32;
const maxListed = 1000;
// Classes of the per-player locks (the second number is the player's); any numbers the
// processes agree on.
const photoLock = 0x70686f74;
const inboxLock = 0x696e626f;
const tokenLock = 0x746f6b65;
const recordLock = 0x7265636f;
// The invitations and shares a player's record keeps: the newest, an older one goes.
const maxRecordedPerSender = 100;

// Times as the social network writes them: "2026-01-02T03:04:05+0000".
function facebookTime(ms) {
  return new Date(Number(ms)).toISOString().replace(/\.\d{3}Z$/, '+0000');
}

// A display name without control characters, at most maxNameLength long.
function cleanName(name, id) {
  const text = String(name || '').replace(/[\u0000-\u001f\u007f]/g, ' ').trim().slice(0, maxNameLength);
  return text || `Player ${id}`;
}

// What a player keeps of their shared photos, from the backend's settings: their newest
// `perPlayer` photos within `playerBytes`; an older one goes when a new one needs room.
// The game has no place where a player looks after old shares, so a share never fails for
// want of room.
function photoLimits(env = process.env) {
  return {
    perPlayer: numberSetting('KITCHEN_PHOTO_PLAYER_PHOTOS', 50, 1, 10000, env),
    playerBytes: numberSetting('KITCHEN_PHOTO_PLAYER_MEGABYTES', 64, 4, 1 << 20, env) * MiB,
  };
}

class SocialService {
  // db: a pg Pool; clock: milliseconds since 1970; photos: photoLimits(); throttle: the
  // login throttle's limits (loginThrottle.js).
  // tokensPerIdentity: how many access tokens an identity holds at once.
  constructor(db, clock = () => Date.now(), { photos = photoLimits(), throttle = {}, tokensPerIdentity = maxTokensPerIdentity } = {}) {
    this.db = db;
    this.clock = clock;
    this.photoLimits = photos;
    this.tokensPerIdentity = tokensPerIdentity;
    this.throttle = new LoginThrottle(db, clock, throttle);
  }

  async query(sql, values) {
    return (await this.db.query(sql, values)).rows;
  }

  // Adds the identity or renames it; its secret stays.
  async addIdentity({ id, name, email, colour }) {
    if (typeof id !== 'string' || !socialIdPattern.test(id)) throw new Error('bad social id');
    const clean = cleanName(name, id);
    const [first, ...rest] = clean.split(' ');
    await this.query(
      `INSERT INTO social.identities (id, name, first_name, last_name, email, colour, created_ms)
       VALUES ($1, $2, $3, $4, $5, $6, $7)
       ON CONFLICT (id) DO UPDATE SET name = $2, first_name = $3, last_name = $4`,
      [id, clean, first, rest.join(' '), email || `${id}@players.local`,
        colour || '#' + crypto.createHash('sha1').update(id).digest('hex').slice(0, 6), this.clock()],
    );
  }

  // The identity picker's list; bounded so that the answer stays small.
  async identities() {
    return this.query('SELECT id, name FROM social.identities ORDER BY id LIMIT $1', [maxListed]);
  }

  async identity(id) {
    const rows = await this.query('SELECT id, name, colour FROM social.identities WHERE id = $1', [id]);
    return rows[0] || null;
  }

  async hasSecret(id, secret) {
    const rows = await this.query('SELECT secret_hash FROM social.identities WHERE id = $1', [id]);
    return rows.length === 1 && (await secretMatches(secret, rows[0].secret_hash));
  }

  // A new secret for the identity: every token given out before it stops working.
  async setSecret(id, secret) {
    const hash = await hashSecret(secret);
    return inTransaction(this.db, async query => {
      const updated = await query('UPDATE social.identities SET secret_hash = $2 WHERE id = $1', [id, hash]);
      await query('DELETE FROM social.tokens WHERE identity = $1', [id]);
      return updated.rowCount === 1;
    });
  }

  // Login from an address, through the login throttle: {token, expiresIn} when the secret
  // is the identity's, {wait} (milliseconds) when a lock turned the try away unchecked, else
  // {wrong: true}.
  async logIn(id, secret, address) {
    if (typeof secret !== 'string' || secret.length === 0 || secret.length > maxSecretLength) return { wrong: true };
    const outcome = await this.throttle.attempt(id, address, () => this.hasSecret(id, secret));
    if (outcome.wait > 0) return { wait: outcome.wait };
    if (!outcome.ok) return { wrong: true };
    await this.query('DELETE FROM social.tokens WHERE identity = $1 AND expires_ms <= $2', [id, this.clock()]);
    return (await this.issueToken(id)) || { wrong: true };
  }

  // Gives out `token` (a random one when absent) for the identity; {token, expiresIn}
  // (seconds), or null for an unknown identity. The identity keeps its newest
  // tokensPerIdentity tokens: older ones go in the same transaction, under the identity's
  // lock, so that logins at the same moment through several processes never keep more.
  // Every token lives as long (but the test hooks'), so the soonest to expire is the oldest.
  async issueToken(id, token = randomText(), lifetimeMs = tokenLifetimeMs) {
    const digest = tokenDigest(token);
    const rows = await keyLocked(this.db, tokenLock, id, async query => {
      const made = await query(
        `INSERT INTO social.tokens (digest, identity, expires_ms)
         SELECT $1, id, $3 FROM social.identities WHERE id = $2
         ON CONFLICT (digest) DO UPDATE SET identity = EXCLUDED.identity, expires_ms = EXCLUDED.expires_ms
         RETURNING identity`,
        [digest, id, this.clock() + lifetimeMs],
      );
      await query(
        `DELETE FROM social.tokens WHERE identity = $1 AND digest <> $2 AND digest NOT IN (
           SELECT digest FROM social.tokens WHERE identity = $1 AND digest <> $2
           ORDER BY expires_ms DESC, digest LIMIT $3)`,
        [id, digest, this.tokensPerIdentity - 1],
      );
      return made.rows;
    });
    return rows.length === 1 ? { token, expiresIn: Math.floor(lifetimeMs / 1000) } : null;
  }

  // The identity an unexpired token belongs to, else null.
  async userOfToken(token) {
    if (typeof token !== 'string' || token.length === 0 || token.length > 512) return null;
    const rows = await this.query('SELECT identity FROM social.tokens WHERE digest = $1 AND expires_ms > $2', [
      tokenDigest(token), this.clock(),
    ]);
    return rows.length === 1 ? rows[0].identity : null;
  }

  // The backend's auth adapter asks this.
  async verify(id, token) {
    return (await this.userOfToken(token)) === id;
  }

  async revoke(token) {
    await this.query('DELETE FROM social.tokens WHERE digest = $1', [tokenDigest(token)]);
  }

  async profile(id) {
    const rows = await this.query(
      'SELECT id, name, email, first_name, last_name FROM social.identities WHERE id = $1', [id]);
    return rows[0] || null;
  }

  async befriend(a, b) {
    if (a === b) return false;
    const rows = await this.query(
      `INSERT INTO social.friendships (a, b)
       SELECT x.id, y.id FROM social.identities x, social.identities y
       WHERE (x.id = $1 AND y.id = $2) OR (x.id = $2 AND y.id = $1)
       ON CONFLICT DO NOTHING RETURNING a`,
      [a, b],
    );
    return rows.length > 0 || this.isFriend(a, b);
  }

  async friendsOf(id) {
    return this.query(
      `SELECT f.b AS id, i.name FROM social.friendships f JOIN social.identities i ON i.id = f.b
       WHERE f.a = $1 ORDER BY f.b`, [id]);
  }

  async isFriend(a, b) {
    return (await this.query('SELECT 1 FROM social.friendships WHERE a = $1 AND b = $2', [a, b])).length === 1;
  }

  // One request per recipient; only friends receive them, and only while the recipient's
  // inbox has room: at most maxRequestsPerRecipient in all and maxRequestsPerSender from
  // this sender, so that one friend cannot fill it for the others. {made: the ids of the
  // requests stored, sent: their recipients, refused: [{to, reason}] for the others, reason
  // "not_friend", "inbox_full" or "sender_full"}.
  async sendRequest(from, message, objectId, recipients) {
    const text = String(message || '').slice(0, maxTextLength);
    const object = String(objectId || '').slice(0, maxTextLength);
    const outcome = { made: [], sent: [], refused: [] };
    for (const to of recipients) {
      // Under the recipient's lock: two senders at once must not both take the last place.
      const stored = await this.playerLocked(inboxLock, to, async query => {
        const [state] = (await query(
          `SELECT EXISTS (SELECT 1 FROM social.friendships WHERE a = $2 AND b = $1) AS friend,
             count(r.id) AS total, count(r.id) FILTER (WHERE r.sender = $2) AS mine
           FROM social.requests r WHERE r.recipient = $1`, [to, from])).rows;
        if (!state.friend) return { reason: 'not_friend' };
        if (Number(state.total) >= maxRequestsPerRecipient) return { reason: 'inbox_full' };
        if (Number(state.mine) >= maxRequestsPerSender) return { reason: 'sender_full' };
        const made = await query(
          `INSERT INTO social.requests (recipient, sender, message, object_id, created_ms)
           VALUES ($1, $2, $3, $4, $5) RETURNING id`, [to, from, text, object, this.clock()]);
        return { id: String(made.rows[0].id) };
      });
      if (stored.id) {
        outcome.made.push(stored.id);
        outcome.sent.push(to);
      } else {
        outcome.refused.push({ to, reason: stored.reason });
      }
    }
    return outcome;
  }

  // fn(query) under the player's lock of that class (transaction.js).
  playerLocked(lockClass, player, fn) {
    return keyLocked(this.db, lockClass, player, fn);
  }

  async requestsTo(id) {
    const rows = await this.query(
      `SELECT r.id, r.message, r.created_ms, r.sender, i.name FROM social.requests r
       JOIN social.identities i ON i.id = r.sender WHERE r.recipient = $1 ORDER BY r.id`, [id]);
    return rows.map(r => ({
      id: String(r.id),
      created_time: facebookTime(r.created_ms),
      message: r.message,
      from: { id: r.sender, name: r.name },
    }));
  }

  // Only the recipient may delete a request.
  async deleteRequest(by, requestId) {
    const result = await this.db.query('DELETE FROM social.requests WHERE id = $1 AND recipient = $2', [requestId, by]);
    return result.rowCount === 1;
  }

  async recordInvitation(from) {
    await this.recordKept('invitations', from, query =>
      query('INSERT INTO social.invitations (sender, created_ms) VALUES ($1, $2)', [from, this.clock()]));
  }

  // The share, tagged with those of `tagged` who are friends; the ids tagged.
  async recordShare(from, kind, tagged) {
    const friends = [];
    for (const t of (tagged || []).slice(0, 50)) if (await this.isFriend(from, t)) friends.push(t);
    await this.recordKept('shares', from, query =>
      query('INSERT INTO social.shares (sender, kind, tagged, created_ms) VALUES ($1, $2, $3, $4)', [
        from, String(kind).slice(0, 16), friends, this.clock(),
      ]));
    return friends;
  }

  // insert(query) adds a row of the sender to social.<table> (invitations or shares); the
  // sender's newest maxRecordedPerSender stay, under the sender's lock.
  recordKept(table, sender, insert) {
    return this.playerLocked(recordLock, sender, async query => {
      await insert(query);
      await query(
        `DELETE FROM social.${table} WHERE sender = $1 AND id NOT IN (
           SELECT id FROM social.${table} WHERE sender = $1 ORDER BY id DESC LIMIT $2)`,
        [sender, maxRecordedPerSender]);
    });
  }

  // Photos: the id of the new one, and the ids of the owner's older photos it replaced.
  // One share of a player at a time: two at once would each keep the other's photo past the
  // quota, or wait for each other's rows.
  async addPhoto(owner, { caption, link, type, width, height, bytes }) {
    return this.playerLocked(photoLock, owner, async query => {
      const made = await query(
        `INSERT INTO social.photos (owner, caption, link, content_type, width, height, bytes, created_ms)
         VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id`,
        [owner, caption, link, type, width, height, bytes, this.clock()],
      );
      // Newest first: every photo past the count or past the bytes goes; the new one stays.
      const dropped = await query(
        `DELETE FROM social.photos WHERE id IN (
           SELECT id FROM (
             SELECT id, row_number() OVER newest AS n, sum(octet_length(bytes)) OVER newest AS total
             FROM social.photos WHERE owner = $1 WINDOW newest AS (ORDER BY id DESC)) kept
           WHERE n > 1 AND (n > $2 OR total > $3))
         RETURNING id`,
        [owner, this.photoLimits.perPlayer, this.photoLimits.playerBytes],
      );
      return { id: String(made.rows[0].id), dropped: dropped.rows.map(r => String(r.id)) };
    });
  }

  // Only the owner deletes a photo; whether there was one.
  async deletePhoto(owner, id) {
    const result = await this.db.query('DELETE FROM social.photos WHERE id = $1 AND owner = $2', [id, owner]);
    return result.rowCount === 1;
  }

  // The photo when the viewer is its owner or a friend of the owner, else null.
  async photoFor(viewer, id) {
    const rows = await this.query(
      `SELECT content_type, bytes FROM social.photos p WHERE p.id = $1
       AND (p.owner = $2 OR EXISTS (SELECT 1 FROM social.friendships WHERE a = p.owner AND b = $2))`,
      [id, viewer],
    );
    return rows.length === 1 ? { type: rows[0].content_type, bytes: rows[0].bytes } : null;
  }

  // The owner's photos, newest first (the latest maxListed).
  async photosOf(owner) {
    const rows = await this.query(
      `SELECT id, caption, link, created_ms, width, height, octet_length(bytes) AS size
       FROM social.photos WHERE owner = $1 ORDER BY id DESC LIMIT $2`, [owner, maxListed]);
    return rows.map(p => ({
      id: String(p.id),
      caption: p.caption,
      link: p.link,
      created_time: facebookTime(p.created_ms),
      width: p.width,
      height: p.height,
      bytes: Number(p.size),
    }));
  }
}

module.exports = {
  SocialService, tokenLifetimeMs, photoLimits, maxTokensPerIdentity, maxRequestsPerSender, maxRequestsPerRecipient,
};
