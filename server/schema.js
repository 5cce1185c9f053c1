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

function recordDefinition(className) {
  return {
    className,
    fields: { owner: { type: 'String' } },
    indexes: { owner_1: { owner: 1 } },
    classLevelPermissions: {
      find: signedIn,
      get: signedIn,
      count: masterOnly,
      create: signedIn,
      update: signedIn,
      delete: signedIn,
      // Records grow a column for every new key (a level's score, a cooking ware).
      addField: signedIn,
      protectedFields: {},
    },
  };
}

const definitions = [
  ...recordClasses.map(recordDefinition),
  {
    className: restoreClass,
    fields: { owner: { type: 'String' } },
    indexes: { owner_1: { owner: 1 } },
    classLevelPermissions: {
      find: signedIn,
      get: signedIn,
      count: masterOnly,
      create: masterOnly,
      update: masterOnly,
      delete: signedIn,
      addField: masterOnly,
      protectedFields: {},
    },
  },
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
];

module.exports = { definitions, recordClasses, privateRecordClasses, friendReadableClasses, restoreClass };
