// Bytes streamed through a process (uploads as they arrive, videos into and out of the
// database) pass in chunks the garbage collector frees only when it runs, and V8 runs it for
// such memory only once tens of MiB have gathered, in every process: a few uploads at once
// would leave each process that much larger. So every 4 MiB streamed, a collection of the
// young objects (a millisecond or two) frees the chunks already passed on. It needs node's
// --expose-gc (scripts/backend starts the server with it); without it this does nothing.
const step = 4 * 1024 * 1024;
let since = 0;

function streamed(bytes) {
  since += bytes;
  if (since < step || typeof global.gc !== 'function') return;
  since = 0;
  global.gc({ type: 'minor' });
}

module.exports = { streamed };
