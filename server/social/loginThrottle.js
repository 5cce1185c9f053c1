// Slows down the guessing of secrets. Wrong secrets are counted against the address they
// came from, against the identity from that address, and, when that address never logged
// the identity in, against the identity as a whole. Past a few free failures each further
// one locks what it counted against for a time that doubles with every failure, up to
// maxLockMs. A login that meets a lock is turned away at once, unchecked and uncounted, with
// the time to wait. So an attack on one identity costs the server almost nothing; an
// address that tries many identities gets locked itself; and an attack from other addresses
// slows the identity only for addresses that never logged it in, never its owner at home.
//
// Only failures count, so right logins at the same moment never hold each other up. So that
// many tries at once cannot all be checked before their failures land, each process checks
// at most `checksAtOnce` tries of one key at a time; the others wait their turn and look
// at the locks again before their secret is checked.
//
// The counts live in the database (social.login_failures, social.login_addresses), so every
// server process sees them; a count forgets after `forgetMs` without failures, an address
// that logged an identity in is remembered for `knownMs`, the newest `addressesPerIdentity` of
// an identity's (an older one goes when a new one comes). A process remembers a lock it met
// for up to a second, so that a flood of tries against a lock never reaches the database.
const { keyLocked } = require('../transaction');

const defaults = {
  identityFreeTries: 3,
  addressFreeTries: 30,
  firstLockMs: 1000,
  maxLockMs: 15 * 60 * 1000,
  forgetMs: 60 * 60 * 1000,
  knownMs: 180 * 24 * 3600 * 1000,
  // Home, work, phone networks and their changing addresses over half a year: more than a
  // player uses, few enough that logins from everywhere cannot grow the table.
  addressesPerIdentity: 64,
  rememberLockMs: 1000,
  checksAtOnce: 4,
  // How long a turned-away try waits for its answer (at most the lock): a client that
  // tries again at once slows down to a try a second.
  turnAwayDelayMs: 1000,
};
const maxRemembered = 10000;
// The class of the identity's lock while its addresses change; any number the processes
// agree on.
const addressLock = 0x61646472;

// At most `limit` holders of each key at a time; acquire() takes several keys in one order,
// so that two tries never wait for each other.
class KeySlots {
  constructor(limit) {
    this.limit = limit;
    this.keys = new Map(); // key -> {held, waiting: [resolve]}
  }

  // Resolves to the function that gives the keys back.
  async acquire(keys) {
    const sorted = [...new Set(keys)].sort();
    for (const key of sorted) {
      let slot = this.keys.get(key);
      if (!slot) this.keys.set(key, (slot = { held: 0, waiting: [] }));
      if (slot.held < this.limit) slot.held++;
      else await new Promise(resolve => slot.waiting.push(resolve)); // the releaser hands its place on
    }
    return () => sorted.forEach(key => this.release(key));
  }

  release(key) {
    const slot = this.keys.get(key);
    const next = slot.waiting.shift();
    if (next) return next();
    if (--slot.held === 0) this.keys.delete(key);
  }
}

class LoginThrottle {
  // db: a pg Pool; clock: milliseconds since 1970.
  constructor(db, clock = () => Date.now(), limits = {}) {
    this.db = db;
    this.clock = clock;
    this.limits = { ...defaults, ...limits };
    // key -> {until: the lock's end, fresh: how long this process trusts it without asking}
    this.locks = new Map();
    this.slots = new KeySlots(this.limits.checksAtOnce);
  }

  keysOf(identity, address) {
    return {
      address: { key: `address:${address}`, free: this.limits.addressFreeTries },
      // Identities never hold "@"; an address may hold ":".
      pair: { key: `pair:${identity}@${address}`, free: this.limits.identityFreeTries },
      identity: { key: `identity:${identity}`, free: this.limits.identityFreeTries },
    };
  }

  // The wait a lock this process met recently still asks for, else 0.
  rememberedWait(keys, now) {
    let wait = 0;
    for (const { key } of keys) {
      const lock = this.locks.get(key);
      if (!lock) continue;
      if (lock.fresh <= now || lock.until <= now) this.locks.delete(key);
      else wait = Math.max(wait, lock.until - now);
    }
    return wait;
  }

  remember(key, until, now) {
    if (this.locks.size >= maxRemembered) this.locks.clear();
    this.locks.set(key, { until, fresh: Math.min(until, now + this.limits.rememberLockMs) });
  }

  lockAfter(tries, freeTries) {
    if (tries <= freeTries) return 0;
    return Math.min(this.limits.firstLockMs * 2 ** Math.min(tries - freeTries - 1, 30), this.limits.maxLockMs);
  }

