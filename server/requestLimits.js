// What the backend accepts, bounded by what the game can read back: nothing is stored that
// would later come back in a reply the game refuses.
//
// The game reads a lookup of its own record of at most 8 MiB, holding up to 7 copies (the
// record and duplicates it deletes), and refuses JSON nested deeper than 64 levels; a reply
// wraps each field three levels deep. So a record's JSON stays within 1 MiB and a field
// within 48 levels. Every body of every route goes through bodyReader() (JSON ones through
// jsonBody()), or fileBody() for uploads, which go to a file as they arrive: a body larger
// than its route takes is answered 413, before it is read when its length is declared, one
// that does not arrive in time 408, and one nested deeper than a record may be 400, each
// with a message, before any other code walks it. How many bodies are read at once is bound
// before any is read: in memory by the process's budget, uploads by their claims (one per
// upload, a few per player and for the server). A request no route takes is answered 404
// unread. An answer given before the body arrived closes the connection: nobody holds one
// by sending slowly or declaring gigabytes.
const { numberSetting } = require('./settings');
const { streamed } = require('./streamMemory');

const KiB = 1024;
const MiB = 1024 * KiB;

const maxRecordBytes = 1 * MiB;
const maxFieldDepth = 48;
// A field inside a batch request's body inside an operation: {requests: [{body: {key:
// {__op, objects: [value]}}}]} wraps it six levels deep.
const maxBodyDepth = maxFieldDepth + 6;
// A record's body is its JSON plus the few fields a request adds.
const maxCloudBodyBytes = maxRecordBytes + 64 * KiB;

// How deeply arrays and objects nest in JSON text, counted over the text without building
// anything; stops counting past `limit`.
function jsonDepth(text, limit) {
  let depth = 0;
  let deepest = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i++; // backslash: the next character is escaped
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x5b || c === 0x7b) {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c === 0x5d || c === 0x7d) {
      depth--;
    }
  }
  return deepest;
}

// Every request's connection is closed once it is answered while its body has not all
// arrived (the route refused it early, or needed none): what is left is never read. Mounted
// first, before any route.
function closeUnreadBodies(req, res, next) {
  const writeHead = res.writeHead;
  res.writeHead = function closingWriteHead(...args) {
    if (!req.complete) this.setHeader('Connection', 'close');
    return writeHead.apply(this, args);
  };
  next();
}

// A client that sent "Expect: 100-continue" waits for "100 Continue" before its body (curl
// does past 1 MiB). The server takes that over from Node, which would send it before any
// route looked at the request: the go-ahead is given only when a reader starts reading,
// so a request refused before its body (size, claims, login, no such route) is answered
// while the client still holds the body back, not cut off in the middle of sending it.
function holdContinueUntilRead(server) {
  server.on('checkContinue', (req, res) => server.emit('request', req, res));
}

function goAhead(req) {
  const res = req.res;
  if (!res || res.headersSent || res.kitchenContinued) return;
  if (!/\b100-continue\b/i.test(String(req.headers.expect || ''))) return;
  res.kitchenContinued = true;
  res.writeContinue();
}

function declaresBody(req) {
  return req.headers['transfer-encoding'] !== undefined || Number(req.headers['content-length'] || 0) > 0;
}

// A body refused with `status`, and why; or the client gone (status 0: nobody to answer).
class Refusal {
  constructor(status, message) {
    this.status = status;
    this.message = message;
  }
}

// What every reader refuses before a byte of the body is read: a compressed body (415) and a
// declared length over the route's limit (413). Null when neither applies.
function refusedUnread(req, limit) {
  const encoding = String(req.headers['content-encoding'] || 'identity').toLowerCase();
  if (encoding !== 'identity') return new Refusal(415, `bodies are not taken in the encoding ${encoding}`);
  if (Number(req.headers['content-length']) > limit) return new Refusal(413, `the body is larger than ${limit} bytes`);
  return null;
}

// Reads the request's body as it arrives: at most `limit` bytes within `seconds`, each chunk
// handed to `take`, which may return a promise (reading waits for it: a file being written).
// Resolves with the body's size once it has all arrived and been taken; rejects with a
// Refusal when it grows past the limit (413) or does not arrive in time (408), or when the
// client went away (0: its connection is destroyed), and with what `take` threw.
function receive(req, { limit, seconds, take }) {
  goAhead(req);
  return new Promise((resolve, reject) => {
    let size = 0;
    let arrived = false;
    let taking = null;
    let settled = false;
    const finish = (settle, value) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      req.removeListener('data', onData);
      req.removeListener('end', onEnd);
      req.removeListener('error', onGone);
      req.removeListener('aborted', onGone);
      req.removeListener('close', onClose);
      settle(value);
    };
    const stop = (status, message) => {
      req.pause();
      finish(reject, new Refusal(status, message));
    };
    const onData = chunk => {
      size += chunk.length;
      if (size > limit) return stop(413, `the body is larger than ${limit} bytes`);
      const pending = take(chunk);
      if (!pending) return;
      req.pause();
      taking = pending.then(() => {
        taking = null;
        if (arrived) finish(resolve, size);
        else if (!settled) req.resume();
      }, error => finish(reject, error));
    };
    const onEnd = () => {
      arrived = true;
      if (!taking) finish(resolve, size);
    };
    const onGone = () => {
      req.socket.destroy();
      finish(reject, new Refusal(0, 'the client went away'));
    };
    const onClose = () => !arrived && onGone();
    const timer = setTimeout(() => stop(408, `the body did not arrive within ${seconds} s`), seconds * 1000);
    req.on('data', onData);
    req.on('end', onEnd);
    req.on('error', onGone);
    req.on('aborted', onGone);
    req.on('close', onClose);
  });
}

