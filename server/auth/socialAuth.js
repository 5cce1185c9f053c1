// Parse Server auth adapter of the game's social provider. A player signs in with
// authData {"social": {"id": <social user id>, "access_token": <token>}}; the adapter asks
// the identity verifier whether the token belongs to that id.
const Parse = require('parse/node');

// Social ids become part of record owners ("fb" + id), so they stay plain.
const socialIdPattern = /^[0-9A-Za-z_-]{1,64}$/;

function invalid() {
  return new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'The social identity could not be verified.');
}

// verifier: { verify(id, token) -> Promise<boolean> }
function createSocialAuth(verifier) {
  return {
    async validateAuthData(authData) {
      const id = authData && authData.id;
      const token = authData && authData.access_token;
      if (typeof id !== 'string' || !socialIdPattern.test(id)) throw invalid();
      if (typeof token !== 'string' || token.length === 0 || token.length > 512) throw invalid();
      if (!(await verifier.verify(id, token))) throw invalid();
    },
    validateAppId() {
      return Promise.resolve();
    },
  };
}

module.exports = { createSocialAuth, socialIdPattern };
