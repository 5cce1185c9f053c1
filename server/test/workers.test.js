// The primary process's stop: a burst of quit signals (a terminal's SIGINT reaches every
// process of the group, `timeout` signals the process and then its group) is one stop, which
// signals each server process once. It used to stop again for every signal. Runs the primary
// in a process of its own, on a stand-in cluster, so that its signals and exit stay there.
const test = require('node:test');
const assert = require('node:assert');
const { execFile } = require('child_process');
const path = require('path');

const primary = `
const { EventEmitter } = require('events');
const { startWorkers } = require(${JSON.stringify(path.join(__dirname, '..', 'workers.js'))});
const cluster = new EventEmitter();
cluster.workers = {};
const kills = [];
let next = 1;
cluster.fork = () => {
  const worker = new EventEmitter();
  worker.id = next++;
  worker.process = { pid: 100000 + worker.id, kill: signal => kills.push(worker.id + ' ' + signal) };
  worker.send = () => {};
  cluster.workers[worker.id] = worker;
  setImmediate(() => worker.emit('message', { ready: true }));
  return worker;
};
startWorkers(cluster, 2).then(() => {
  process.kill(process.pid, 'SIGTERM');
  setTimeout(() => process.kill(process.pid, 'SIGINT'), 50);
  setTimeout(() => process.kill(process.pid, 'SIGTERM'), 100);
  setTimeout(() => { console.log(JSON.stringify(kills)); process.exit(0); }, 400);
});
`;

test('a burst of quit signals stops the server processes once', async () => {
  const out = await new Promise((resolve, reject) =>
    execFile(process.execPath, ['-e', primary], { timeout: 20000 }, (error, stdout) => (error ? reject(error) : resolve(stdout))));
  assert.deepStrictEqual(JSON.parse(out.trim()), ['1 SIGTERM', '2 SIGTERM']);
});
