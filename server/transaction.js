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

module.exports = { inTransaction };
