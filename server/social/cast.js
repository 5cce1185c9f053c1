// The fixed cast of the local social network: who exists and who is friends with whom.
// The same on every start, so play sessions and tests meet the same players.
const cast = {
  users: [
    { id: '100001', name: 'Anna Baker', colour: '#e07a5f' },
    { id: '100002', name: 'Ben Carter', colour: '#3d85c6' },
    { id: '100003', name: 'Chloe Dumas', colour: '#81b29a' },
    { id: '100004', name: 'David Eng', colour: '#f2cc8f' },
    { id: '100005', name: 'Emma Fischer', colour: '#9b5de5' },
    { id: '100006', name: 'Felix Garcia', colour: '#00bbf9' },
  ],
  friendships: [
    ['100001', '100002'],
    ['100001', '100003'],
    ['100001', '100004'],
    ['100002', '100003'],
    ['100002', '100005'],
    ['100004', '100005'],
  ],
};

module.exports = { cast };
