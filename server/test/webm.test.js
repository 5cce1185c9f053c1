// The video service's check of an upload: only a WebM file the game's decoder can open gets
// listed. The recorder's own files pass (tests/backend/video_upload_test.cpp uploads one).
const test = require('node:test');
const assert = require('node:assert');
const { webmProblem } = require('../video/webm');
const { webm, element } = require('./support');

test('a WebM video with a VP8 or VP9 track and a key frame first passes', () => {
  assert.strictEqual(webmProblem(webm()), null);
  assert.strictEqual(webmProblem(webm({ frames: 5 })), null);
  assert.strictEqual(webmProblem(webm({ codec: 'V_VP9', key: true })), 'its first frame is not a key frame', 'a VP8 key frame is no VP9 frame');
  // Bytes after the segment (the upload's padding) are not read.
  assert.strictEqual(webmProblem(Buffer.concat([webm(), Buffer.alloc(4096, 7)])), null);
});

test('what is not such a video is refused, saying why', () => {
  const magicOnly = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), Buffer.alloc(20), Buffer.from('webm'), Buffer.alloc(84, 1)]);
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
  ];
  for (const [what, bytes, why] of cases) {
    const problem = webmProblem(bytes);
    assert.match(String(problem), why, what);
  }
});
