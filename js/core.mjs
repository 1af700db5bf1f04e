// The package's code, apart from finding its .wasm file: zelqr.mjs loads the module next to it
// and re-exports this; the page (web/) passes the module's bytes to instantiate() itself.
//
// A text reaches the library as zelqr gives it: ASCII as it is; other text as Shift JIS when
// every character has a Shift JIS form that QR readers show as typed (Japanese then takes the
// shorter Kanji segments); otherwise as UTF-8 with no byte taken as Kanji. A Uint8Array is binary
// data, none of its bytes taken as Kanji either.

const LEVELS = ["L", "M", "Q", "H"];
// Options of zelQrEncoder_EncodeBytes (QrEncoderDll.h).
const NO_KANJI = 1;
const UTF8_ECI = 2;

let library = null;
// Views of the library's two buffers (js/wasm/buffers.cpp), made once: the module has no
// allocator and never grows its memory, so they stay valid.
let textView = null;
let moduleView = null;

/** Instantiates the library from a URL, a Response, bytes or a compiled WebAssembly.Module. */
export async function instantiate(source) {
  let instance;
  if (source instanceof WebAssembly.Module) {
    instance = await WebAssembly.instantiate(source, {});
  } else if (source instanceof URL || typeof source === "string") {
    const url = new URL(source, typeof location === "undefined" ? undefined : location.href);
    if (url.protocol === "file:" && typeof process !== "undefined" && process.versions?.node) {
      const { readFile } = await import("node:fs/promises");
      ({ instance } = await WebAssembly.instantiate(await readFile(url), {}));
    } else {
      ({ instance } = await instantiateResponse(fetch(url)));
    }
  } else if (typeof Response !== "undefined" && source instanceof Response) {
    ({ instance } = await instantiateResponse(Promise.resolve(source)));
  } else {
    ({ instance } = await WebAssembly.instantiate(source, {}));
  }
  library = instance.exports;
  const memory = library.memory.buffer;
  textView = new Uint8Array(memory, library.zelqrWasm_TextBuffer(), library.zelqrWasm_TextCapacity());
  moduleView = new Uint8Array(memory, library.zelqrWasm_ModuleBuffer(), library.zelqrWasm_ModuleCapacity());
  return library;
}

// Servers that send the file without the type application/wasm defeat the streaming compile.
async function instantiateResponse(response) {
  const copy = (await response).clone();
  try {
    return await WebAssembly.instantiateStreaming(response, {});
  } catch {
    return WebAssembly.instantiate(await copy.arrayBuffer(), {});
  }
}

/** The module's exports: the library's C functions and its buffers, for callers that need them. */
export function wasmExports() {
  if (library === null) throw new Error("the QR Code library is not loaded yet: await instantiate() first");
  return library;
}

// --- Shift JIS, as zelqr converts a text (tools/zelqr/text/text_conversion.cpp) ---

// Where code page 932 and the Shift JIS that readers decode Kanji with disagree, readers show
// these characters for these pairs; the code page's own characters for the pairs have no form.
const READER_MEANINGS = [
  [0x8160, 0x301c],
  [0x8161, 0x2016],
  [0x817c, 0x2212],
  [0x8191, 0x00a2],
  [0x8192, 0x00a3],
  [0x81ca, 0x00ac],
];
// Row 13 of the code page (circled digits, Roman numerals) is an NEC extension that readers lack.
const NEC_ROW_LEAD = 0x87;

// The library's Kanji pairs: 8140 to 9FFC and E040 to EBBF (src/data/segmentation.cpp).
function isKanjiPair(lead, trail) {
  const leadInRange = (lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xeb);
  return leadInRange && trail >= 0x40 && (lead !== 0x9f || trail <= 0xfc) && (lead !== 0xeb || trail <= 0xbf);
}

let shiftJisPairs = null;

// Code point -> Shift JIS pair for every character that a reader shows as typed, made once from
// the platform's decoder of code page 932 (TextDecoder "shift_jis"): the first pair of a character
// wins, as the code page's encoder picks it.
function shiftJisTable() {
  if (shiftJisPairs !== null) return shiftJisPairs;
  const pairs = [];
  for (let lead = 0x81; lead <= 0xeb; ++lead) {
    if (lead > 0x9f && lead < 0xe0) continue;
    for (let trail = 0x40; trail <= 0xfc; ++trail) if (trail !== 0x7f) pairs.push((lead << 8) | trail);
  }
  // Each pair on a line of its own: a decoder may give two characters for a pair it refuses
  // (U+FFFD, then the second byte again where it is ASCII), and a line break is never a pair's.
  const bytes = new Uint8Array(pairs.length * 3);
  pairs.forEach((pair, i) => {
    bytes[3 * i] = pair >> 8;
    bytes[3 * i + 1] = pair & 0xff;
    bytes[3 * i + 2] = 0x0a;
  });
  const lines = new TextDecoder("shift_jis").decode(bytes).split("\n");
  const table = new Map();
  const excluded = new Set(READER_MEANINGS.map(([pair]) => pair));
  pairs.forEach((pair, i) => {
    const characters = Array.from(lines[i] ?? "");
    const code = characters.length === 1 ? characters[0].codePointAt(0) : 0xfffd;
    if (code === 0xfffd || excluded.has(pair) || pair >> 8 === NEC_ROW_LEAD) return;
    if (!isKanjiPair(pair >> 8, pair & 0xff) || table.has(code)) return;
    table.set(code, pair);
  });
  for (const [pair, code] of READER_MEANINGS) table.set(code, pair);
  shiftJisPairs = table;
  return table;
}

