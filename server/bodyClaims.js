// Upload bodies in flight: each body, from before its first byte is read until it has been
// checked and stored (or refused), holds a claim in the database, so that the bounds hold
// across the server's processes: one body per upload (another is 409), `perPlayer` per player
// (429) and `server` in all (503), each refusal at once, before the body, with Retry-After for
// the last two. A claim lasts `leaseSeconds` past the last time its process renewed it (every
// third of that while it is held): the claims of a process that died go within that time,
// and the server's start clears them all.
const { inTransaction } = require('./transaction');
const { numberSetting } = require('./settings');

// Any number the processes agree on.
const claimLock = 0x626f6479;

function claimLimits(env = process.env) {
  return {
    perPlayer: numberSetting('KITCHEN_UPLOADS_PER_PLAYER', 2, 1, 100, env),
    server: numberSetting('KITCHEN_UPLOADS_AT_ONCE', 16, 1, 1000, env),
    leaseSeconds: 30,
    retryAfterSeconds: 10,
  };
}

class BodyClaims {
  // db: a pg Pool; table: where the claims are (tests use a table of their own).
  constructor(db, { limits = claimLimits(), table = 'social.body_claims', clock = () => Date.now() } = {}) {
    this.db = db;
    this.limits = limits;
    this.table = table;
    this.clock = clock;
    this.held = new Set();
    this.renewal = null;
  }

  // Forgets every claim (the server starts: no body is in flight).
  async clear() {
    await this.db.query(`DELETE FROM ${this.table}`);
  }

  // Inside another transaction (`query` its own): no claim is made until that transaction
  // ends, so that what it finds idle stays idle while it drops it.
  async holdOff(query) {
    await query('SELECT pg_advisory_xact_lock($1)', [claimLock]);
  }

  // An SQL condition: a live claim holds the upload named by the SQL text `upload`; `now`
  // is the parameter ($n) that carries this.clock().
  heldSql(upload, now) {
    return `EXISTS (SELECT 1 FROM ${this.table} c WHERE c.upload = ${upload} AND c.until_ms >= ${now})`;
  }

  // A claim for a body of `owner` to `upload` (a text naming it; null when the body makes
  // something new): {release()}, or {status, refused, retryAfter} when the body must not
  // be read now.
  async claim(owner, upload = null) {
    const { perPlayer, server, leaseSeconds, retryAfterSeconds } = this.limits;
    const made = await inTransaction(this.db, async query => {
      await query('SELECT pg_advisory_xact_lock($1)', [claimLock]);
      const now = this.clock();
      await query(`DELETE FROM ${this.table} WHERE until_ms < $1`, [now]);
      const [counts] = (await query(
        `SELECT count(*) FILTER (WHERE upload = $2) AS upload, count(*) FILTER (WHERE owner = $1) AS mine, count(*) AS every
         FROM ${this.table}`, [owner, upload])).rows;
      if (Number(counts.upload) > 0) return { status: 409, refused: 'this upload is already being received' };
      if (Number(counts.mine) >= perPlayer) {
        return { status: 429, refused: `you are sending ${perPlayer} uploads already; send this one when one of them is done`, retryAfter: retryAfterSeconds };
      }
      if (Number(counts.every) >= server) {
        return { status: 503, refused: 'the server is receiving as many uploads as it can; try again shortly', retryAfter: retryAfterSeconds };
      }
      const rows = (await query(`INSERT INTO ${this.table} (owner, upload, until_ms) VALUES ($1, $2, $3) RETURNING id`,
        [owner, upload, now + leaseSeconds * 1000])).rows;
      return { id: Number(rows[0].id) };
    });
    if (made.refused) return made;
    this.hold(made.id);
    let released = false;
    return {
      release: () => {
        if (released) return;
        released = true;
        this.held.delete(made.id);
        this.db.query(`DELETE FROM ${this.table} WHERE id = $1`, [made.id])
          .catch(error => console.error(`body claims: ${error.message}`));
      },
    };
  }

  // Renews this process's claims while it holds any.
  hold(id) {
    this.held.add(id);
    if (this.renewal) return;
    const { leaseSeconds } = this.limits;
    this.renewal = setInterval(() => {
      if (this.held.size === 0) {
        clearInterval(this.renewal);
        this.renewal = null;
        return;
      }
      this.db.query(`UPDATE ${this.table} SET until_ms = $2 WHERE id = ANY($1)`, [[...this.held], this.clock() + leaseSeconds * 1000])
        .catch(error => console.error(`body claims: ${error.message}`));
    }, (leaseSeconds * 1000) / 3);
    this.renewal.unref();
  }
}

module.exports = { BodyClaims, claimLimits };
