// The game's local backend: Parse Server on PostgreSQL with the game's schema, Cloud Code
// and social auth adapter under /parse, and the maker's web service under /api, in one
// process that listens on loopback only. scripts/backend starts it with its settings in
// the environment (the master key never leaves this process and the test harness).
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const { definitions } = require('./schema');
const { bootstrapSchema } = require('./bootstrap');
const { createSocialAuth } = require('./auth/socialAuth');
const { IdentityList } = require('./auth/identityList');
const { webServiceRoutes } = require('./webservice/routes');
const { testHookRoutes, rateLimitProbe } = require('./testHooks');
const { SocialService } = require('./social/socialService');
const { socialRoutes } = require('./social/routes');
const { cast } = require('./social/cast');
const { videoRoutes } = require('./video/routes');

function setting(name, fallback) {
  const value = process.env[name];
  if (value) return value;
  if (fallback !== undefined) return fallback;
  console.error(`kitchen-backend: ${name} is not set`);
  process.exit(2);
}

const host = '127.0.0.1';
const port = Number(setting('KITCHEN_BACKEND_PORT'));
const appId = setting('KITCHEN_PARSE_APP_ID');
const masterKey = setting('KITCHEN_PARSE_MASTER_KEY');
const testHooks = setting('KITCHEN_TEST_HOOKS', '0') === '1';
// Who vouches for a social identity: the local social network's tokens, and the
// identity list the developer may keep in the private folder.
const identities = new IdentityList(setting('KITCHEN_IDENTITY_FILE', ''));
const social = new SocialService(cast);
const verifier = {
  async verify(id, token) {
    return (await social.verify(id, token)) || identities.verify(id, token);
  },
};

const parseServer = new ParseServer({
  databaseURI: setting('KITCHEN_DATABASE_URI'),
  appId,
  clientKey: setting('KITCHEN_PARSE_CLIENT_KEY'),
  masterKey,
  masterKeyIps: ['127.0.0.1', '::1'],
  serverURL: `http://${host}:${port}/parse`,
  cloud: path.join(__dirname, 'cloud', 'main.js'),
  auth: { social: createSocialAuth(verifier) },
  enableAnonymousUsers: false,
  allowClientClassCreation: false,
  rateLimit: testHooks ? [rateLimitProbe] : [],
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

// Ready once the schema is in place: scripts/backend waits for /api/health.
let ready = false;

async function main() {
  await parseServer.start();
  const app = express();
  app.disable('x-powered-by');
  app.get('/api/health', (req, res) => res.status(ready ? 200 : 503).json({ status: ready ? 'ok' : 'starting' }));
  app.use('/parse', parseServer.app);
  app.use('/social', socialRoutes(social));
  app.use('/video', videoRoutes({ social, folder: setting('KITCHEN_VIDEO_DIR', path.join(require('os').tmpdir(), 'kitchen-videos')) }));
  app.use('/api', webServiceRoutes({ feedFile: setting('KITCHEN_PROMOTION_FEED', path.join(__dirname, 'webservice', 'promotions.json')) }));
  if (testHooks) app.use('/api/test', testHookRoutes({ masterKey, social }));
  const server = app.listen(port, host);
  await new Promise((resolve, reject) => {
    server.once('listening', resolve);
    server.once('error', reject);
  });
  await bootstrapSchema({ url: `http://${host}:${port}/parse`, appId, masterKey }, definitions);
  ready = true;
  console.log(`kitchen-backend: ready on http://${host}:${port}`);
  const stop = () => {
    server.close();
    Promise.resolve(parseServer.handleShutdown && parseServer.handleShutdown()).finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch(error => {
  console.error(`kitchen-backend: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
