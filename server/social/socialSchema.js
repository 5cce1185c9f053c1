// The social network's own tables, in the schema "social" of the backend's database, so
// that every server process sees the same identities, tokens, friends, requests and
// photos. Created at every start when missing; an advisory lock keeps processes that start
// together from racing.
const { inTransaction } = require('../transaction');

const statements = [
  'CREATE SCHEMA IF NOT EXISTS social',
  `CREATE TABLE IF NOT EXISTS social.identities (
     id text PRIMARY KEY,
     name text NOT NULL,
     first_name text NOT NULL,
     last_name text NOT NULL,
     email text NOT NULL,
     colour text NOT NULL,
     secret_hash text,
     created_ms bigint NOT NULL)`,
  // Only the SHA-256 of an access token is kept: a copy of the table logs nobody in.
  `CREATE TABLE IF NOT EXISTS social.tokens (
     digest bytea PRIMARY KEY,
     identity text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     expires_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS tokens_identity ON social.tokens (identity)',
  // Both directions of every friendship.
  `CREATE TABLE IF NOT EXISTS social.friendships (
     a text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     b text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     PRIMARY KEY (a, b))`,
  'CREATE SEQUENCE IF NOT EXISTS social.request_ids START 1000000001',
  `CREATE TABLE IF NOT EXISTS social.requests (
     id bigint PRIMARY KEY DEFAULT nextval('social.request_ids'),
     recipient text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     sender text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     message text NOT NULL,
     object_id text NOT NULL,
     created_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS requests_recipient ON social.requests (recipient, id)',
  `CREATE TABLE IF NOT EXISTS social.invitations (
     id bigserial PRIMARY KEY,
     sender text NOT NULL,
     created_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS invitations_sender ON social.invitations (sender, id)',
  `CREATE TABLE IF NOT EXISTS social.shares (
     id bigserial PRIMARY KEY,
     sender text NOT NULL,
     kind text NOT NULL,
     tagged text[] NOT NULL,
     created_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS shares_sender ON social.shares (sender, id)',
  `CREATE TABLE IF NOT EXISTS social.photos (
     id bigserial PRIMARY KEY,
     owner text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     caption text NOT NULL,
     link text NOT NULL,
     content_type text NOT NULL,
     width integer NOT NULL,
     height integer NOT NULL,
     bytes bytea NOT NULL,
     created_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS photos_owner ON social.photos (owner, id DESC)',
  // Gameplay videos: made with their metadata, the WebM bytes come in a second call.
  `CREATE TABLE IF NOT EXISTS social.videos (
     id bigserial PRIMARY KEY,
     owner text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     gamename text NOT NULL,
     level integer NOT NULL,
     score bigint NOT NULL,
     star integer NOT NULL,
     bytes bytea,
     size bigint NOT NULL DEFAULT 0,
     complete boolean NOT NULL DEFAULT false,
     created_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS videos_owner ON social.videos (owner) WHERE NOT complete',
  'CREATE INDEX IF NOT EXISTS videos_owner_complete ON social.videos (owner, id) WHERE complete',
  // A video's bytes, in parts (of 256 KiB), so that no process holds a whole video.
  `CREATE TABLE IF NOT EXISTS social.video_parts (
     video bigint NOT NULL REFERENCES social.videos (id) ON DELETE CASCADE,
     seq integer NOT NULL,
     bytes bytea NOT NULL,
     PRIMARY KEY (video, seq))`,
  // Videos an older server stored whole go into parts.
  `INSERT INTO social.video_parts (video, seq, bytes)
   SELECT v.id, n, substring(v.bytes FROM n * 262144 + 1 FOR 262144)
   FROM social.videos v, generate_series(0, (length(v.bytes) - 1) / 262144) n
   WHERE v.bytes IS NOT NULL AND length(v.bytes) > 0
   ON CONFLICT DO NOTHING`,
  'UPDATE social.videos SET bytes = NULL WHERE bytes IS NOT NULL',
  // Upload bodies being received, checked and stored (bodyClaims.js).
  `CREATE TABLE IF NOT EXISTS social.body_claims (
     id bigserial PRIMARY KEY,
     owner text NOT NULL,
     upload text,
     until_ms bigint NOT NULL)`,
  // Login tries per identity and per address (loginThrottle.js).
  `CREATE TABLE IF NOT EXISTS social.login_failures (
     key text PRIMARY KEY,
     tries integer NOT NULL,
     locked_until_ms bigint NOT NULL,
     last_ms bigint NOT NULL)`,
  'CREATE INDEX IF NOT EXISTS login_failures_last ON social.login_failures (last_ms)',
  // Where each identity logged in from: an attack from elsewhere does not slow these.
  `CREATE TABLE IF NOT EXISTS social.login_addresses (
     identity text NOT NULL REFERENCES social.identities (id) ON DELETE CASCADE,
     address text NOT NULL,
     last_ms bigint NOT NULL,
     PRIMARY KEY (identity, address))`,
  'CREATE INDEX IF NOT EXISTS login_addresses_last ON social.login_addresses (last_ms)',
];

// Any number that the processes agree on.
const schemaLock = 0x6b697463;

async function ensureSocialSchema(db) {
  await inTransaction(db, async query => {
    await query('SELECT pg_advisory_xact_lock($1)', [schemaLock]);
    for (const sql of statements) await query(sql);
  });
}

module.exports = { ensureSocialSchema };
