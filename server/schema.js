// The classes of the game's cloud and who may do what with them. Parse Server applies
// these definitions with the master key at every start, so a fresh database is ready for
// the game and an old one is brought up to date.
//
// Objects of the record classes belong to one player each: their "owner" is "fb" followed
// by the player's social id, and Cloud Code (cloud/main.js) checks it and sets the access
// list on every save. Friends' lookups read the score classes, so those objects are
// readable by every signed-in player; the other records only by their owner. "Restore"
// objects are written by the maker's tools with the master key; a player may find and
// delete only their own.

// Every class the game mirrors a player record to.
const privateRecordClasses = ['GameDataRecord', 'CookingwareLevel', 'OrganicCount', 'ItemCount', 'Achivement'];
// Records that friends read for the map and the rankings.
const friendReadableClasses = ['HighScore', 'ChristmasRecord', 'FestoraRecord'];
const recordClasses = [...privateRecordClasses, ...friendReadableClasses];
const restoreClass = 'Restore';

const signedIn = { requiresAuthentication: true };
const masterOnly = {};

// Permissions of a class: every signed-in player may do what `signedInMay` lists; the
// rest is for the master key.
function permissions(signedInMay) {
  const clp = { protectedFields: {} };
  for (const op of ['find', 'get', 'count', 'create', 'update', 'delete', 'addField']) {
    clp[op] = signedInMay.includes(op) ? signedIn : masterOnly;
  }
  return clp;
}

function ownedClass(className, signedInMay) {
  return {
    className,
    fields: { owner: { type: 'String' } },
    indexes: { owner_1: { owner: 1 } },
    classLevelPermissions: permissions(signedInMay),
  };
}

const definitions = [
  // Records grow a column for every new key (a level's score, a cooking ware).
  ...recordClasses.map(className => ownedClass(className, ['find', 'get', 'create', 'update', 'delete', 'addField'])),
  ownedClass(restoreClass, ['find', 'get', 'delete']),
  {
    // Players sign in through their social identity only; nobody lists other players.
    className: '_User',
    classLevelPermissions: {
      find: masterOnly,
      count: masterOnly,
      get: signedIn,
      create: { '*': true },
      update: signedIn,
      delete: masterOnly,
      addField: masterOnly,
      protectedFields: { '*': ['authData', 'email'] },
    },
  },
  {
    // Every signed-in request looks its session up by token; Parse Server makes no index
    // for that on PostgreSQL. The class keeps Parse Server's own permissions.
    className: '_Session',
    indexes: { sessionToken_1: { sessionToken: 1 } },
  },
];

module.exports = { definitions, recordClasses, privateRecordClasses, friendReadableClasses, restoreClass };
