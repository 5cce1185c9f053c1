// Checks that an upload is built as the game's recorder builds a WebM file, before its frames
// are decoded (mediaCheck.js runs the decoder): an EBML header whose doc type is "webm", then
// one segment that ends where the file ends, every element in it whole, a video track in VP8
// (what the game records and plays) at a size it accepts, and frames of that track in the
// clusters, the first a key frame. Clusters of unknown size (a recording written as it goes)
// end where the next element of the segment begins.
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

// A variable-length integer at `at`: its value (the length marker kept for ids) and length.
function vint(buffer, at, keepMarker) {
  if (at >= buffer.length) throw new Problem('it ends early');
  const first = buffer[at];
  let length = 1;
  while (length <= 8 && !(first & (0x80 >> (length - 1)))) length++;
  if (length > 8 || (keepMarker && length > 4)) throw new Problem('it has a malformed element');
  if (at + length > buffer.length) throw new Problem('it ends early');
  let value = keepMarker ? first : first & (0xff >> length);
  let allOnes = value === 0xff >> length;
  for (let i = 1; i < length; i++) {
    value = value * 256 + buffer[at + i];
    allOnes = allOnes && buffer[at + i] === 0xff;
  }
  return { value, length, unknown: !keepMarker && allOnes };
}

// The element at `at` within `end`: {id, start (of the data), end, unknownSize}. One of
// unknown size runs to `end`; its caller finds where it really ends.
function elementAt(buffer, at, end) {
  const id = vint(buffer, at, true);
  const size = vint(buffer, at + id.length, false);
  const start = at + id.length + size.length;
  const dataEnd = size.unknown ? end : start + size.value;
  if (dataEnd > end) throw new Problem('it ends early');
  return { id: id.value, start, end: dataEnd, unknownSize: size.unknown };
}

// The elements between `start` and `end`, one at a time; each must be whole.
function* children(buffer, start, end) {
  for (let at = start; at < end;) {
    const element = elementAt(buffer, at, end);
    yield element;
    at = element.end;
  }
}

// A cluster's elements; one of unknown size ends before the next element of its segment.
// Sets cluster.end to where it ends.
function* clusterChildren(buffer, cluster) {
  for (let at = cluster.start; at < cluster.end;) {
    const element = elementAt(buffer, at, cluster.end);
    if (cluster.unknownSize && segmentChildren.has(element.id)) {
      cluster.end = at;
      return;
    }
    if (element.unknownSize) throw new Problem('it has an element of unknown size inside a cluster');
    yield element;
    at = element.end;
  }
}

function unsigned(buffer, element) {
  if (element.end - element.start > 6) throw new Problem('it has a malformed number');
  return buffer.readUIntBE(element.start, Math.max(1, element.end - element.start)) || 0;
}

function text(buffer, element) {
  return buffer.toString('latin1', element.start, element.end).replace(/\0+$/, '');
}

function videoTrack(buffer, tracks) {
  for (const entry of children(buffer, tracks.start, tracks.end)) {
    if (entry.id !== ids.trackEntry) continue;
    const track = { number: 0, type: 0, codec: '', width: 0, height: 0 };
    for (const field of children(buffer, entry.start, entry.end)) {
      if (field.id === ids.trackNumber) track.number = unsigned(buffer, field);
      else if (field.id === ids.trackType) track.type = unsigned(buffer, field);
      else if (field.id === ids.codecId) track.codec = text(buffer, field);
      else if (field.id === ids.video) {
        for (const v of children(buffer, field.start, field.end)) {
          if (v.id === ids.pixelWidth) track.width = unsigned(buffer, v);
          else if (v.id === ids.pixelHeight) track.height = unsigned(buffer, v);
        }
      }
    }
    if (track.type === trackTypeVideo) return track;
  }
  return null;
}

// The frames of the track in a cluster, each as {data (its first bytes), key (the container
// marks it a key frame)}.
function* framesOf(buffer, cluster, trackNumber) {
  for (const child of clusterChildren(buffer, cluster)) {
    const blocks = [];
    if (child.id === ids.simpleBlock) blocks.push({ element: child, simple: true });
    else if (child.id === ids.blockGroup) {
      for (const inner of children(buffer, child.start, child.end)) {
        if (inner.id === ids.block) blocks.push({ element: inner, simple: false });
      }
    }
    for (const { element, simple } of blocks) {
      const track = vint(buffer, element.start, false);
      if (track.value !== trackNumber) continue;
      // Track number, a 16-bit time code and a flags byte come before the frame.
      const frameStart = element.start + track.length + 3;
      if (frameStart >= element.end) throw new Problem('a frame is empty');
      const key = simple ? (buffer[frameStart - 1] & 0x80) !== 0 : true;
      yield { data: buffer.subarray(frameStart, Math.min(element.end, frameStart + 16)), key };
    }
  }
}

// Whether a frame's own header says it is a VP8 key frame: bit 0 clear, and the start code
// 9d 01 2a.
function startsDecoding(frame) {
  return frame.length >= 10 && (frame[0] & 1) === 0 && frame[3] === 0x9d && frame[4] === 0x01 && frame[5] === 0x2a;
}

// Null when the buffer is built as a WebM video the game can play; otherwise what is wrong
// with it.
function webmProblem(buffer) {
  try {
    const header = elementAt(buffer, 0, buffer.length);
    if (header.id !== ids.ebml) return 'it has no EBML header';
    let docType = '';
    for (const field of children(buffer, header.start, header.end)) {
      if (field.id === ids.docType) docType = text(buffer, field);
    }
    if (docType !== 'webm') return 'its document type is not webm';
    if (header.end >= buffer.length) return 'it has no segment';
    const segment = elementAt(buffer, header.end, buffer.length);
    if (segment.id !== ids.segment) return 'it has no segment';
    if (segment.end !== buffer.length) return 'it has bytes after its end';
    let track = null;
    let frames = 0;
    for (let at = segment.start; at < segment.end;) {
      const element = elementAt(buffer, at, segment.end);
      if (element.id === ids.tracks) {
        track = videoTrack(buffer, element);
        if (!track) return 'it has no video track';
        if (track.codec !== codec) return `its video codec ${track.codec || '(none)'} is not VP8, which the game records`;
        if (!(track.width >= 1 && track.width <= maxSide && track.height >= 1 && track.height <= maxSide)) {
          return `its frames are not between 1x1 and ${maxSide}x${maxSide}`;
        }
      } else if (element.id === ids.cluster) {
        if (!track) return 'it has frames before its tracks';
        for (const frame of framesOf(buffer, element, track.number)) {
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
