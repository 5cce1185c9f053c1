// The backend's own checked readers: JSON nesting counted over the text (brackets inside
// strings do not count), and number settings that fall back to their default, with a
// warning, when they are not a whole number in range (or stop the server when they have
// no default).
const test = require('node:test');
const assert = require('node:assert');
const { jsonDepth } = require('../requestLimits');
const { numberSetting } = require('../settings');

test('nesting is counted over the text', () => {
  const cases = [
    ['1', 0],
    ['{}', 1],
    ['{"a":[1,{"b":2}]}', 3],
    ['{"a":"[[[[{{{{"}', 1],
    ['["\\"[[[", [[]]]', 3],
    ['[' .repeat(100000) + ']'.repeat(100000), 55],
  ];
  for (const [text, depth] of cases) assert.strictEqual(jsonDepth(text, 54), depth, text.slice(0, 20));
});

test('a number setting out of range or not a number is its default, with a warning', t => {
  const warnings = [];
  t.mock.method(console, 'warn', line => warnings.push(line));
  const cases = [
    [undefined, 10, 0], ['', 10, 0], ['7', 7, 0], [' 8 ', 8, 0], ['50', 50, 0],
    ['abc', 10, 1], ['-5', 10, 1], ['0', 10, 1], ['51', 10, 1], ['5.5', 10, 1], ['1e3', 10, 1], ['12abc', 10, 1],
  ];
  for (const [value, expected, warned] of cases) {
    warnings.length = 0;
    assert.strictEqual(numberSetting('KITCHEN_X', 10, 1, 50, { KITCHEN_X: value }), expected, String(value));
    assert.strictEqual(warnings.length, warned, String(value));
  }
  assert.match(warnings.join(''), /KITCHEN_X="12abc" is not a whole number from 1 to 50; using 10/);
});

test('a number setting without a default stops the server when it is missing or bad', t => {
  t.mock.method(console, 'error', () => {});
  t.mock.method(process, 'exit', code => { throw new Error(`exit ${code}`); });
  assert.strictEqual(numberSetting('KITCHEN_PORT', undefined, 1, 65535, { KITCHEN_PORT: '8080' }), 8080);
  for (const value of [undefined, '', 'abc', '0', '70000']) {
    assert.throws(() => numberSetting('KITCHEN_PORT', undefined, 1, 65535, { KITCHEN_PORT: value }), /exit 2/, String(value));
  }
});
