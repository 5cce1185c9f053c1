// What the backend accepts, bounded by what the game can read back: nothing is stored that
// would later come back in a reply the game refuses.
//
// The game reads a lookup of its own record of at most 8 MiB, holding up to 7 copies (the
// record and duplicates it deletes), and refuses JSON nested deeper than 64 levels; a reply
// wraps each field three levels deep. So a record's JSON stays within 1 MiB and a field
// within 48 levels. Every JSON body of every route goes through jsonBody(): a body larger
// than its route takes is answered 413 and one nested deeper than a record may be is
// answered 400, both with a message, before any other code walks it.
const express = require('express');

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

// Reads a JSON body of at most `limit` bytes nested at most `depth` levels into req.body.
// `type` is the content types it reads (express's form); `refuse(res, status, message)`
// answers in the route's own shape. A body later parsers find already read.
function jsonBody({ limit, depth = maxBodyDepth, type = 'application/json', refuse }) {
  const text = express.text({ type, limit, defaultCharset: 'utf-8' });
  return (req, res, next) => {
    text(req, res, error => {
      if (error) {
        if (error.type === 'entity.too.large') return refuse(res, 413, `the body is larger than ${limit} bytes`);
        return refuse(res, 400, 'the body could not be read');
      }
      if (typeof req.body !== 'string') return next();
      if (req.body.length === 0) {
        req.body = undefined;
        return next();
      }
      if (jsonDepth(req.body, depth) > depth) return refuse(res, 400, `the body nests deeper than ${depth} levels`);
      try {
        req.body = JSON.parse(req.body);
      } catch {
        return refuse(res, 400, 'the body is not JSON');
      }
      next();
    });
  };
}

module.exports = { KiB, MiB, maxRecordBytes, maxFieldDepth, maxBodyDepth, maxCloudBodyBytes, jsonDepth, jsonBody };