// The Shift JIS bytes of a text that is not all ASCII, or null when a character has no form.
function shiftJisBytes(text) {
  const table = shiftJisTable();
  const bytes = [];
  for (const character of text) {
    const code = character.codePointAt(0);
    if (code < 0x80) {
      bytes.push(code);
    } else if (code >= 0xff61 && code <= 0xff9f) {
      bytes.push(code - 0xff61 + 0xa1);  // half-width katakana, one byte each
    } else {
      const pair = table.get(code);
      if (pair === undefined) return null;
      bytes.push(pair >> 8, pair & 0xff);
    }
  }
  return Uint8Array.from(bytes);
}

const utf8Encoder = new TextEncoder();
const NON_ASCII = /[^\x00-\x7f]/;

// How a text goes to the library: its bytes, the options of zelQrEncoder_EncodeBytes, and how
// its length is told in messages ("ascii", "shift_jis", "utf8" or "bytes"). `written` is set
// when the bytes are in the library's buffer already.
function prepareText(text, eci) {
  if (text instanceof Uint8Array) return { bytes: text, options: eci ? UTF8_ECI : NO_KANJI, kind: byteKind(text) };
  if (typeof text !== "string") throw new TypeError("the text must be a string or a Uint8Array");
  // ASCII, the common case, straight into the buffer: one byte a character there and nowhere else.
  // A text longer than the buffer is looked at whole.
  const { read, written } = utf8Encoder.encodeInto(text, textView);
  const ascii = read === written && (read === text.length || !NON_ASCII.test(text));
  if (ascii) return { bytes: null, written, options: eci ? UTF8_ECI : 0, kind: "ascii", text };
  if (eci) return { bytes: utf8Encoder.encode(text), options: UTF8_ECI, kind: "utf8" };
  const converted = shiftJisBytes(text);
  if (converted !== null) return { bytes: converted, options: 0, kind: "shift_jis", typedBytes: utf8Length(text) };
  return { bytes: utf8Encoder.encode(text), options: NO_KANJI, kind: "utf8" };
}

function utf8Length(text) {
  return utf8Encoder.encode(text).length;
}

// ASCII, UTF-8 beyond ASCII, or other bytes, as zelqr tells the length of bytes it was given.
function byteKind(bytes) {
  let kind = "ascii";
  for (let i = 0; i < bytes.length; ) {
    const lead = bytes[i];
    const length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
    if (length === 0 || i + length > bytes.length) return "bytes";
    for (let k = 1; k < length; ++k) if ((bytes[i + k] & 0xc0) !== 0x80) return "bytes";
    if (length > 1) kind = "utf8";
    i += length;
  }
  return kind;
}

// --- the calls ---

function readOptions(options) {
  const { level = "L", version = 0, mask = "auto", eci = false, strict = false } = options ?? {};
  const levelIndex = LEVELS.indexOf(typeof level === "string" ? level.toUpperCase() : level);
  if (levelIndex < 0) throw new RangeError(`level must be "L", "M", "Q" or "H", not ${JSON.stringify(level)}`);
  if (!Number.isInteger(version) || version < 0 || version > 40)
    throw new RangeError(`version must be 1 to 40, or 0 for the smallest that fits, not ${JSON.stringify(version)}`);
  const maskNumber = mask === "auto" || mask === -1 ? -1 : mask;
  if (!Number.isInteger(maskNumber) || maskNumber < -1 || maskNumber > 7)
    throw new RangeError(`mask must be 0 to 7, or "auto" for the lowest penalty, not ${JSON.stringify(mask)}`);
  return { level: levelIndex, version, mask: maskNumber, eci: Boolean(eci), strict: Boolean(strict) };
}

function byteLength(prepared) {
  return prepared.bytes !== null ? prepared.bytes.length : prepared.text.length;
}

