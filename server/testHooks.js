// Hooks the contract tests need and a real deployment never has; mounted only when
// KITCHEN_TEST_HOOKS=1, and every request must carry the master key.
//   POST /api/test/identities  {"id", "name"?, "secret"?, "token"?, "tokenSeconds"?}: one
//                              more social identity (each test run signs in fresh
//                              players), with the secret it logs in with and an access
//                              token given out at once (valid "tokenSeconds", default
//                              the network's usual lifetime)
//   POST /api/test/friendships {"a", "b"}: two identities become friends
//   POST /api/test/token-age   {"token", "seconds"}: the access token has lived that many
//                              seconds longer (its end comes that much sooner), so a test
//                              sees it expire without waiting; the server's clock is untouched
// The class "RateLimitProbe" is rate limited to nothing, so a client sees the server's
// "too many requests" answer on demand.
const crypto = require('crypto');
const express = require('express');
const { socialIdPattern } = require('./auth/socialAuth');
const { KiB, jsonBody } = require('./requestLimits');
const { tokenDigest } = require('./social/secrets');

const rateLimitProbe = {
  requestPath: '/classes/RateLimitProbe',
  requestTimeWindow: 60 * 1000,
  requestCount: 0,
  includeInternalRequests: true,
  includeMasterKey: true,
  errorResponseMessage: 'Too many requests',
};

function sameSecret(given, expected) {
  const a = Buffer.from(String(given || ''));
  const b = Buffer.from(expected);
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

function testHookRoutes({ masterKey, social }) {
  const router = express.Router();
  const json = jsonBody({ limit: 4 * KiB, refuse: (res, status, error) => res.status(status).json({ error }) });
  router.use((req, res, next) => {
    if (!sameSecret(req.get('X-Parse-Master-Key'), masterKey)) return res.status(403).json({ error: 'master key required' });
    next();
  });
  router.post('/identities', json, async (req, res) => {
    const { id, token, name, secret, tokenSeconds } = req.body || {};
    const optionalText = value => value === undefined || (typeof value === 'string' && value.length > 0 && value.length <= 256);
    const lifetimeOk = tokenSeconds === undefined || (Number.isInteger(tokenSeconds) && tokenSeconds > 0);
    if (typeof id !== 'string' || !socialIdPattern.test(id) || !optionalText(token) || !optionalText(secret) || !lifetimeOk) {
      return res.status(400).json({ error: 'id required; token and secret of 1-256 characters' });
    }
    await social.addIdentity({ id, name: typeof name === 'string' ? name : undefined });
    if (secret !== undefined) await social.setSecret(id, secret);
    if (token !== undefined) await social.issueToken(id, token, tokenSeconds === undefined ? undefined : tokenSeconds * 1000);
    res.status(201).json({ id });
  });
  router.post('/friendships', json, async (req, res) => {
    const { a, b } = req.body || {};
    if (!(await social.befriend(String(a), String(b)))) return res.status(400).json({ error: 'two known identities required' });
    res.status(201).json({ a, b });
  });
  router.post('/token-age', json, async (req, res) => {
    const { token, seconds } = req.body || {};
    if (typeof token !== 'string' || token.length === 0 || token.length > 512 || !Number.isInteger(seconds) || seconds <= 0) {
      return res.status(400).json({ error: 'token and a whole number of seconds above 0 required' });
    }
    const aged = await social.query('UPDATE social.tokens SET expires_ms = expires_ms - $2 WHERE digest = $1 RETURNING identity', [
      tokenDigest(token), seconds * 1000,
    ]);
    if (aged.length !== 1) return res.status(404).json({ error: 'no such token' });
    res.json({ aged: seconds });
  });
  return router;
}

module.exports = { testHookRoutes, rateLimitProbe };
