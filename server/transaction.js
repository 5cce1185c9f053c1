// One transaction on a client of a pg pool: fn(query) runs inside it, query(sql, values)
// gives the statement's result; committed when fn resolves, rolled back when it throws.
async function inTransaction(pool, fn) {
  const client = await pool.connect();
  try {
    await client.query('BEGIN');
    const result = await fn((sql, values) => client.query(sql, values));
    await client.query('COMMIT');
    return result;
  } catch (error) {
    await client.query('ROLLBACK').catch(() => {});
    throw error;
  } finally {
    client.release();
  }
}

// fn(query) in a transaction that holds the lock of that class for `key` (a player's id):
// one such change of a player at a time, across processes too. The class is any number
// the processes agree on.
function keyLocked(pool, lockClass, key, fn) {
  return inTransaction(pool, async query => {
    await query('SELECT pg_advisory_xact_lock($1, hashtext($2))', [lockClass, key]);
    return fn(query);
  });
}

module.exports = { inTransaction, keyLocked };
