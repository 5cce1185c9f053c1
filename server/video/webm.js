// Checks that an upload is built as the game's recorder builds a WebM file, before its frames
// are decoded (mediaCheck.js runs the decoder): an EBML header whose doc type is "webm", then
// one segment that ends where the file ends, every element in it whole, a video track in VP8
// (what the game records and plays) at a size it accepts, and frames of that track in the
// clusters, the first a key frame. Clusters of unknown size (a recording written as it goes)
// end where the next element of the segment begins. The check reads a file where it is, a
// few of its bytes at a time (an upload is never held whole), or a Buffer.
const fs = require('fs');

const ids = {
  ebml: 0x1a45dfa3,
  docType: 0x4282,
  segment: 0x18538067,
  tracks: 0x1654ae6b,
  trackEntry: 0xae,
  trackNumber: 0xd7,
  trackType: 0x83,
  codecId: 0x86,
  video: 0xe0,
  pixelWidth: 0xb0,
  pixelHeight: 0xba,
  cluster: 0x1f43b675,
  simpleBlock: 0xa3,
  blockGroup: 0xa0,
  block: 0xa1,
};
// The elements a segment holds; one of them ends a cluster of unknown size.
const segmentChildren = new Set([0x114d9b74, 0x1549a966, ids.tracks, ids.cluster, 0x1c53bb6b, 0x1941a469, 0x1043a770, 0x1254c367]);
const codec = 'V_VP8';
const maxSide = 4096;
const trackTypeVideo = 1;

class Problem extends Error {}

// The bytes checked, read where they are: length, byte(at), bytes(start, end) (a Buffer).
function bufferBytes(buffer) {
  return { length: buffer.length, byte: at => buffer[at], bytes: (start, end) => buffer.subarray(start, end) };
}

// A file's bytes, read in blocks of 64 KiB as the check walks them (mostly forward), the last
// few kept.
class FileBytes {
  constructor(fd) {
    this.fd = fd;
    this.length = fs.fstatSync(fd).size;
    this.blocks = new Map();
  }

  block(index) {
    let block = this.blocks.get(index);
    if (!block) {
      block = Buffer.alloc(Math.min(FileBytes.blockSize, this.length - index * FileBytes.blockSize));
      fs.readSync(this.fd, block, 0, block.length, index * FileBytes.blockSize);
      if (this.blocks.size >= 4) this.blocks.delete(this.blocks.keys().next().value);
      this.blocks.set(index, block);
    }
    return block;
  }

  byte(at) {
    return this.block(Math.floor(at / FileBytes.blockSize))[at % FileBytes.blockSize];
  }

  bytes(start, end) {
    const out = Buffer.alloc(Math.max(0, end - start));
    for (let i = 0; i < out.length; i++) out[i] = this.byte(start + i);
    return out;
  }
}
FileBytes.blockSize = 64 * 1024;

// A variable-length integer at `at`: its value (the length marker kept for ids) and length.
function vint(src, at, keepMarker) {
  if (at >= src.length) throw new Problem('it ends early');
  const first = src.byte(at);
  let length = 1;
  while (length <= 8 && !(first & (0x80 >> (length - 1)))) length++;
  if (length > 8 || (keepMarker && length > 4)) throw new Problem('it has a malformed element');
  if (at + length > src.length) throw new Problem('it ends early');
  let value = keepMarker ? first : first & (0xff >> length);
  let allOnes = value === 0xff >> length;
  for (let i = 1; i < length; i++) {
    const byte = src.byte(at + i);
    value = value * 256 + byte;
    allOnes = allOnes && byte === 0xff;
  }
  return { value, length, unknown: !keepMarker && allOnes };
}

// The element at `at` within `end`: {id, start (of the data), end, unknownSize}. One of
// unknown size runs to `end`; its caller finds where it really ends.
function elementAt(src, at, end) {
  const id = vint(src, at, true);
  const size = vint(src, at + id.length, false);
  const start = at + id.length + size.length;
  const dataEnd = size.unknown ? end : start + size.value;
  if (dataEnd > end) throw new Problem('it ends early');
  return { id: id.value, start, end: dataEnd, unknownSize: size.unknown };
}

// The elements between `start` and `end`, one at a time; each must be whole.
function* children(src, start, end) {
  for (let at = start; at < end;) {
    const element = elementAt(src, at, end);
    yield element;
    at = element.end;
  }
}

// A cluster's elements; one of unknown size ends before the next element of its segment.
// Sets cluster.end to where it ends.
function* clusterChildren(src, cluster) {
  for (let at = cluster.start; at < cluster.end;) {
    const element = elementAt(src, at, cluster.end);
    if (cluster.unknownSize && segmentChildren.has(element.id)) {
      cluster.end = at;
      return;
    }
    if (element.unknownSize) throw new Problem('it has an element of unknown size inside a cluster');
    yield element;
    at = element.end;
  }
}

