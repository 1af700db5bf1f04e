// The package's encode against the native library and zelqr, and its symbols read back.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  LEVELS,
  NO_KANJI,
  UTF8_ECI,
  nativeLibrary,
  nativeMissing,
  nativeSymbols,
  nativeZelqr,
  readPicture,
  readWithJsqr,
  readWithZxing,
  zelqr,
  zelqrSymbol,
} from "./helpers.mjs";

const { encode } = zelqr;

// Texts in several scripts: which of them go as Shift JIS is zelqr's business, and the tests
// compare rather than say.
const TEXTS = [
  "HELLO WORLD",
  "01234567890123456789",
  "https://example.org/path?query=1&b=2#fragment",
  "東京都千代田区千代田1-1",
  "ｶﾀｶﾅとひらがなと漢字",
  "〜‖−¢£¬記号",
  "中华人民共和国 北京市",
  "한국어 텍스트 안녕하세요",
  "Привет, мир! Ελληνικά",
  "مرحبا بالعالم",
  "ภาษาไทย",
  "Grüße aus Köln, 😀🎉",
  "日本語と emoji 😀",
  "x".repeat(2953),
  "9".repeat(7089),
];

const OPTIONS = [{}, { level: "M" }, { level: "Q", mask: 3 }, { level: "H", version: 12 }, { version: 40, mask: 7 }];

function assertSameSymbol(actual, expected, what) {
  assert.equal(actual.size, expected.size, `${what}: size`);
  assert.ok(Buffer.from(actual.modules).equals(Buffer.from(expected.modules)), `${what}: modules differ`);
}

describe("encode gives the native library's symbols", { skip: nativeMissing(nativeLibrary, nativeZelqr) }, () => {
  test("strings, as zelqr makes them of the same text and options", () => {
    let compared = 0;
    for (const text of TEXTS)
      for (const options of OPTIONS) {
        const args = ["-l", options.level ?? "L", "-v", String(options.version ?? 0)];
        if (options.mask !== undefined) args.push(`--mask=${options.mask}`);
        const native = zelqrSymbol(text, args);
        // zelqr refuses UTF-8 text that the library would read as Kanji; those are compared below.
        if (native.error !== undefined) continue;
        assertSameSymbol(encode(text, options), native, `${text.slice(0, 20)} ${JSON.stringify(options)}`);
        ++compared;
      }
    // ASCII and the Japanese texts at least.
    assert.ok(compared >= 8 * OPTIONS.length, `only ${compared} compared`);
  });

  test("strings as UTF-8 without Kanji, bytes and the designator, as zelQrEncoder_EncodeBytes makes them", () => {
    const calls = [];
    const ours = [];
    for (const text of TEXTS)
      for (const options of OPTIONS) {
        const level = LEVELS.indexOf(options.level ?? "L");
        const base = { level, version: options.version ?? 0, growth: 1, mask: options.mask ?? -1 };
        const utf8 = new TextEncoder().encode(text);
        calls.push({ ...base, bytes: utf8, options: NO_KANJI }, { ...base, bytes: utf8, options: UTF8_ECI });
        ours.push(() => encode(utf8, options), () => encode(text, { ...options, eci: true }));
      }
    // Any byte values, NUL among them.
    const binary = Uint8Array.from({ length: 300 }, (_, i) => (i * 37) & 0xff);
    calls.push({ level: 1, version: 0, growth: 1, mask: -1, bytes: binary, options: NO_KANJI });
    ours.push(() => encode(binary, { level: "M" }));
    const native = nativeSymbols(calls);
    native.forEach((expected, i) => {
      if (expected.result !== 0) {
        assert.throws(ours[i], Error, `call ${i}`);
        return;
      }
      const symbol = ours[i]();
      assertSameSymbol(symbol, expected, `call ${i}`);
      assert.deepEqual([symbol.version, symbol.level, symbol.mask], [expected.version, expected.level, expected.mask]);
    });
  });

  // Every row of code page 932's double-byte characters, decoded here, as zelqr converts them back
  // (glibc's iconv): the same symbol, Shift JIS or UTF-8 alike, or, where zelqr refuses UTF-8
  // that the library would read as Kanji for want of a readable form, no Shift JIS here either.
  test("the Shift JIS table agrees with zelqr's conversion, row by row", () => {
    const decoder = new TextDecoder("shift_jis", { fatal: false });
    let converted = 0;
    for (let lead = 0x81; lead <= 0xfc; ++lead) {
      if (lead > 0x9f && lead < 0xe0) continue;
      const bytes = [];
      for (let trail = 0x40; trail <= 0xfc; ++trail) if (trail !== 0x7f) bytes.push(lead, trail);
      const text = [...decoder.decode(Uint8Array.from(bytes))].filter((c) => c !== "\ufffd" && c.codePointAt(0) >= 0x80).join("");
      if (text.length === 0) continue;
      const native = zelqrSymbol(text);
      const reading = zelqr.textReading(text);
      const what = `row ${lead.toString(16)}`;
      if (native.error !== undefined) {
        assert.notEqual(reading.kind, "shift_jis", `${what}: zelqr finds no form for one of its characters`);
        continue;
      }
      assertSameSymbol(encode(text), native, what);
      converted += reading.kind === "shift_jis" ? 1 : 0;
    }
    // The 35 rows of Kanji (88 to 9F, E0 to EA) at least.
    assert.ok(converted >= 35, `${converted} rows converted`);
  });

  test("text that zelqr refuses goes as UTF-8 without Kanji", () => {
    for (const text of TEXTS) {
      if (zelqrSymbol(text).error === undefined) continue;
      const [expected] = nativeSymbols([
        { level: 0, version: 0, growth: 1, mask: -1, bytes: new TextEncoder().encode(text), options: NO_KANJI },
      ]);
      assertSameSymbol(encode(text), expected, text);
    }
  });
});

