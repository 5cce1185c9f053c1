// Reads the kind and the size of an uploaded picture from its first bytes: a picture that is
// not what its type says, or too large, is refused before its pixels are decoded (the
// picture check of mediaCheck.js decodes them all).
const pngSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// PNG: the signature, then the IHDR chunk (length 13) with width and height.
function pngSize(bytes) {
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(pngSignature)) return null;
  if (bytes.readUInt32BE(8) !== 13 || bytes.toString('latin1', 12, 16) !== 'IHDR') return null;
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 and CC (arithmetic
// coding conditions) share the range but do not.
function isStartOfFrame(marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
}

// JPEG: FF D8 FF, then the segments up to the first start of frame.
function jpegSize(bytes) {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8 || bytes[2] !== 0xff) return null;
  let at = 2;
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) return null;
    let marker = bytes[at + 1];
    // Fill bytes before a marker.
    while (marker === 0xff && at + 2 < bytes.length) marker = bytes[++at + 1];
    at += 2;
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue; // no length
    if (marker === 0xd9 || marker === 0xda) return null; // image data before any frame header
    if (at + 2 > bytes.length) return null;
    const length = bytes.readUInt16BE(at);
    if (length < 2) return null;
    if (isStartOfFrame(marker)) {
      if (length < 7 || at + 7 > bytes.length) return null;
      return { width: bytes.readUInt16BE(at + 5), height: bytes.readUInt16BE(at + 3) };
    }
    at += length;
  }
  return null;
}

const readers = { 'image/png': pngSize, 'image/jpeg': jpegSize };

// The picture's size when `bytes` hold a picture of `type` ("image/png" or "image/jpeg")
// with a readable header and a non-empty size, else null.
function pictureSize(bytes, type) {
  const reader = readers[type];
  if (!reader || !Buffer.isBuffer(bytes)) return null;
  const size = reader(bytes);
  return size && size.width > 0 && size.height > 0 ? size : null;
}

module.exports = { pictureSize, pictureTypes: Object.keys(readers) };