// The bytes of bodies read into memory, in this process: each holds its declared length (its
// route's limit when the length is not declared) from when it is taken until it is answered.
// One that does not fit is answered 503 with Retry-After before it is read, so no number of
// slow senders holds more than `bytes` of this process's memory.
class MemoryBudget {
  constructor(bytes, retryAfterSeconds = 5) {
    this.bytes = bytes;
    this.retryAfterSeconds = retryAfterSeconds;
    this.used = 0;
  }

  // Holds `bytes` until the response is done; false when they do not fit.
  hold(res, bytes) {
    if (this.used + bytes > this.bytes) return false;
    this.used += bytes;
    let held = true;
    const free = () => {
      if (held) this.used -= bytes;
      held = false;
    };
    res.once('finish', free);
    res.once('close', free);
    return true;
  }
}

const memoryBudget = new MemoryBudget(numberSetting('KITCHEN_BODY_MEMORY_MEGABYTES', 64, 2, 4096) * MiB);

// Reads the body into req.body (a Buffer) when `type(req)` takes it: at most `limit` bytes
// within `seconds`, from `budget` (the process's memory for bodies). A declared length over
// the limit is answered 413 before a byte is read, a body that grows past it 413, one that
// does not arrive in time 408, a compressed one 415, one that does not fit the budget 503;
// each such answer closes the connection (closeUnreadBodies), so nothing more is read.
// `refuse(res, status, message)` answers in the route's own shape. A body an earlier reader
// read is left as it is.
function bodyReader({ limit, seconds = 10, type = () => true, refuse, budget = memoryBudget }) {
  return (req, res, next) => {
    if (req.readableEnded || !declaresBody(req) || !type(req)) return next();
    const refused = refusedUnread(req, limit);
    if (refused) return refuse(res, refused.status, refused.message);
    if (!budget.hold(res, Math.min(limit, Number(req.headers['content-length']) || limit))) {
      res.set('Retry-After', String(budget.retryAfterSeconds));
      return refuse(res, 503, 'the server is reading as many bodies as it can hold; try again shortly');
    }
    const chunks = [];
    receive(req, { limit, seconds, take: chunk => void chunks.push(chunk) }).then(size => {
      req.body = Buffer.concat(chunks, size);
      next();
    }, failure => {
      chunks.length = 0;
      if (failure.status) refuse(res, failure.status, failure.message);
    });
  };
}

// An upload's body, written to a file of `folder` (bodyFolder.js) as it arrives, never held
// whole in memory. `fileBody(options)(handler)` is the route's last handler: the limits and
// `claim(req)` (bodyClaims.js: one body per upload, a few per player and for the server) are
// answered before a byte is read; then the body goes to the file within `limit` bytes and
// `seconds` (413, 408 as bodyReader), and `handler(req, res, body)` gets {path, size} (null
// when the request has no body). The file and the claim go once the handler is done, the
// body refused or the client gone, whichever comes first.
function fileBody({ limit, seconds, refuse, folder, claim }) {
  return handler => async (req, res, next) => {
    let claimed = null;
    let file = null;
    try {
      if (!declaresBody(req)) return await handler(req, res, null);
      const refused = refusedUnread(req, limit);
      if (refused) return refuse(res, refused.status, refused.message);
      claimed = await claim(req);
      if (claimed.refused) {
        if (claimed.retryAfter) res.set('Retry-After', String(claimed.retryAfter));
        return refuse(res, claimed.status, claimed.refused);
      }
      file = folder.newFile();
      const take = chunk => {
        streamed(chunk.length);
        return file.write(chunk);
      };
      const size = await receive(req, { limit, seconds, take });
      await file.close();
      await handler(req, res, { path: file.path, size });
    } catch (failure) {
      if (!(failure instanceof Refusal)) next(failure);
      else if (failure.status) refuse(res, failure.status, failure.message);
    } finally {
      if (file) file.remove();
      if (claimed && claimed.release) claimed.release();
    }
  };
}

const textCharsets = { 'utf-8': 'utf8', utf8: 'utf8', 'us-ascii': 'latin1', 'iso-8859-1': 'latin1', latin1: 'latin1' };

// Reads a JSON body of at most `limit` bytes nested at most `depth` levels into req.body,
// through bodyReader. `type` says which requests it reads (default: JSON ones).
function jsonBody({ limit, depth = maxBodyDepth, type = req => Boolean(req.is('application/json')), seconds, refuse }) {
  const read = bodyReader({ limit, seconds, type, refuse });
  return (req, res, next) => {
    read(req, res, () => {
      if (!Buffer.isBuffer(req.body)) return next();
      const charset = (/;\s*charset=("?)([^";\s]+)\1/i.exec(req.headers['content-type'] || '') || [])[2];
      const encoding = textCharsets[(charset || 'utf-8').toLowerCase()];
      if (!encoding) return refuse(res, 415, `the charset ${charset} is not taken`);
      const text = req.body.toString(encoding);
      if (text.length === 0) {
        req.body = undefined;
        return next();
      }
      if (jsonDepth(text, depth) > depth) return refuse(res, 400, `the body nests deeper than ${depth} levels`);
      try {
        req.body = JSON.parse(text);
      } catch {
        return refuse(res, 400, 'the body is not JSON');
      }
      next();
    });
  };
}

// Every request no route takes: answered 404 at once, its body never read (the connection
// closes). Mounted after every route.
function noSuchRoute(req, res) {
  res.status(404).json({ error: { message: 'no such route' } });
}

module.exports = {
  KiB, MiB, maxRecordBytes, maxFieldDepth, maxBodyDepth, maxCloudBodyBytes, jsonDepth, jsonBody, bodyReader, fileBody,
  closeUnreadBodies, holdContinueUntilRead, noSuchRoute, MemoryBudget,
};
