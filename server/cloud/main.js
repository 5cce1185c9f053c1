// Cloud Code: nobody writes another player's records.
//
// A record object's "owner" must be "fb" followed by the social id the caller signed in
// with, on creation and on every update, and the server, not the client, decides who may
// read it: the owner alone, or every signed-in player for the records friends look up.
// "Restore" objects come from the maker's tools (master key); a player only ever finds or
// deletes their own.
const { recordClasses, friendReadableClasses, restoreClass } = require('../schema');
// A record larger or a field deeper than the game reads back would be stored and then
// unreadable, for the owner and for every friend (requestLimits.js says why these).
const { maxFieldDepth, maxRecordBytes } = require('../requestLimits');

// The game's wallet: whole numbers it keeps in a 32-bit int, never below 0.
const walletKeys = { GameDataRecord: ['Coin', 'Cash'], Restore: ['gd_Coin', 'gd_Cash'] };
const maxWallet = 2147483647;

// The nesting depth of a JSON-like value (0 for a plain value), counted without recursion;
// stops counting past `limit`.
function nestingDepth(value, limit) {
  let deepest = 0;
  const pending = [[value, 1]];
  while (pending.length > 0) {
    const [item, depth] = pending.pop();
    if (item === null || typeof item !== 'object') continue;
    deepest = Math.max(deepest, depth);
    if (deepest > limit) return deepest;
    for (const child of Object.values(item)) pending.push([child, depth + 1]);
  }
  return deepest;
}

function jsonBytes(value) {
  return Buffer.byteLength(JSON.stringify(value === undefined ? null : value));
}

function tooLarge(message) {
  return new Parse.Error(Parse.Error.OBJECT_TOO_LARGE, message);
}

// Refuses a change that the game could not read back or that leaves its range.
function checkRecord(className, object) {
  for (const key of object.dirtyKeys()) {
    const value = object.get(key);
    if (nestingDepth(value, maxFieldDepth) > maxFieldDepth) {
      throw new Parse.Error(Parse.Error.INVALID_JSON, `The field ${key} nests deeper than ${maxFieldDepth} levels.`);
    }
    if (jsonBytes(value) > maxRecordBytes) throw tooLarge(`The field ${key} is larger than ${maxRecordBytes} bytes.`);
    if ((walletKeys[className] || []).includes(key) && value !== undefined
        && !(Number.isInteger(value) && value >= 0 && value <= maxWallet)) {
      throw new Parse.Error(Parse.Error.VALIDATION_ERROR, `${key} must be a whole number from 0 to ${maxWallet}.`);
    }
  }
  // The whole record as a lookup returns it, with what earlier saves stored.
  if (jsonBytes(object.toJSON()) > maxRecordBytes) {
    throw tooLarge(`The record would be larger than ${maxRecordBytes} bytes.`);
  }
}

function forbidden(message) {
  return new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, message);
}

// The owner id of the signed-in caller: "fb" + the social id linked to the user.
async function ownerOf(user) {
  if (!user) throw forbidden('Sign in first.');
  let authData = user.get('authData');
  if (!authData) {
    const full = await new Parse.Query(Parse.User).get(user.id, { useMasterKey: true });
    authData = full.get('authData');
  }
  const social = authData && authData.social;
  if (!social || typeof social.id !== 'string') throw forbidden('This user has no social identity.');
  return 'fb' + social.id;
}

for (const className of recordClasses) {
  const publicRead = friendReadableClasses.includes(className);
  Parse.Cloud.beforeSave(className, async request => {
    const object = request.object;
    const owner = object.get('owner');
    if (typeof owner !== 'string' || owner.length === 0) throw forbidden('A record needs an owner.');
    checkRecord(className, object);
    if (request.master) return;
    const caller = await ownerOf(request.user);
    if (owner !== caller) throw forbidden('A record can only be written by its owner.');
    if (request.original && request.original.get('owner') !== caller) {
      throw forbidden('A record can only be written by its owner.');
    }
    const acl = new Parse.ACL(request.user);
    acl.setPublicReadAccess(publicRead);
    object.setACL(acl);
  });
}

Parse.Cloud.beforeSave(restoreClass, request => {
  if (!request.master) throw forbidden('Restore records are written by the maker only.');
  checkRecord(restoreClass, request.object);
  const owner = request.object.get('owner');
  if (typeof owner !== 'string' || owner.length === 0) throw forbidden('A restore record needs an owner.');
});

Parse.Cloud.beforeFind(restoreClass, async request => {
  if (request.master) return;
  request.query.equalTo('owner', await ownerOf(request.user));
});

Parse.Cloud.beforeDelete(restoreClass, async request => {
  if (request.master) return;
  if (request.object.get('owner') !== (await ownerOf(request.user))) {
    throw forbidden('A restore record can only be deleted by its owner.');
  }
});

// Players exist only through a verified social identity.
Parse.Cloud.beforeSave(Parse.User, request => {
  checkRecord('_User', request.object);
  if (request.master || !request.object.isNew()) return;
  const authData = request.object.get('authData');
  if (!authData || !authData.social) throw forbidden('Sign in with the social network.');
});
