// The game's local backend: Parse Server on PostgreSQL with the game's schema, Cloud Code
// and social auth adapter under /parse, the local social network under /social and the
// maker's web service under /api, listening on loopback only. scripts/backend starts it
// with its settings in the environment (the master key never leaves the server and the
// test harness). With KITCHEN_WORKERS=N (1-8) N processes share the one address (Node's
// cluster module); they keep no state of their own between requests, everything is in
// the database, so any of them may answer any request.
const cluster = require('cluster');
const http = require('http');
const path = require('path');
const express = require('express');
const { Pool } = require('pg');
const { ParseServer } = require('parse-server');
const ParseServerApp = require('parse-server/lib/ParseServer').default;
const Parse = require('parse/node');
const { definitions } = require('./schema');
const { bootstrapSchema } = require('./bootstrap');
const { createSocialAuth } = require('./auth/socialAuth');
const { webServiceRoutes } = require('./webservice/routes');
const { testHookRoutes, rateLimitProbe } = require('./testHooks');
const { SocialService } = require('./social/socialService');
const { ensureSocialSchema } = require('./social/socialSchema');
const { socialRoutes } = require('./social/routes');
const { startWorkers } = require('./workers');
const { SessionFreeCache } = require('./sessionFreeCache');
const { videoRoutes } = require('./video/routes');
const { MediaCheck } = require('./mediaCheck');
const { BodyFolder } = require('./bodyFolder');
const { BodyClaims } = require('./bodyClaims');
const { bodyReader, closeUnreadBodies, holdContinueUntilRead, jsonBody, maxCloudBodyBytes, noSuchRoute } = require('./requestLimits');
const { textSetting: setting, numberSetting } = require('./settings');

const host = '127.0.0.1';
const port = numberSetting('KITCHEN_BACKEND_PORT', undefined, 1, 65535);
const appId = setting('KITCHEN_PARSE_APP_ID');
const masterKey = setting('KITCHEN_PARSE_MASTER_KEY');
const databaseUri = setting('KITCHEN_DATABASE_URI');
const testHooks = setting('KITCHEN_TEST_HOOKS', '0') === '1';
const workers = numberSetting('KITCHEN_WORKERS', 1, 1, 8);
// Database connections of each process: Parse Server's and the social network's.
const parsePoolSize = numberSetting('KITCHEN_PARSE_POOL', 10, 1, 50);
const socialPoolSize = numberSetting('KITCHEN_SOCIAL_POOL', 4, 1, 50);

// A request's headers must arrive within 10 s and the whole request within the longest a
// route gives its body (requestLimits.js) and a little; the limits are checked every second.
const serverTimeouts = { headersTimeout: 10 * 1000, requestTimeout: 150 * 1000, connectionsCheckingInterval: 1000 };

function parseServerFor(social) {
  return new ParseServer({
    // The pool size goes in the address: Parse Server passes it to its PostgreSQL client.
    databaseURI: `${databaseUri}${databaseUri.includes('?') ? '&' : '?'}max=${parsePoolSize}`,
    // Schema changes made by one process reach the others at once.
    databaseOptions: { enableSchemaHooks: workers > 1 },
    // No per-process cache of sessions: a session revoked through one process must be
    // refused by every other at once.
    cacheAdapter: new SessionFreeCache(appId, { ttl: 5000, maxSize: 10000 }),
    appId,
    clientKey: setting('KITCHEN_PARSE_CLIENT_KEY'),
    masterKey,
    masterKeyIps: ['127.0.0.1', '::1'],
    serverURL: `http://${host}:${port}/parse`,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    auth: { social: createSocialAuth(social) },
    enableAnonymousUsers: false,
    allowClientClassCreation: false,
    rateLimit: testHooks ? [rateLimitProbe] : [],
    // Files are not part of the game's cloud; no upload may be larger than a record.
    maxUploadSize: `${maxCloudBodyBytes}b`,
    // Without a folder the server logs to its output only.
    logsFolder: setting('KITCHEN_BACKEND_LOGS', '') || null,
    logLevel: 'warn',
    // Settings whose defaults are about to change, fixed at their future values.
    fileUpload: { allowedFileUrlDomains: [] },
    pages: { encodePageParamHeaders: true },
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    requestComplexity: {
      includeDepth: 10,
      includeCount: 100,
      subqueryDepth: 10,
      queryDepth: 10,
      graphQLDepth: 20,
      graphQLFields: 200,
      batchRequestLimit: 100,
    },
    protectedFieldsOwnerExempt: false,
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    allowAggregationForReadOnlyMasterKey: false,
  });
}

// Whether Parse Server has a route for the path, by any method (a POST may name another in
// its body): its router's routes (as its own app builds them), its files, its health check
// and its pages.
function parseRoutes() {
  const { routes } = ParseServerApp.promiseRouter({ appId, options: {} });
  const outside = /^\/(files(\/|$)|health\/?$|apps\/)/i;
  return path => {
    const plain = path.replace(/\/{2,}/g, '/');
    return outside.test(plain) || routes.some(route => route.layer.match(plain));
  };
}