function unsigned(src, element) {
  if (element.end - element.start > 6) throw new Problem('it has a malformed number');
  if (element.end === element.start) return 0;
  return src.bytes(element.start, element.end).readUIntBE(0, element.end - element.start);
}

// A text field; one longer than any the check compares is cut, and marked so.
function text(src, element) {
  const most = 64;
  const cut = element.end - element.start > most;
  const value = src.bytes(element.start, cut ? element.start + most : element.end).toString('latin1').replace(/\0+$/, '');
  return cut ? `${value}...` : value;
}

function videoTrack(src, tracks) {
  for (const entry of children(src, tracks.start, tracks.end)) {
    if (entry.id !== ids.trackEntry) continue;
    const track = { number: 0, type: 0, codec: '', width: 0, height: 0 };
    for (const field of children(src, entry.start, entry.end)) {
      if (field.id === ids.trackNumber) track.number = unsigned(src, field);
      else if (field.id === ids.trackType) track.type = unsigned(src, field);
      else if (field.id === ids.codecId) track.codec = text(src, field);
      else if (field.id === ids.video) {
        for (const v of children(src, field.start, field.end)) {
          if (v.id === ids.pixelWidth) track.width = unsigned(src, v);
          else if (v.id === ids.pixelHeight) track.height = unsigned(src, v);
        }
      }
    }
    if (track.type === trackTypeVideo) return track;
  }
  return null;
}

// The frames of the track in a cluster, each as {data (its first bytes), key (the container
// marks it a key frame)}.
function* framesOf(src, cluster, trackNumber) {
  for (const child of clusterChildren(src, cluster)) {
    const blocks = [];
    if (child.id === ids.simpleBlock) blocks.push({ element: child, simple: true });
    else if (child.id === ids.blockGroup) {
      for (const inner of children(src, child.start, child.end)) {
        if (inner.id === ids.block) blocks.push({ element: inner, simple: false });
      }
    }
    for (const { element, simple } of blocks) {
      const track = vint(src, element.start, false);
      if (track.value !== trackNumber) continue;
      // Track number, a 16-bit time code and a flags byte come before the frame.
      const frameStart = element.start + track.length + 3;
      if (frameStart >= element.end) throw new Problem('a frame is empty');
      const key = simple ? (src.byte(frameStart - 1) & 0x80) !== 0 : true;
      yield { data: src.bytes(frameStart, Math.min(element.end, frameStart + 16)), key };
    }
  }
}

// Whether a frame's own header says it is a VP8 key frame: bit 0 clear, and the start code
// 9d 01 2a.
function startsDecoding(frame) {
  return frame.length >= 10 && (frame[0] & 1) === 0 && frame[3] === 0x9d && frame[4] === 0x01 && frame[5] === 0x2a;
}

// Null when the bytes (a Buffer, or {path} of a file) are built as a WebM video the game can
// play; otherwise what is wrong with them.
function webmProblem(input) {
  if (Buffer.isBuffer(input)) return problemOf(bufferBytes(input));
  const fd = fs.openSync(input.path, 'r');
  try {
    return problemOf(new FileBytes(fd));
  } finally {
    fs.closeSync(fd);
  }
}

function problemOf(src) {
  try {
    const header = elementAt(src, 0, src.length);
    if (header.id !== ids.ebml) return 'it has no EBML header';
    let docType = '';
    for (const field of children(src, header.start, header.end)) {
      if (field.id === ids.docType) docType = text(src, field);
    }
    if (docType !== 'webm') return 'its document type is not webm';
    if (header.end >= src.length) return 'it has no segment';
    const segment = elementAt(src, header.end, src.length);
    if (segment.id !== ids.segment) return 'it has no segment';
    if (segment.end !== src.length) return 'it has bytes after its end';
    let track = null;
    let frames = 0;
    for (let at = segment.start; at < segment.end;) {
      const element = elementAt(src, at, segment.end);
      if (element.id === ids.tracks) {
        track = videoTrack(src, element);
        if (!track) return 'it has no video track';
        if (track.codec !== codec) return `its video codec ${track.codec || '(none)'} is not VP8, which the game records`;
        if (!(track.width >= 1 && track.width <= maxSide && track.height >= 1 && track.height <= maxSide)) {
          return `its frames are not between 1x1 and ${maxSide}x${maxSide}`;
        }
      } else if (element.id === ids.cluster) {
        if (!track) return 'it has frames before its tracks';
        for (const frame of framesOf(src, element, track.number)) {
          if (frames++ === 0 && !(frame.key && startsDecoding(frame.data))) return 'its first frame is not a key frame';
        }
      } else if (element.unknownSize) {
        return 'it has an element of unknown size';
      }
      at = element.end;
    }
    if (!track) return 'it has no tracks';
    return frames > 0 ? null : 'it has no frames';
  } catch (error) {
    if (error instanceof Problem) return error.message;
    throw error;
  }
}

module.exports = { webmProblem };
