// What the backend accepts, bounded by what the game can read back: nothing is stored that
// would later come back in a reply the game refuses.
//
// The game reads a lookup of its own record of at most 8 MiB, holding up to 7 copies (the
// record and duplicates it deletes), and refuses JSON nested deeper than 64 levels; a reply
// wraps each field three levels deep. So a record's JSON stays within 1 MiB and a field
// within 48 levels. Every body of every route goes through bodyReader() (JSON ones through
// jsonBody()): a body larger than its route takes is answered 413, before it is read when
// its length is declared, one that does not arrive in time 408, and one nested deeper than
// a record may be 400, each with a message, before any other code walks it. An answer given
// before the body arrived closes the connection: nobody holds one by sending slowly or
// declaring gigabytes.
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

function declaresBody(req) {
  return req.headers['transfer-encoding'] !== undefined || Number(req.headers['content-length'] || 0) > 0;
}

// Reads the body into req.body (a Buffer) when `type(req)` takes it: at most `limit` bytes
// within `seconds`. A declared length over the limit is answered 413 before a byte is read,
// a body that grows past it 413, one that does not arrive in time 408, a compressed one 415;
// each such answer closes the connection (closeUnreadBodies), so nothing more is read.
// `refuse(res, status, message)` answers in the route's own shape. A body an earlier reader
// read is left as it is.
function bodyReader({ limit, seconds = 10, type = () => true, refuse }) {
  return (req, res, next) => {
    if (req.readableEnded || !declaresBody(req) || !type(req)) return next();
    const encoding = String(req.headers['content-encoding'] || 'identity').toLowerCase();
    if (encoding !== 'identity') return refuse(res, 415, `bodies are not taken in the encoding ${encoding}`);
    if (Number(req.headers['content-length']) > limit) return refuse(res, 413, `the body is larger than ${limit} bytes`);
    const chunks = [];
    let size = 0;
    const stop = () => {
      clearTimeout(timer);
      req.removeListener('data', onData);
      req.removeListener('end', onEnd);
      req.removeListener('error', onError);
      req.removeListener('aborted', onError);
    };
    const onData = chunk => {
      size += chunk.length;
      if (size <= limit) return chunks.push(chunk);
      stop();
      req.pause();
      refuse(res, 413, `the body is larger than ${limit} bytes`);
    };
    const onEnd = () => {
      stop();
      req.body = Buffer.concat(chunks, size);
      next();
    };
    // The client went away: there is nobody to answer.
    const onError = () => {
      stop();
      req.socket.destroy();
    };
    const timer = setTimeout(() => {
      stop();
      req.pause();
      refuse(res, 408, `the body did not arrive within ${seconds} s`);
    }, seconds * 1000);
    req.on('data', onData);
    req.on('end', onEnd);
    req.on('error', onError);
    req.on('aborted', onError);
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

module.exports = {
  KiB, MiB, maxRecordBytes, maxFieldDepth, maxBodyDepth, maxCloudBodyBytes, jsonDepth, jsonBody, bodyReader, closeUnreadBodies,
};
