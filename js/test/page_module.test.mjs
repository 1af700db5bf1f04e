// The page's module (web/wasm/page_exports.cpp) in Node: its stages make the package's symbol,
// its regions account for every module, and its candidates and scores agree with the mask choice.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { webDir, zelqr } from "./helpers.mjs";

const { encode, instantiate, textReading } = zelqr;
const library = await instantiate(readFileSync(join(webDir, "zelqr_page.wasm")));

// Fields of page_exports.cpp's summary.
const F = { VERSION: 0, SIZE: 1, LEVEL: 2, MASK: 3, CHOSEN: 4, DESIGNATOR: 5, STREAM: 6, CODEWORDS: 7, DATA: 8, BLOCKS: 9, SEGMENTS: 10, RULES: 11 };
const SEGMENT_LIST = F.RULES + 40;
const R = { FINDER: 1, TIMING: 2, ALIGNMENT: 3, FORMAT: 4, VERSION: 5, DARK: 6, DATA: 7, ECC: 8, REMAINDER: 9 };

function explain(text, options) {
  const reading = textReading(text, options);
  new Uint8Array(library.memory.buffer, library.zelqrWasm_TextBuffer(), reading.bytes.length).set(reading.bytes);
  const mask = options.mask ?? -1;
  const size = library.zelqrPage_Explain("LMQH".indexOf(options.level ?? "L"), options.version ?? 0, 1, mask, reading.bytes.length, reading.options);
  const head = new Int32Array(library.memory.buffer, library.zelqrPage_Summary(), SEGMENT_LIST);
  const fields = Int32Array.from(new Int32Array(library.memory.buffer, head.byteOffset, SEGMENT_LIST + 4 * head[F.SEGMENTS]));
  const copy = (pointer) => Uint8Array.from(new Uint8Array(library.memory.buffer, pointer, size * size));
  return {
    size,
    fields,
    reading,
    regions: copy(library.zelqrPage_Regions()),
    blocks: copy(library.zelqrPage_Blocks()),
    candidates: Array.from({ length: 8 }, (_, k) => copy(library.zelqrPage_Candidate(k))),
  };
}

const CASES = [
  ["HELLO WORLD", { level: "M" }],
  ["01234567890123456789", { level: "H", mask: 4 }],
  ["東京都千代田区 ｶﾀｶﾅ", { level: "Q" }],
  ["中华人民共和国", { level: "L", version: 7 }],
  ["Grüße", { eci: true, level: "M" }],
  ["a".repeat(1000) + "123456789012" + "ABCDEFGHIJ", { level: "Q" }],
  ["x".repeat(2900), { level: "L", mask: 6 }],
  ["9".repeat(3000), { level: "H" }],
];

test("the stages give the package's symbol: version, mask and the applied candidate", () => {
  for (const [text, options] of CASES) {
    const symbol = encode(text, options);
    const page = explain(text, options);
    assert.equal(page.size, symbol.size, text.slice(0, 10));
    assert.equal(page.fields[F.VERSION], symbol.version);
    assert.equal(page.fields[F.MASK], symbol.mask);
    assert.deepEqual(page.candidates[symbol.mask], symbol.modules, `${text.slice(0, 10)}: candidate ${symbol.mask}`);
    const totals = Array.from({ length: 8 }, (_, k) => page.fields[F.RULES + 5 * k + 4]);
    assert.equal(page.fields[F.CHOSEN], totals.indexOf(Math.min(...totals)), "the lowest-numbered of the lowest");
    for (let k = 0; k < 8; ++k) {
      const [runs, blocks, finders, balance, total] = page.fields.subarray(F.RULES + 5 * k, F.RULES + 5 * k + 5);
      assert.equal(runs + blocks + finders + balance, total, `mask ${k}: the rules add up`);
      assert.ok(runs > 0 && blocks > 0 && balance % 10 === 0 && finders % 40 === 0);
    }
  }
});

