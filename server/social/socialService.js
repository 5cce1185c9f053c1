// The local social network: identities with names and pictures, friendships, access
// tokens, app requests fanned out to friends, invitations and shares. It lives in memory
// and starts from a fixed cast (cast.js), so every start offers the same players.
const crypto = require('crypto');
const { socialIdPattern } = require('../auth/socialAuth');

const maxRequestsPerRecipient = 200;
const maxTextLength = 256;

function sameSecret(a, b) {
  const x = Buffer.from(String(a));
  const y = Buffer.from(String(b));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

// Times as the social network writes them: "2026-01-02T03:04:05+0000".
function facebookTime(ms) {
  return new Date(ms).toISOString().replace(/\.\d{3}Z$/, '+0000');
}

class SocialService {
  constructor(cast, clock = () => Date.now()) {
    this.clock = clock;
    this.users = new Map(); // id -> {id, name, first_name, last_name, email, colour}
    this.friends = new Map(); // id -> Set of ids
    this.tokens = new Map(); // token -> id
    this.requests = new Map(); // request id -> {id, to, from, message, object_id, created}
    this.invitations = [];
    this.shares = [];
    this.photos = new Map(); // photo id -> {id, owner, caption, link, type, width, height, bytes, created}
    this.nextPhoto = 1;
    this.nextRequest = 1000000001;
    for (const user of cast.users) this.addUser(user);
    for (const [a, b] of cast.friendships) this.befriend(a, b);
  }

  addUser({ id, name, email, colour }) {
    if (typeof id !== 'string' || !socialIdPattern.test(id)) throw new Error(`bad social id ${id}`);
    const clean = String(name || `Player ${id}`).slice(0, 64);
    const [first, ...rest] = clean.split(' ');
    this.users.set(id, {
      id,
      name: clean,
      first_name: first,
      last_name: rest.join(' '),
      email: email || `${id}@players.local`,
      colour: colour || '#' + crypto.createHash('sha1').update(id).digest('hex').slice(0, 6),
    });
    if (!this.friends.has(id)) this.friends.set(id, new Set());
  }

  befriend(a, b) {
    if (a === b || !this.users.has(a) || !this.users.has(b)) return false;
    this.friends.get(a).add(b);
    this.friends.get(b).add(a);
    return true;
  }

  // A new access token for the identity (the local network asks for no password).
  issueToken(id) {
    if (!this.users.has(id)) return null;
    const token = crypto.randomBytes(24).toString('hex');
    this.tokens.set(token, id);
    return token;
  }

  // Tests bring their own token for a fresh identity.
  addIdentity(id, token, name) {
    if (!this.users.has(id)) this.addUser({ id, name });
    this.tokens.set(token, id);
  }

  userOfToken(token) {
    if (typeof token !== 'string' || token.length === 0) return null;
    const id = this.tokens.get(token);
    return id === undefined ? null : id;
  }

  // The backend's auth adapter asks this.
  async verify(id, token) {
    const owner = this.userOfToken(token);
    return owner !== null && sameSecret(owner, id);
  }

  revoke(token) {
    this.tokens.delete(token);
  }

  profile(id) {
    const u = this.users.get(id);
    return u && { id: u.id, name: u.name, email: u.email, first_name: u.first_name, last_name: u.last_name };
  }

  friendsOf(id) {
    return [...(this.friends.get(id) || [])].sort().map(f => ({ id: f, name: this.users.get(f).name }));
  }

  isFriend(a, b) {
    const set = this.friends.get(a);
    return !!set && set.has(b);
  }

  // One request per recipient; only friends receive them. The ids of the requests made.
  sendRequest(from, message, objectId, recipients) {
    const text = String(message || '').slice(0, maxTextLength);
    const made = [];
    for (const to of recipients) {
      if (!this.isFriend(from, to)) continue;
      const pending = [...this.requests.values()].filter(r => r.to === to).length;
      if (pending >= maxRequestsPerRecipient) continue;
      const id = String(this.nextRequest++);
      this.requests.set(id, { id, to, from, message: text, object_id: String(objectId || ''), created: this.clock() });
      made.push(id);
    }
    return made;
  }

  requestsTo(id) {
    return [...this.requests.values()]
      .filter(r => r.to === id)
      .map(r => ({
        id: r.id,
        created_time: facebookTime(r.created),
        message: r.message,
        from: { id: r.from, name: this.users.get(r.from).name },
      }));
  }

  // Only the recipient may delete a request.
  deleteRequest(by, requestId) {
    const r = this.requests.get(requestId);
    if (!r || r.to !== by) return false;
    this.requests.delete(requestId);
    return true;
  }

  recordInvitation(from) {
    this.invitations.push({ from, at: this.clock() });
  }

  recordShare(from, kind, tagged) {
    const friends = (tagged || []).filter(t => this.isFriend(from, t));
    this.shares.push({ from, kind: String(kind).slice(0, 16), tagged: friends, at: this.clock() });
  }


// Photos: the id of the new one.
  addPhoto(owner, { caption, link, type, width, height, bytes }) {
    const id = String(this.nextPhoto++);
    this.photos.set(id, { id, owner, caption, link, type, width, height, bytes, created: this.clock() });
    return id;
  }

  // The photo when the viewer is its owner or a friend of the owner, else null.
  photoFor(viewer, id) {
    const photo = this.photos.get(id);
    if (!photo || (photo.owner !== viewer && !this.isFriend(photo.owner, viewer))) return null;
    return { type: photo.type, bytes: photo.bytes };
  }

  photosOf(owner) {
    return [...this.photos.values()]
      .filter(p => p.owner === owner)
      .reverse()
      .map(p => ({
        id: p.id,
        caption: p.caption,
        link: p.link,
        created_time: facebookTime(p.created),
        width: p.width,
        height: p.height,
        bytes: p.bytes.length,
      }));
  }
}

module.exports = { SocialService };
