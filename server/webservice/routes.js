// The maker's web service as the game calls it: plain GET requests under /api.
//   /api/timestamp   the current time, decimal seconds since 1970, as plain text
//   /api/promotion   the cross-promotion feed; "cached" is the version the game holds:
//                    the feed as JSON, "no_new" when that version is current, or
//                    "no available" when there is no feed
// Both also receive the game's os, appid and l (language) parameters, which these
// answers do not depend on.
const express = require('express');
const fs = require('fs');

function loadFeed(file) {
  const text = fs.readFileSync(file, 'utf8');
  const feed = JSON.parse(text);
  const promotions = Array.isArray(feed.promotions) ? feed.promotions : [];
  const version = Number.isInteger(feed.version) ? feed.version : 0;
  return { text, version, available: promotions.length > 0 };
}

function webServiceRoutes({ feedFile }) {
  const feed = loadFeed(feedFile);
  const router = express.Router();
  router.use((req, res, next) => {
    res.set('Cache-Control', 'no-store');
    next();
  });
  router.get('/timestamp', (req, res) => {
    res.type('text/plain').send(String(Math.floor(Date.now() / 1000)));
  });
  router.get('/promotion', (req, res) => {
    if (!feed.available) return res.type('text/plain').send('no available');
    const cached = typeof req.query.cached === 'string' && /^[0-9]{1,9}$/.test(req.query.cached) ? Number(req.query.cached) : 0;
    if (cached === feed.version) return res.type('text/plain').send('no_new');
    res.type('application/json').send(feed.text);
  });
  return router;
}

module.exports = { webServiceRoutes };
