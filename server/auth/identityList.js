// Identities the backend accepts until a social service vouches for them: a list of
// social ids with their access tokens, read from a JSON file
// {"identities": [{"id": "...", "token": "..."}]} that scripts/backend writes into the
// private data folder. Tests add their own players through the test hooks.
const crypto = require('crypto');
const fs = require('fs');

class IdentityList {
  constructor(file) {
    this.tokens = new Map();
    if (!file) return;
    const text = fs.readFileSync(file, 'utf8');
    const list = JSON.parse(text).identities || [];
    for (const entry of list) {
      if (entry && typeof entry.id === 'string' && typeof entry.token === 'string') this.add(entry.id, entry.token);
    }
  }

  add(id, token) {
    this.tokens.set(id, token);
  }

  async verify(id, token) {
    const known = this.tokens.get(id);
    if (known === undefined) return false;
    const a = Buffer.from(known);
    const b = Buffer.from(token);
    return a.length === b.length && crypto.timingSafeEqual(a, b);
  }
}

module.exports = { IdentityList };