test("the segments cover the text's bytes in order and add up to the stream", () => {
  for (const [text, options] of CASES) {
    const { fields, reading } = explain(text, options);
    let offset = 0;
    let bits = fields[F.DESIGNATOR];
    for (let i = 0; i < fields[F.SEGMENTS]; ++i) {
      const [mode, start, length, segmentBits] = fields.subarray(SEGMENT_LIST + 4 * i, SEGMENT_LIST + 4 * i + 4);
      assert.ok(mode >= 0 && mode <= 3 && length > 0);
      assert.equal(start, offset);
      offset += length;
      bits += segmentBits;
    }
    assert.equal(offset, reading.bytes.length, text.slice(0, 10));
    assert.equal(bits, fields[F.STREAM]);
    assert.equal(fields[F.DESIGNATOR], options.eci ? 12 : 0);
  }
  // Kanji where the text converts, none where it goes as UTF-8.
  const modes = (text) => {
    const { fields } = explain(text, {});
    return Array.from({ length: fields[F.SEGMENTS] }, (_, i) => fields[SEGMENT_LIST + 4 * i]);
  };
  assert.ok(modes("東京都").includes(3));
  assert.ok(!modes("中华人民共和国").includes(3));
});

test("the regions: function patterns the same in every candidate, every codeword's eight bits in its block", () => {
  for (const [text, options] of CASES) {
    const { size, fields, regions, blocks, candidates } = explain(text, options);
    const count = (region) => regions.filter((r) => r === region).length;
    const data = fields[F.DATA];
    const codewords = fields[F.CODEWORDS];
    const blockCount = fields[F.BLOCKS];
    assert.ok(regions.every((r) => r >= R.FINDER && r <= R.REMAINDER), "every module has a region");
    assert.equal(count(R.DATA), 8 * data);
    assert.equal(count(R.ECC), 8 * (codewords - data));
    assert.ok(count(R.REMAINDER) <= 7);
    assert.equal(count(R.FINDER), 3 * 64);
    assert.equal(count(R.FORMAT), 30);
    assert.equal(count(R.DARK), 1);
    assert.equal(count(R.VERSION), fields[F.VERSION] >= 7 ? 36 : 0);
    // Each block: the shorter blocks first, one codeword longer after; the same error correction.
    const perBlock = (region) =>
      Array.from({ length: blockCount }, (_, b) => regions.filter((r, i) => r === region && blocks[i] === b).length);
    const dataPer = perBlock(R.DATA);
    const shortest = 8 * Math.floor(data / blockCount);
    assert.ok(dataPer.every((n, b) => n === shortest || (n === shortest + 8 && b >= dataPer.indexOf(shortest + 8))));
    assert.ok(perBlock(R.ECC).every((n) => n === (8 * (codewords - data)) / blockCount));
    // Masks change only codeword and remainder modules, and the format modules with them; a few
    // codeword modules (where i j = 0 and j is a multiple of 6) every mask inverts.
    let masked = 0;
    for (let i = 0; i < size * size; ++i) {
      const varies = candidates.some((candidate) => candidate[i] !== candidates[0][i]);
      const region = regions[i];
      if (region === R.DATA || region === R.ECC || region === R.REMAINDER) masked += varies ? 1 : 0;
      else if (region !== R.FORMAT) assert.ok(!varies, `module ${i} (region ${region}) is not masked`);
    }
    assert.ok(masked > 0.9 * (8 * codewords), `${masked} codeword modules vary`);
  }
});

test("arguments out of range make no explanation", () => {
  library.zelqrWasm_TextBuffer();
  new Uint8Array(library.memory.buffer, library.zelqrWasm_TextBuffer(), 1).set([65]);
  for (const [level, version, mask, length, options] of [
    [4, 0, -1, 1, 0],
    [0, 41, -1, 1, 0],
    [0, 0, 8, 1, 0],
    [0, 0, -1, 0, 0],
    [0, 0, -1, 7090, 0],
    [0, 0, -1, 1, 4],
  ])
    assert.equal(library.zelqrPage_Explain(level, version, 1, mask, length, options), 0);
  // A requested version too small that may not grow.
  new Uint8Array(library.memory.buffer, library.zelqrWasm_TextBuffer(), 100).fill(120);
  assert.equal(library.zelqrPage_Explain(0, 1, 0, -1, 100, 1), 0);
  assert.equal(library.zelqrPage_Explain(0, 1, 1, -1, 100, 1), encode("x".repeat(100)).size);
});
