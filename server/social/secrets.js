// Secrets and tokens of the social network. An identity's secret is kept as a salted scrypt
// hash ("scrypt$N$r$p$salt$hash", base64url parts); access tokens are random and kept as
// their SHA-256 only. Secrets and tokens are 256 random bits, written as base64url text.
const crypto = require('crypto');
const { promisify } = require('util');

const scrypt = promisify(crypto.scrypt);
// A secret is random, so the hash needs no great cost; it only must not be reversible.
const cost = { N: 16384, r: 8, p: 1 };
const keyLength = 32;
const maxSecretLength = 256;

function randomText() {
  return crypto.randomBytes(32).toString('base64url');
}

async function hashSecret(secret) {
  const salt = crypto.randomBytes(16);
  const hash = await scrypt(secret, salt, keyLength, { ...cost, maxmem: 64 * 1024 * 1024 });
  return ['scrypt', cost.N, cost.r, cost.p, salt.toString('base64url'), hash.toString('base64url')].join('$');
}

// Whether `secret` is the one `stored` (a hashSecret result) was made from.
async function secretMatches(secret, stored) {
  if (typeof secret !== 'string' || secret.length === 0 || secret.length > maxSecretLength) return false;
  const parts = typeof stored === 'string' ? stored.split('$') : [];
  if (parts.length !== 6 || parts[0] !== 'scrypt') return false;
  const [N, r, p] = parts.slice(1, 4).map(Number);
  if (![N, r, p].every(Number.isSafeInteger) || N > 1 << 20 || r > 32 || p > 16) return false;
  const expected = Buffer.from(parts[5], 'base64url');
  const hash = await scrypt(secret, Buffer.from(parts[4], 'base64url'), expected.length, {
    N, r, p, maxmem: 256 * 1024 * 1024,
  });
  return expected.length > 0 && crypto.timingSafeEqual(hash, expected);
}

function tokenDigest(token) {
  return crypto.createHash('sha256').update(String(token)).digest();
}

module.exports = { randomText, hashSecret, secretMatches, tokenDigest, maxSecretLength };