// Encodes the first `length` bytes of the prepared text; false when the library makes no symbol
// or they do not fit its buffer, which no symbol holds either.
function encodePrefix(prepared, length, level, version, allowGrowth, mask) {
  if (length === 0 || length > textView.length) return false;
  if (prepared.bytes !== null) textView.set(prepared.bytes.subarray(0, length));
  else if (prepared.written !== length) utf8Encoder.encodeInto(prepared.text.slice(0, length), textView);
  prepared.written = length;
  return (
    library.zelQrEncoder_EncodeBytes(level, version, allowGrowth, mask, textView.byteOffset, length, prepared.options) ===
    0
  );
}

/**
 * Encodes a text (a string read as zelqr reads it, or a Uint8Array of bytes) into one symbol.
 * Throws an Error with zelqr's explanation when none can be made.
 */
export function encode(text, options) {
  const request = readOptions(options);
  wasmExports();
  const prepared = prepareText(text, request.eci);
  const length = byteLength(prepared);
  if (!encodePrefix(prepared, length, request.level, request.version, request.strict ? 0 : 1, request.mask))
    throw new Error(describeFailure(prepared, length, request));
  const count = library.zelQrEncoder_CopyPixels(moduleView.byteOffset, moduleView.length);
  return {
    size: library.zelQrEncoder_SymbolSize(),
    version: library.zelQrEncoder_Version(),
    level: LEVELS[library.zelQrEncoder_ErrorCorrectionLevel()],
    mask: library.zelQrEncoder_Masking(),
    modules: copyModules(count),
  };
}

// A new ArrayBuffer costs about a microsecond, as much as encoding a small symbol, so the modules
// of small symbols are views into one shared pool, as Node's small Buffers are; larger symbols
// get an ArrayBuffer of their own.
const POOL_BYTES = 16384;
const POOLED_LIMIT = POOL_BYTES / 4;
let pool = null;
let poolUsed = POOL_BYTES;

function copyModules(count) {
  if (count > POOLED_LIMIT) return moduleView.slice(0, count);
  if (poolUsed + count > POOL_BYTES) {
    pool = new ArrayBuffer(POOL_BYTES);
    poolUsed = 0;
  }
  const modules = new Uint8Array(pool, poolUsed, count);
  modules.set(moduleView.subarray(0, count));
  poolUsed += (count + 7) & ~7;
  return modules;
}

/**
 * How encode gives a text to the library: its bytes, the options of zelQrEncoder_EncodeBytes,
 * and "ascii", "shift_jis", "utf8" or "bytes" for how they read.
 */
export function textReading(text, options) {
  wasmExports();
  const prepared = prepareText(text, readOptions(options).eci);
  return { bytes: bytesOf(prepared), options: prepared.options, kind: prepared.kind };
}

// --- why no symbol was made, in zelqr's words (tools/zelqr/encode/encode_text.cpp) ---

function describeFailure(prepared, length, request) {
  if (length === 0) return "the text is empty: there is nothing to encode";
  const level = LEVELS[request.level];
  if (!encodePrefix(prepared, length, request.level, 0, 1, 0)) {
    // Bisection over the ends of whole characters keeps "prefix ends[low - 1] fits, ends[high - 1]
    // does not", so the answer is a true edge; a prefix that cut a character in two would cost more
    // than the character it drops (a lone Shift JIS lead byte goes into a byte segment).
    const ends = characterEnds(prepared, length);
    let low = 0;
    let high = ends.length;
    while (high - low > 1) {
      const middle = low + Math.floor((high - low) / 2);
      if (encodePrefix(prepared, ends[middle - 1], request.level, 0, 1, 0)) low = middle;
      else high = middle;
    }
    if (low === 0) return `the library could not encode the text at level ${level}, and gives no reason`;
    low = ends[low - 1];
    const lower = lowerLevelThatFits(prepared, length, request.level, 0);
    let message =
      `the text (${describeLength(prepared, length)}) is too long for level ${level}: it fits no QR Code ` +
      `version, not even 40; at level ${level} at most its first ${describePrefix(prepared, low)} fit`;
    if (lower >= 0) message += ` (level ${LEVELS[lower]} holds all of it: level "${LEVELS[lower]}")`;
    return message;
  }
  if (request.strict && request.version > 0 && encodePrefix(prepared, length, request.level, request.version, 1, 0)) {
    const needed = library.zelQrEncoder_Version();
    if (needed > request.version) {
      const lower = lowerLevelThatFits(prepared, length, request.level, request.version);
      let message =
        `version ${request.version} is too small for this text at level ${level}: it needs version ${needed} ` +
        `(give version ${needed}`;
      if (lower >= 0) message += `, or level "${LEVELS[lower]}", which holds it in version ${request.version}`;
      return message + ", or leave out strict to let it grow)";
    }
  }
  return `the library could not encode the text at level ${level}, and gives no reason`;
}

