// The primary process of a backend with several server processes: starts the first one
// alone (it brings the schemas up to date), then the others, and replaces one that dies.
// The processes share the listening address; the primary hands each connection to one.
// `ended(pid)` runs for each process that ends (its files go).
const restartLimit = 20;

function startWorkers(cluster, count, { ended = () => {} } = {}) {
  let restarts = 0;
  let stopping = false;
  cluster.on('exit', worker => {
    try {
      ended(worker.process.pid);
    } catch (error) {
      console.error(`kitchen-backend: ${error.message}`);
    }
  });
  const fork = first =>
    new Promise((resolve, reject) => {
      const worker = cluster.fork({ KITCHEN_WORKER_FIRST: first ? '1' : '0' });
      worker.once('message', message => message && message.ready && resolve(worker));
      worker.once('exit', code => reject(new Error(`a server process ended during start-up (exit ${code})`)));
    });
  // Signals come in bursts (a terminal's SIGINT reaches every process of the group, a
  // service manager or `timeout` signals again): the first starts the stop, the others are it.
  const stop = () => {
    if (stopping) return;
    stopping = true;
    for (const worker of Object.values(cluster.workers)) worker.process.kill('SIGTERM');
    setTimeout(() => process.exit(0), 4000).unref();
    cluster.on('exit', () => Object.keys(cluster.workers).length === 0 && process.exit(0));
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  return (async () => {
    await fork(true);
    await Promise.all(Array.from({ length: count - 1 }, () => fork(false)));
    for (const worker of Object.values(cluster.workers)) worker.send({ allReady: true });
    cluster.on('exit', (worker, code, signal) => {
      if (stopping) return;
      console.error(`kitchen-backend: server process ${worker.id} ended (${signal || code})`);
      if (++restarts > restartLimit) {
        console.error('kitchen-backend: too many server processes ended; stopping');
        return stop();
      }
      fork(false)
        .then(worker => worker.send({ allReady: true }))
        .catch(error => console.error(`kitchen-backend: ${error.message}`));
    });
  })();
}

module.exports = { startWorkers };
