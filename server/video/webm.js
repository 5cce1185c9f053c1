// Checks that an upload is a WebM video the game can play back: an EBML header whose doc
// type is "webm", a segment with a video track in a codec the game's decoder opens (VP8,
// which the game records, or VP9) at a size it accepts, and frames of that track in the
// clusters, the first a key frame. Only the container's structure and the first frame's
// header are read; the frames themselves are left to the decoder.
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
// Elements that may follow a cluster of unknown size in a segment.
const segmentChildren = new Set([0x114d9b74, 0x1549a966, ids.tracks, ids.cluster, 0x1c53bb6b, 0x1941a469, 0x1043a770, 0x1254c367]);
const codecs = new Set(['V_VP8', 'V_VP9']);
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

// The elements between `start` and `end`, one at a time: {id, start (of the data), end}.
// An element of unknown size runs to `end`.
function* children(buffer, start, end) {
  let at = start;
  while (at < end) {
    const id = vint(buffer, at, true);
    const size = vint(buffer, at + id.length, false);
    const dataStart = at + id.length + size.length;
    const dataEnd = size.unknown ? end : dataStart + size.value;
    if (dataEnd > end) throw new Problem('it ends early');
    yield { id: id.value, start: dataStart, end: dataEnd, unknownSize: size.unknown };
    at = dataEnd;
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

// The first frame of the track in a cluster: {data (the frame's first bytes), key (the
// container marks it a key frame)}, or null.
function firstFrame(buffer, cluster, trackNumber) {
  const blocks = [];
  for (const child of children(buffer, cluster.start, cluster.end)) {
    if (cluster.unknownSize && segmentChildren.has(child.id)) break;
    if (child.id === ids.simpleBlock) blocks.push({ element: child, simple: true });
    else if (child.id === ids.blockGroup) {
      for (const inner of children(buffer, child.start, child.end)) {
        if (inner.id === ids.block) blocks.push({ element: inner, simple: false });
      }
    }
    for (const { element, simple } of blocks.splice(0)) {
      const track = vint(buffer, element.start, false);
      if (track.value !== trackNumber) continue;
      // Track number, a 16-bit time code and a flags byte come before the frame.
      const frameStart = element.start + track.length + 3;
      if (frameStart >= element.end) throw new Problem('a frame is empty');
      const key = simple ? (buffer[frameStart - 1] & 0x80) !== 0 : true;
      return { data: buffer.subarray(frameStart, Math.min(element.end, frameStart + 16)), key };
    }
  }
  return null;
}

// Whether the first frame's own header says it is a key frame the codec starts from.
function startsDecoding(codec, frame) {
  if (codec === 'V_VP8') {
    // Bit 0 clear is a key frame; its header carries the start code 9d 01 2a.
    return frame.length >= 10 && (frame[0] & 1) === 0 && frame[3] === 0x9d && frame[4] === 0x01 && frame[5] === 0x2a;
  }
  // VP9: the frame marker (binary 10) in the top bits.
  return frame.length >= 1 && (frame[0] >> 6) === 2;
}

// Null when the buffer is a WebM video the game can play; otherwise what is wrong with it.
function webmProblem(buffer) {
  try {
    const top = children(buffer, 0, buffer.length);
    const header = top.next().value;
    if (!header || header.id !== ids.ebml) return 'it has no EBML header';
    let docType = '';
    for (const field of children(buffer, header.start, header.end)) {
      if (field.id === ids.docType) docType = text(buffer, field);
    }
    if (docType !== 'webm') return 'its document type is not webm';
    let segment = null;
    for (const element of top) {
      if (element.id === ids.segment) {
        segment = element;
        break;
      }
    }
    if (!segment) return 'it has no segment';
    let track = null;
    for (const element of children(buffer, segment.start, segment.end)) {
      if (element.id === ids.tracks) {
        track = videoTrack(buffer, element);
        if (!track) return 'it has no video track';
        if (!codecs.has(track.codec)) return `its video codec ${track.codec || '(none)'} is not VP8 or VP9`;
        if (!(track.width >= 1 && track.width <= maxSide && track.height >= 1 && track.height <= maxSide)) {
          return `its frames are not between 1x1 and ${maxSide}x${maxSide}`;
        }
      } else if (element.id === ids.cluster && track) {
        const frame = firstFrame(buffer, element, track.number);
        if (!frame) continue;
        return frame.key && startsDecoding(track.codec, frame.data) ? null : 'its first frame is not a key frame';
      }
    }
    return track ? 'it has no frames' : 'it has no tracks';
  } catch (error) {
    if (error instanceof Problem) return error.message;
    throw error;
  }
}

module.exports = { webmProblem };