// The strongest level below `level` that still holds the whole text, in `version` (0 for any).
function lowerLevelThatFits(prepared, length, level, version) {
  for (let lower = level - 1; lower >= 0; --lower)
    if (
      encodePrefix(prepared, length, lower, version, 0, 0) &&
      (version === 0 || library.zelQrEncoder_Version() === version)
    )
      return lower;
  return -1;
}

function bytesOf(prepared) {
  return prepared.bytes ?? Uint8Array.from(prepared.text, (c) => c.charCodeAt(0));
}

// The ends of the first `length` bytes' whole characters: Shift JIS pairs, UTF-8 sequences, or
// single bytes.
function characterEnds(prepared, length) {
  const bytes = bytesOf(prepared);
  const ends = [];
  for (let i = 0; i < length; ) {
    const lead = bytes[i];
    i += prepared.kind === "shift_jis" && ((lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xfc)) ? 2 : 1;
    if (prepared.kind === "utf8") while (i < length && (bytes[i] & 0xc0) === 0x80) ++i;
    ends.push(Math.min(i, length));
  }
  return ends;
}

// The first `end` bytes in the user's units: characters as typed, or bytes.
function describePrefix(prepared, end) {
  const bytes = bytesOf(prepared);
  if (prepared.kind === "shift_jis") {
    let characters = 0;
    for (let i = 0; i < end; ++characters) {
      const lead = bytes[i];
      const pair = (lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xfc);
      if (pair && i + 2 > end) break;
      i += pair ? 2 : 1;
    }
    return `${characters} characters`;
  }
  if (prepared.kind === "bytes") return `${end} bytes`;
  let characters = 0;
  for (let i = 0; i < end; ++i) if ((bytes[i] & 0xc0) !== 0x80) ++characters;
  if (end < bytes.length && (bytes[end] & 0xc0) === 0x80) --characters;
  return `${characters} characters`;
}

// "1818 characters, 5454 bytes of UTF-8, 3636 bytes as Shift JIS".
function describeLength(prepared, length) {
  const characters = describePrefix(prepared, length);
  if (prepared.kind === "shift_jis")
    return `${characters}, ${prepared.typedBytes} bytes of UTF-8, ${length} bytes as Shift JIS`;
  return prepared.kind === "utf8" ? `${characters}, ${length} bytes of UTF-8` : characters;
}

// --- pictures ---

function symbolOf(textOrSymbol, options) {
  return textOrSymbol instanceof Uint8Array || typeof textOrSymbol === "string"
    ? encode(textOrSymbol, options)
    : textOrSymbol;
}

function drawingOptions(options) {
  const { margin = 4, scale = 4, dark = "#000000", light = "#ffffff" } = options ?? {};
  if (!Number.isInteger(margin) || margin < 0) throw new RangeError(`margin must be a whole number 0 or more`);
  if (!Number.isInteger(scale) || scale < 1) throw new RangeError(`scale must be a whole number 1 or more`);
  return { margin, scale, dark, light };
}

function escapeXml(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
}

/**
 * An SVG drawing of a symbol, or of the symbol of a text: one path of the dark modules, each
 * row's dark runs as one rectangle, on a light background with a margin (4 modules by default).
 */
export function toSVG(textOrSymbol, options) {
  const symbol = symbolOf(textOrSymbol, options);
  const { margin, scale, dark, light } = drawingOptions(options);
  const { size, modules } = symbol;
  const across = size + 2 * margin;
  let path = "";
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ) {
      if (!modules[y * size + x]) {
        ++x;
        continue;
      }
      const start = x;
      while (x < size && modules[y * size + x]) ++x;
      path += `M${start + margin} ${y + margin}h${x - start}v1h${start - x}z`;
    }
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${across} ${across}" width="${across * scale}" ` +
    `height="${across * scale}" shape-rendering="crispEdges">` +
    `<rect width="${across}" height="${across}" fill="${escapeXml(light)}"/>` +
    `<path d="${path}" fill="${escapeXml(dark)}"/></svg>`
  );
}

/**
 * Draws a symbol, or the symbol of a text, on a canvas (an HTMLCanvasElement or OffscreenCanvas),
 * which takes the drawing's size: (size + 2 margin) scale pixels across. Returns the symbol.
 */
export function drawCanvas(canvas, textOrSymbol, options) {
  const symbol = symbolOf(textOrSymbol, options);
  const { margin, scale, dark, light } = drawingOptions(options);
  const { size, modules } = symbol;
  canvas.width = canvas.height = (size + 2 * margin) * scale;
  const context = canvas.getContext("2d");
  context.fillStyle = light;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = dark;
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x)
      if (modules[y * size + x]) context.fillRect((x + margin) * scale, (y + margin) * scale, scale, scale);
  return symbol;
}
