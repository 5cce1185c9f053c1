// Brings the database's schema to the game's definitions (schema.js) through the REST
// schema API with the master key: creates missing classes, fields and indexes and sets
// every class's permissions. Runs at every start, so it also updates an older database.
// Fields beyond the definitions are left alone: records add a column for each new key.

async function call(server, method, className, body) {
  const response = await fetch(`${server.url}/schemas/${className}`, {
    method,
    headers: {
      'X-Parse-Application-Id': server.appId,
      'X-Parse-Master-Key': server.masterKey,
      'Content-Type': 'application/json',
    },
    body: body ? JSON.stringify(body) : undefined,
  });
  const answer = await response.json();
  return { ok: response.ok, answer };
}

// server: { url (".../parse"), appId, masterKey }
async function bootstrapSchema(server, definitions) {
  for (const definition of definitions) {
    const { className } = definition;
    const current = await call(server, 'GET', className);
    const existing = current.ok ? current.answer : null;
    const fields = {};
    for (const [name, field] of Object.entries(definition.fields || {})) {
      if (!existing || !existing.fields[name]) fields[name] = { type: field.type };
    }
    const indexes = {};
    for (const [name, index] of Object.entries(definition.indexes || {})) {
      if (!existing || !(existing.indexes || {})[name]) indexes[name] = index;
    }
    const body = { className, fields, indexes, classLevelPermissions: definition.classLevelPermissions };
    const result = await call(server, existing ? 'PUT' : 'POST', className, body);
    if (!result.ok) throw new Error(`schema of ${className}: ${result.answer.error || 'failed'}`);
  }
}

module.exports = { bootstrapSchema };
