// Hooks the contract tests need and a real deployment never has; mounted only when
// KITCHEN_TEST_HOOKS=1, and every request must carry the master key.
//   POST /api/test/identities  {"id", "token"}: one more social identity the backend
//                              accepts (each test run signs in fresh players), with
//                              an optional "name"
//   POST /api/test/friendships {"a", "b"}: two identities become friends
// The class "RateLimitProbe" is rate limited to nothing, so a client sees the server's
// "too many requests" answer on demand.
const crypto = require('crypto');
const express = require('express');
const { socialIdPattern } = require('./auth/socialAuth');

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
  router.use((req, res, next) => {
    if (!sameSecret(req.get('X-Parse-Master-Key'), masterKey)) return res.status(403).json({ error: 'master key required' });
    next();
  });
  router.post('/identities', express.json({ limit: '4kb' }), (req, res) => {
    const { id, token, name } = req.body || {};
    if (typeof id !== 'string' || !socialIdPattern.test(id) || typeof token !== 'string' || token.length === 0) {
      return res.status(400).json({ error: 'id and token required' });
    }
    social.addIdentity(id, token, typeof name === 'string' ? name : undefined);
    res.status(201).json({ id });
  });
  router.post('/friendships', express.json({ limit: '4kb' }), (req, res) => {
    const { a, b } = req.body || {};
    if (!social.befriend(String(a), String(b))) return res.status(400).json({ error: 'two known identities required' });
    res.status(201).json({ a, b });
  });
  return router;
}

module.exports = { testHookRoutes, rateLimitProbe };
