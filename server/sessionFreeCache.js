// Parse Server's cache without its session entries. Parse Server keeps, per process, the
// user of each session token for a few seconds; with several processes a session ended
// through one would still work on the others for that long. Sessions are therefore always
// looked up (by index, schema.js); the rest (the roles of a user, which this game does not
// use) is cached as usual.
const { InMemoryCacheAdapter } = require('parse-server');

class SessionFreeCache {
  constructor(appId, options = {}) {
    this.sessionPrefix = `${appId}:user:`;
    this.cache = new InMemoryCacheAdapter(options);
  }

  isSession(key) {
    return typeof key === 'string' && key.startsWith(this.sessionPrefix);
  }

  get(key) {
    return this.isSession(key) ? Promise.resolve(null) : this.cache.get(key);
  }

  put(key, value, ttl) {
    return this.isSession(key) ? Promise.resolve() : this.cache.put(key, value, ttl);
  }

  del(key) {
    return this.cache.del(key);
  }

  clear() {
    return this.cache.clear();
  }
}

module.exports = { SessionFreeCache };