test("the symbol's fields describe it", () => {
  for (const [text, options] of [
    ["A", {}],
    ["A", { level: "h", version: 7, mask: 5 }],
    ["東京", { level: "Q" }],
    ["x".repeat(1000), { level: "M" }],
  ]) {
    const symbol = encode(text, options);
    assert.equal(symbol.size, 4 * symbol.version + 17);
    assert.equal(symbol.modules.length, symbol.size * symbol.size);
    assert.ok(symbol.modules.every((m) => m === 0 || m === 1));
    assert.equal(symbol.level, (options.level ?? "L").toUpperCase());
    if (options.version !== undefined) assert.equal(symbol.version, options.version);
    if (options.mask !== undefined) assert.equal(symbol.mask, options.mask);
    // The finder's corner module is dark, the separator beside it light.
    assert.equal(symbol.modules[0], 1);
    assert.equal(symbol.modules[7], 0);
  }
  // Each call returns its own array, not a view that the next encode overwrites.
  const first = encode("first");
  const copy = Uint8Array.from(first.modules);
  encode("a different and longer text to overwrite the buffer");
  assert.deepEqual(first.modules, copy);
});

describe("symbols read back", () => {
  // Where a reader shows other characters than typed, it is the reader's way, not the symbol's:
  // jsqr drops bytes that are not UTF-8, so half-width katakana (one Shift JIS byte each) go, and
  // zxing-cpp shows the Shift JIS pair of the minus sign as the full-width hyphen-minus.
  const texts = TEXTS.filter((text) => text.length < 500);
  const readable = (text, reader) =>
    !(reader === "jsqr" && /[\uff61-\uff9f]/u.test(text)) && !(reader === "zxing" && text.includes("\u2212"));
  test("by jsqr", () => {
    for (const text of texts.filter((text) => readable(text, "jsqr")))
      for (const level of LEVELS) {
        // jsqr takes byte segments as UTF-8 and Kanji segments as Shift JIS.
        assert.equal(readWithJsqr(encode(text, { level })), text, `${text} at ${level}`);
      }
  });
  test("by zxing-cpp", { skip: nativeMissing(readPicture) }, () => {
    for (const text of texts.filter((text) => readable(text, "zxing"))) {
      assert.equal(readWithZxing(encode(text, { level: "M" })), text, text);
      assert.equal(readWithZxing(encode(text, { eci: true })), text, `${text} after the designator`);
    }
  });
});

describe("errors", () => {
  // zelqr's message of the same call, its options named as the package names them.
  function zelqrMessage(text, args) {
    return zelqrSymbol(text, args)
      .error.replace(/-l ([LMQH])/g, 'level "$1"')
      .replace(/-v (\d+)/g, "version $1")
      .replace("--strict-version", "strict");
  }

  test("say what zelqr says", { skip: nativeMissing(nativeZelqr) }, () => {
    const cases = [
      ["a".repeat(3000), { level: "H" }, ["-l", "H"]],
      ["a".repeat(3000), { level: "M" }, ["-l", "M"]],
      ["東".repeat(1900), { level: "L" }, ["-l", "L"]],
      ["x".repeat(100), { version: 2, strict: true }, ["-v", "2", "--strict-version"]],
      ["x".repeat(300), { version: 9, strict: true, level: "Q" }, ["-v", "9", "--strict-version", "-l", "Q"]],
      ["é".repeat(1500), {}, []],
      ["é".repeat(1000) + "東", { level: "H" }, ["-l", "H"]],
    ];
    for (const [text, options, args] of cases) {
      const message = zelqrMessage(text, args);
      assert.throws(() => encode(text, options), { message }, `${text.slice(0, 8)} ${JSON.stringify(options)}`);
    }
  });

  test("an empty text, and options out of range", () => {
    assert.throws(() => encode(""), { message: "the text is empty: there is nothing to encode" });
    assert.throws(() => encode(new Uint8Array(0)), { message: "the text is empty: there is nothing to encode" });
    for (const options of [{ level: "X" }, { version: 41 }, { version: 1.5 }, { mask: 8 }, { mask: "best" }])
      assert.throws(() => encode("A", options), RangeError, JSON.stringify(options));
    assert.throws(() => encode(42), TypeError);
  });

  test("a text longer than any symbol holds is measured, not refused outright", () => {
    assert.throws(() => encode("9".repeat(8000)), /is too long for level L: .* at most its first 7089 characters fit/);
    assert.throws(() => encode("x".repeat(5000)), /at most its first 2953 characters fit/);
    // Whole characters: 1435 Kanji are version 40-M's capacity; a prefix cutting a pair fits fewer.
    assert.throws(() => encode("漢".repeat(2000), { level: "M" }), /at most its first 1435 characters fit/);
  });
});