// The cloud's bodies, read here within the limits of requestLimits.js before Parse Server
// sees them (its own readers leave a body that is already read as it is): JSON for every
// route but files, whose bytes Parse Server takes as they are. Parse Server answers every
// refused save 400; a record refused for its size is 413. A path Parse Server has no route
// for is 404, its body unread. Multipart bodies and streamed file uploads, which the game
// never sends, are refused: Parse Server would read them itself.
function cloudBodies() {
  const refuse = (res, status, message) =>
    res.status(status).json({ code: status === 413 ? Parse.Error.OBJECT_TOO_LARGE : Parse.Error.INVALID_JSON, error: message });
  const routed = parseRoutes();
  const seconds = 30;
  // Parse Server reads every body but file uploads and forms as JSON, whatever its type.
  const json = jsonBody({ limit: maxCloudBodyBytes, seconds, refuse, type: () => true });
  const bytes = bodyReader({ limit: maxCloudBodyBytes, seconds, refuse });
  return (req, res, next) => {
    const send = res.json.bind(res);
    res.json = body => {
      if (body && body.code === Parse.Error.OBJECT_TOO_LARGE && res.statusCode === 400) res.status(413);
      return send(body);
    };
    if (!routed(req.path)) return refuse(res, 404, `cannot route ${req.method} ${req.path}`);
    if (req.is('multipart/form-data') || req.get('X-Parse-Upload-Mode')) {
      return refuse(res, 415, 'multipart bodies and streamed uploads are not taken');
    }
    if (req.path.startsWith('/files/')) return bytes(req, res, next);
    json(req, res, next);
  };
}

// One server process; `first` also brings the schemas up to date. With several processes
// the health check says "ok" once the primary reports all of them ready.
async function serve({ first, workerName, allReady = Promise.resolve() }) {
  const db = new Pool({ connectionString: databaseUri, max: socialPoolSize });
  db.on('error', error => console.error(`kitchen-backend: database: ${error.message}`));
  await ensureSocialSchema(db);
  // Uploads arrive in the server's own folder, within the claims of those in flight; a
  // start of the whole server finds none in flight.
  const bodies = { folder: new BodyFolder(), claims: new BodyClaims(db) };
  if (first) await bodies.claims.clear();
  const social = new SocialService(db);
  const parseServer = parseServerFor(social);
  await parseServer.start();
  // Ready once the schema is in place: scripts/backend waits for /api/health.
  let ready = false;
  const app = express();
  app.disable('x-powered-by');
  app.use(closeUnreadBodies);
  // The tests see which process answered.
  if (testHooks) app.use((req, res, next) => (res.set('X-Kitchen-Worker', workerName), next()));
  app.get('/api/health', (req, res) => res.status(ready ? 200 : 503).json({ status: ready ? 'ok' : 'starting' }));
  app.use('/parse', cloudBodies(), parseServer.app);
  const media = new MediaCheck();
  app.use('/social', socialRoutes(social, { media, bodies }));
  app.use('/video', videoRoutes({ social, media, bodies }));
  app.use('/api', webServiceRoutes({ feedFile: setting('KITCHEN_PROMOTION_FEED', path.join(__dirname, 'webservice', 'promotions.json')) }));
  if (testHooks) app.use('/api/test', testHookRoutes({ masterKey, social }));
  // Anything no route took, and any failure no route answered, are answered at once: Express's
  // own last answer would first read the whole body.
  app.use(noSuchRoute);
  app.use((error, req, res, next) => {
    console.error(`kitchen-backend: ${error && error.stack ? error.stack : error}`);
    if (res.headersSent) return req.socket.destroy();
    res.status(500).json({ error: { message: 'internal error' } });
  });
  const server = http.createServer(serverTimeouts, app);
  holdContinueUntilRead(server);
  server.listen(port, host);
  await new Promise((resolve, reject) => {
    server.once('listening', resolve);
    server.once('error', reject);
  });
  if (first) {
    await bootstrapSchema({ url: `http://${host}:${port}/parse`, appId, masterKey }, definitions);
  }
  allReady.then(() => (ready = true));
  // A burst of signals is one stop (see workers.js).
  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    server.close();
    Promise.resolve(parseServer.handleShutdown && parseServer.handleShutdown())
      .then(() => db.end())
      .finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

function fail(error) {
  console.error(`kitchen-backend: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
}

// The server's start, with every process: what the last run left in the uploads' folder
// goes.
if (workers === 1 || cluster.isPrimary) {
  try {
    BodyFolder.sweep();
  } catch (error) {
    fail(error);
  }
}

if (workers === 1) {
  serve({ first: true, workerName: '1' })
    .then(() => console.log(`kitchen-backend: ready on http://${host}:${port}`))
    .catch(fail);
} else if (cluster.isPrimary) {
  startWorkers(cluster, workers, { ended: pid => BodyFolder.removeProcessFolder(pid) })
    .then(() => console.log(`kitchen-backend: ready on http://${host}:${port} with ${workers} processes`))
    .catch(fail);
} else {
  // A process whose primary is gone ends too.
  process.on('disconnect', () => process.exit(0));
  const first = process.env.KITCHEN_WORKER_FIRST === '1';
  const allReady = new Promise(resolve => process.on('message', message => message && message.allReady && resolve()));
  serve({ first, workerName: String(cluster.worker.id), allReady })
    .then(() => process.send({ ready: true }))
    .catch(fail);
}