  // {known: the address logged the identity in before, keys: those that count, wait: until
  // the longest of their locks ends (0: none)}.
  async state(identity, address) {
    const all = this.keysOf(identity, address);
    const rows = (await this.db.query(
      `SELECT key, locked_until_ms FROM social.login_failures WHERE key = ANY($1)
       UNION ALL SELECT 'known', 0 FROM social.login_addresses WHERE identity = $2 AND address = $3`,
      [[all.address.key, all.pair.key, all.identity.key], identity, address])).rows;
    // The clock after the answer: a try that waited for the database must not take a lock
    // set meanwhile for longer than it is.
    const now = this.clock();
    const known = rows.some(r => r.key === 'known');
    const keys = known ? [all.address, all.pair] : [all.address, all.pair, all.identity];
    let wait = 0;
    for (const r of rows) {
      const until = Number(r.locked_until_ms);
      if (r.key === 'known' || until <= now || !keys.some(k => k.key === r.key)) continue;
      this.remember(r.key, until, now);
      wait = Math.max(wait, until - now);
    }
    return { known, keys, wait };
  }

  // One login try of the identity from the address: check() says whether its secret is
  // right. {wait} (milliseconds) when a lock turned it away unchecked, else {ok}.
  async attempt(identity, address, check) {
    const all = this.keysOf(identity, address);
    const remembered = this.rememberedWait([all.address, all.pair], this.clock());
    if (remembered > 0) return { wait: remembered };
    let state = await this.state(identity, address);
    if (state.wait > 0) return { wait: state.wait };
    const release = await this.slots.acquire(state.keys.map(k => k.key));
    try {
      // Failures may have landed while this try waited for its turn or for the database.
      state = await this.state(identity, address);
      if (state.wait > 0) return { wait: state.wait };
      const ok = Boolean(await check());
      if (ok) await this.succeeded(identity, address);
      else await this.failed(state.keys);
      return { ok };
    } finally {
      release();
    }
  }

  async failed(keys) {
    const { forgetMs } = this.limits;
    for (const { key, free } of keys) {
      const now = this.clock();
      const [row] = (await this.db.query(
        `INSERT INTO social.login_failures AS f (key, tries, locked_until_ms, last_ms) VALUES ($1, 1, 0, $2)
         ON CONFLICT (key) DO UPDATE SET tries = CASE WHEN f.last_ms < $2 - $3 THEN 1 ELSE f.tries + 1 END,
           last_ms = greatest(f.last_ms, $2)
         RETURNING tries`, [key, now, forgetMs])).rows;
      // Only a lock is written: a failure within the free ones leaves none.
      const lock = this.lockAfter(Number(row.tries), free);
      if (lock > 0) {
        await this.db.query('UPDATE social.login_failures SET locked_until_ms = greatest(locked_until_ms, $2) WHERE key = $1',
          [key, now + lock]);
      }
    }
    // Counts nobody used for long go, a few at a time.
    await this.db.query(
      'DELETE FROM social.login_failures WHERE key IN (SELECT key FROM social.login_failures WHERE last_ms < $1 LIMIT 20)',
      [this.clock() - forgetMs]);
  }

  // The right secret: the identity's count from this address starts again, and the address
  // is one that logged the identity in. The identity's count as a whole stays: the owner's
  // login says nothing about the tries from elsewhere.
  async succeeded(identity, address) {
    const now = this.clock();
    const { pair } = this.keysOf(identity, address);
    await this.db.query('DELETE FROM social.login_failures WHERE key = $1', [pair.key]);
    this.locks.delete(pair.key);
    // Under the identity's lock, so that logins from many addresses at once through several
    // processes never keep more than the newest addressesPerIdentity.
    await keyLocked(this.db, addressLock, identity, async query => {
      await query(
        `INSERT INTO social.login_addresses (identity, address, last_ms) VALUES ($1, $2, $3)
         ON CONFLICT (identity, address) DO UPDATE SET last_ms = greatest(social.login_addresses.last_ms, $3)`,
        [identity, address, now]);
      await query(
        `DELETE FROM social.login_addresses WHERE identity = $1 AND address <> $2 AND address NOT IN (
           SELECT address FROM social.login_addresses WHERE identity = $1 AND address <> $2
           ORDER BY last_ms DESC, address LIMIT $3)`,
        [identity, address, this.limits.addressesPerIdentity - 1]);
    });
    await this.db.query(
      `DELETE FROM social.login_addresses WHERE (identity, address) IN (
         SELECT identity, address FROM social.login_addresses WHERE last_ms < $1 LIMIT 20)`,
      [now - this.limits.knownMs]);
  }
}

module.exports = { LoginThrottle };
