// The video service's first check of an upload, of how it is built: only a WebM file built as
// the recorder builds one goes on to the decoder (mediaCheck.test.js). The recorder's own
// files pass (tests/backend/video_upload_test.cpp uploads them). Each case is checked as a
// Buffer and as a file, read where it is (as an upload is), with the same answer.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { webmProblem: problemOfBuffer } = require('../video/webm');
const { webm, element } = require('./support');

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kitchen-webm-test-'));
test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

function webmProblem(bytes) {
  const file = path.join(folder, 'upload.webm');
  fs.writeFileSync(file, bytes);
  const fromFile = problemOfBuffer({ path: file });
  const fromBuffer = problemOfBuffer(bytes);
  assert.strictEqual(fromFile, fromBuffer, 'a file and a Buffer of the same bytes');
  return fromBuffer;
}

test('a WebM video built as the recorder builds one passes', () => {
  assert.strictEqual(webmProblem(webm()), null);
  // Frames across the blocks a file is read in, after a large empty element.
  assert.strictEqual(webmProblem(webm({ frames: 1900, padding: 100000 })), null);
  assert.strictEqual(webmProblem(webm({ frames: 5 })), null);
  // Written as it goes: a segment and clusters of unknown size, then the next cluster.
  const live = webm({ live: true, frames: 3 });
  assert.strictEqual(webmProblem(live), null);
  assert.strictEqual(webmProblem(Buffer.concat([live, element(0x1f43b675, element(0xe7, 0))])), null);
});

test('what is not such a video is refused, saying why', () => {
  const magicOnly = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), Buffer.alloc(20), Buffer.from('webm'), Buffer.alloc(84, 1)]);
  const live = webm({ live: true, frames: 2 });
  const cases = [
    ['the 112 bytes that passed for a video', magicOnly, /malformed|ends early/],
    ['nothing', Buffer.alloc(0), /no EBML header|ends early/],
    ['another EBML document', webm({ docType: 'matroska' }), /document type is not webm/],
    ['no segment', element(0x1a45dfa3, element(0x4282, 'webm')), /no segment/],
    ['an audio track only', webm({ trackType: 2 }), /no video track/],
    ['a codec the game does not decode', webm({ codec: 'V_THEORA' }), /codec V_THEORA/],
    ['frames of no size', webm({ width: 0 }), /between 1x1/],
    ['frames too large', webm({ width: 5000 }), /between 1x1/],
    ['no frames', webm({ frames: 0 }), /no frames/],
    ['a first frame that is no key frame', webm({ key: false }), /not a key frame/],
    ['cut short', webm().subarray(0, 150), /ends early/],
    ['written as it goes and cut in its second frame', live.subarray(0, live.length - 4), /ends early/],
    ['bytes after its end', Buffer.concat([webm(), Buffer.alloc(4096, 7)]), /bytes after its end/],
    ['VP9, which the game does not record', webm({ codec: 'V_VP9' }), /codec V_VP9 is not VP8/],
    // A long text is cut where the check reads it, and never passes for a short one.
    ['a doc type "webm" and 100 bytes more', webm({ docType: `webm${'\0'.repeat(99)}x` }), /document type is not webm/],
    ['cut short after a large empty element', webm({ padding: 100000 }).subarray(0, 90000), /ends early/],
    ['a codec name of 100 KiB', webm({ codec: 'V'.repeat(100 * 1024) }), /codec V{64}\.\.\. is not VP8/],
  ];
  for (const [what, bytes, why] of cases) {
    const problem = webmProblem(bytes);
    assert.match(String(problem), why, what);
  }
});
