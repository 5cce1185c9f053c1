// Slows down the guessing of secrets. Every login is counted against its identity and
// against the address it came from before its secret is checked (the check is the costly
// part); past a few free tries each further one locks that identity or address for a time
// that doubles with every try, up to maxLockMs. A login that meets a lock is turned away
// at once, unchecked and uncounted, with the seconds to wait. So an attack on one identity
// costs the server almost nothing and locks only that identity; an address that tries
// many identities gets locked itself, which leaves other addresses alone. A successful
// login clears its identity's count and takes its own try off its address's.
// The counts live in the database (social.login_failures), so every server process sees
// them; a count forgets after `forgetMs` without tries. A process remembers a lock it met
// for up to a second, so that a flood of tries against a lock never reaches the database.
const { inTransaction } = require('../transaction');

const defaults = {
  identityFreeTries: 3,
  addressFreeTries: 30,
  firstLockMs: 1000,
  maxLockMs: 15 * 60 * 1000,
  forgetMs: 60 * 60 * 1000,
  rememberLockMs: 1000,
  // How long a turned-away try waits for its answer (at most the lock): a client that
  // tries again at once slows down to a try a second.
  turnAwayDelayMs: 1000,
};
const maxRemembered = 10000;

class LoginThrottle {
  // db: a pg Pool; clock: milliseconds since 1970.
  constructor(db, clock = () => Date.now(), limits = {}) {
    this.db = db;
    this.clock = clock;
    this.limits = { ...defaults, ...limits };
    // key -> {until: the lock's end, fresh: how long this process trusts it without asking}
    this.locks = new Map();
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

  // Counts a login try of the identity from the address: 0 when it may go on, else the
  // milliseconds until it may be tried again.
  async begin(identity, address) {
    const now = this.clock();
    // In the order the rows are locked in, so that two logins never wait for each other.
    const keys = [
      { key: `address:${address}`, free: this.limits.addressFreeTries },
      { key: `identity:${identity}`, free: this.limits.identityFreeTries },
    ];
    const remembered = this.rememberedWait(keys, now);
    if (remembered > 0) return remembered;
    return inTransaction(this.db, async sql => {
      const query = async (text, values) => (await sql(text, values)).rows;
      await query(
        'INSERT INTO social.login_failures (key, tries, locked_until_ms, last_ms) VALUES ($1, 0, 0, $3), ($2, 0, 0, $3) ON CONFLICT DO NOTHING',
        [keys[0].key, keys[1].key, now]);
      const rows = await query(
        'SELECT key, tries, locked_until_ms, last_ms FROM social.login_failures WHERE key = ANY($1) ORDER BY key FOR UPDATE',
        [keys.map(k => k.key)]);
      const wait = Math.max(0, ...rows.map(r => Number(r.locked_until_ms) - now));
      if (wait > 0) {
        for (const r of rows) if (Number(r.locked_until_ms) > now) this.remember(r.key, Number(r.locked_until_ms), now);
        return wait;
      }
      for (const { key, free } of keys) {
        const row = rows.find(r => r.key === key);
        const tries = (Number(row.last_ms) < now - this.limits.forgetMs ? 0 : Number(row.tries)) + 1;
        await query('UPDATE social.login_failures SET tries = $2, locked_until_ms = $3, last_ms = $4 WHERE key = $1',
          [key, tries, now + this.lockAfter(tries, free), now]);
      }
      // Counts nobody used for long go, a few at a time.
      await query(
        'DELETE FROM social.login_failures WHERE key IN (SELECT key FROM social.login_failures WHERE last_ms < $1 LIMIT 20)',
        [now - this.limits.forgetMs]);
      return 0;
    });
  }

  // The try begun was the identity's right secret.
  async succeeded(identity, address) {
    const now = this.clock();
    await this.db.query('DELETE FROM social.login_failures WHERE key = $1', [`identity:${identity}`]);
    const key = `address:${address}`;
    const rows = await this.db.query('UPDATE social.login_failures SET tries = greatest(tries - 1, 0) WHERE key = $1 RETURNING tries', [key]);
    if (rows.rows.length === 1) {
      const lock = this.lockAfter(Number(rows.rows[0].tries), this.limits.addressFreeTries);
      await this.db.query('UPDATE social.login_failures SET locked_until_ms = least(locked_until_ms, $2) WHERE key = $1',
        [key, lock > 0 ? now + lock : 0]);
    }
  }
}

module.exports = { LoginThrottle };
