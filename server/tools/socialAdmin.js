// The social network's administration, run by scripts/backend with the database's address
// in KITCHEN_DATABASE_URI:
//   node tools/socialAdmin.js add-identity <id> <name>   a new identity, or a new name
//   node tools/socialAdmin.js seed                       tables and the fixed cast
// Each identity's secret goes to the player's config folder (identityFiles.js) and only its
// hash to the database. An identity whose secret file is there keeps that secret, so
// several backends on one machine accept the same player; without one it gets a new
// secret and its old tokens stop working. Nothing secret is printed.
const fs = require('fs');
const path = require('path');
const { Pool } = require('pg');
const { SocialService } = require('../social/socialService');
const { ensureSocialSchema } = require('../social/socialSchema');
const { secretFolder, readSecret, writeSecret } = require('../social/identityFiles');
const { randomText } = require('../social/secrets');
const { socialIdPattern } = require('../auth/socialAuth');
const { cast } = require('../social/cast');

async function giveSecret(service, folder, id) {
  const kept = readSecret(folder, id);
  if (kept) fs.chmodSync(path.join(folder, `${id}.secret`), 0o600);
  if (kept && (await service.hasSecret(id, kept))) return;
  const secret = kept || randomText();
  await service.setSecret(id, secret);
  if (!kept) writeSecret(folder, id, secret);
}

async function main([command, ...args]) {
  const uri = process.env.KITCHEN_DATABASE_URI;
  if (!uri) throw new Error('KITCHEN_DATABASE_URI is not set');
  const db = new Pool({ connectionString: uri, max: 2 });
  const service = new SocialService(db);
  const folder = secretFolder();
  try {
    await ensureSocialSchema(db);
    if (command === 'add-identity' && args.length === 2) {
      const [id, name] = args;
      if (!socialIdPattern.test(id)) throw new Error(`an id is 1-64 letters, digits, "_" or "-": ${id}`);
      await service.addIdentity({ id, name });
      await giveSecret(service, folder, id);
      console.log(`identity ${id} ready; its secret is in ${folder}/${id}.secret`);
    } else if (command === 'seed') {
      for (const user of cast.users) {
        if (!(await service.identity(user.id))) await service.addIdentity(user);
        await giveSecret(service, folder, user.id);
      }
      for (const [a, b] of cast.friendships) await service.befriend(a, b);
    } else {
      throw new Error('usage: socialAdmin.js add-identity <id> <name> | seed');
    }
  } finally {
    await db.end();
  }
}

main(process.argv.slice(2)).catch(error => {
  console.error(`social: ${error.message}`);
  process.exit(1);
});
