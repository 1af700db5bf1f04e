// The page's script: the symbol of the typed text (or of ?text=...), and pictures of how it was
// made, from the page's module (web/wasm/page_exports.cpp). web/make_page.mjs bundles this with
// the package's code and the module into one HTML file that works opened from the disk.
import { drawCanvas, encode, instantiate, textReading, toSVG, wasmExports } from "../js/core.mjs";

const $ = (id) => document.getElementById(id);

// The module comes inside the page, as base64 in a data block, so that no file is fetched.
const embedded = $("zelqr-page-wasm");
await instantiate(
  embedded ? Uint8Array.from(atob(embedded.textContent.trim()), (c) => c.charCodeAt(0)) : new URL("zelqr_page.wasm", location.href),
);
const library = wasmExports();

const MODES = [
  ["numeric", "#4e79a7"],
  ["alphanumeric", "#59a14f"],
  ["byte", "#f28e2b"],
  ["Kanji", "#b07aa1"],
];
// Region codes of page_exports.cpp, 1 to 9.
// Region codes of page_exports.cpp, 1 to 9: the function patterns in darker, quieter colours,
// the codewords in a hue per block.
const REGIONS = [
  null,
  ["finder and separator", "#1f3b73"],
  ["timing", "#6b6b6b"],
  ["alignment", "#6a3d9a"],
  ["format", "#17becf"],
  ["version", "#8c564b"],
  ["fixed dark module", "#000000"],
  ["data codewords (a hue per block)", blockColour(0, 1, false)],
  ["error correction codewords (the block's hue, darker)", blockColour(0, 1, true)],
  ["remainder", "#d9d9d9"],
];
const RULES = [
  ["runs of five or more", "#e15759"],
  ["2 x 2 blocks", "#f28e2b"],
  ["finder-like patterns", "#4e79a7"],
  ["dark and light balance", "#76b7b2"],
];
// page_exports.cpp's summary fields.
const F = { VERSION: 0, SIZE: 1, LEVEL: 2, MASK: 3, CHOSEN: 4, DESIGNATOR: 5, STREAM: 6, CODEWORDS: 7, DATA: 8, BLOCKS: 9, SEGMENTS: 10, RULES: 11 };
const SEGMENT_LIST = F.RULES + 8 * 5;

function legend(element, entries) {
  element.replaceChildren(
    ...entries.filter(Boolean).map(([name, colour]) => {
      const item = document.createElement("span");
      const swatch = document.createElement("i");
      swatch.style.background = colour;
      item.append(swatch, name);
      return item;
    }),
  );
}

function fillSelects() {
  const options = (select, values) =>
    select.replaceChildren(...values.map(([value, text]) => Object.assign(document.createElement("option"), { value, text })));
  options($("version"), [["0", "smallest"], ...Array.from({ length: 40 }, (_, i) => [String(i + 1), String(i + 1)])]);
  options($("mask"), [["auto", "lowest penalty"], ...Array.from({ length: 8 }, (_, i) => [String(i), String(i)])]);
}

function readForm() {
  return {
    text: $("text").value,
    level: $("level").value,
    version: Number($("version").value),
    mask: $("mask").value === "auto" ? "auto" : Number($("mask").value),
    eci: $("eci").checked,
  };
}

// ?text=...&level=Q&version=5&mask=3&eci=1 fill the form, so that a link shows a symbol.
function fromAddress() {
  const query = new URLSearchParams(location.search);
  if (query.has("text")) $("text").value = query.get("text");
  if (query.has("level")) $("level").value = query.get("level").toUpperCase();
  if (query.has("version")) $("version").value = query.get("version");
  if (query.has("mask")) $("mask").value = query.get("mask");
  $("eci").checked = query.get("eci") === "1";
}

// The module's buffers, read where they lie.
const view = (pointer, length) => new Uint8Array(library.memory.buffer, pointer, length);
function summary() {
  const fields = new Int32Array(library.memory.buffer, library.zelqrPage_Summary(), SEGMENT_LIST);
  return new Int32Array(library.memory.buffer, fields.byteOffset, SEGMENT_LIST + 4 * fields[F.SEGMENTS]);
}

function explain(request) {
  const reading = textReading(request.text, request);
  view(library.zelqrWasm_TextBuffer(), reading.bytes.length).set(reading.bytes);
  const version = request.version;
  const mask = request.mask === "auto" ? -1 : request.mask;
  const level = "LMQH".indexOf(request.level);
  const size = library.zelqrPage_Explain(level, version, 1, mask, reading.bytes.length, reading.options);
  return size === 0 ? null : { reading, size, fields: summary() };
}

// Each character of the text with the bytes it became, so that byte offsets map back to it.
function characterBytes(text, kind) {
  const characters = [];
  let offset = 0;
  for (const character of text) {
    const code = character.codePointAt(0);
    let length = new TextEncoder().encode(character).length;
    if (kind === "shift_jis") length = code < 0x80 || (code >= 0xff61 && code <= 0xff9f) ? 1 : 2;
    characters.push({ character, offset, length });
    offset += length;
  }
  return characters;
}

function drawSegments(text, explanation) {
  const { fields, reading } = explanation;
  const characters = characterBytes(text, reading.kind);
  const container = $("segments");
  container.replaceChildren();
  const bits = $("bits");
  bits.replaceChildren();
  const capacity = fields[F.DATA] * 8;
  const bar = (width, colour, title) => {
    const piece = document.createElement("div");
    piece.style.width = `${(100 * width) / capacity}%`;
    piece.style.background = colour;
    piece.title = title;
    bits.append(piece);
  };
  if (fields[F.DESIGNATOR]) bar(fields[F.DESIGNATOR], "#555", `ECI designator: ${fields[F.DESIGNATOR]} bits`);
  for (let i = 0; i < fields[F.SEGMENTS]; ++i) {
    const [mode, offset, length, segmentBits] = fields.subarray(SEGMENT_LIST + 4 * i, SEGMENT_LIST + 4 * i + 4);
    const span = document.createElement("span");
    span.className = "segment";
    span.dataset.mode = MODES[mode][0];
    span.style.background = MODES[mode][1] + "55";
    span.style.boxShadow = `inset 0 -3px 0 ${MODES[mode][1]}`;
    span.title = `${MODES[mode][0]}: ${length} bytes, ${segmentBits} bits`;
    span.textContent = characters
      .filter((c) => c.offset >= offset && c.offset < offset + length)
      .map((c) => c.character)
      .join("");
    container.append(span);
    bar(segmentBits, MODES[mode][1], span.title);
  }
  bar(capacity - fields[F.STREAM], "#e8e8e8", `terminator and padding: ${capacity - fields[F.STREAM]} bits`);
}

// Block k's hue, spread round the circle from orange.
function blockColour(block, blocks, dark) {
  const hue = (30 + Math.round((330 * block) / Math.max(blocks, 1))) % 360;
  return dark ? `hsl(${hue} 75% 36%)` : `hsl(${hue} 85% 76%)`;
}

function drawRegions(explanation) {
  const { size, fields } = explanation;
  const scale = Math.max(2, Math.floor(360 / (size + 2)));
  const canvas = $("regions");
  canvas.width = canvas.height = (size + 2) * scale;
  const context = canvas.getContext("2d");
  context.fillStyle = "#fff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  const regions = view(library.zelqrPage_Regions(), size * size);
  const blocks = view(library.zelqrPage_Blocks(), size * size);
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      const region = regions[y * size + x];
      context.fillStyle =
        region === 7 || region === 8 ? blockColour(blocks[y * size + x], fields[F.BLOCKS], region === 8) : REGIONS[region][1];
      context.fillRect((x + 1) * scale, (y + 1) * scale, scale, scale);
    }
  canvas.dataset.regions = [...new Set(regions)].sort((a, b) => a - b).join(" ");
}

function drawCandidates(explanation) {
  const { size, fields } = explanation;
  const container = $("masks");
  container.replaceChildren();
  const highest = Math.max(...Array.from({ length: 8 }, (_, k) => fields[F.RULES + 5 * k + 4]));
  for (let k = 0; k < 8; ++k) {
    const rules = fields.subarray(F.RULES + 5 * k, F.RULES + 5 * k + 5);
    const figure = document.createElement("div");
    figure.className = "candidate" + (k === fields[F.MASK] ? " chosen" : "");
    figure.dataset.mask = k;
    figure.dataset.total = rules[4];
    const canvas = document.createElement("canvas");
    drawCanvas(canvas, { size, modules: view(library.zelqrPage_Candidate(k), size * size) }, { margin: 2, scale: 2 });
    const bar = document.createElement("div");
    bar.className = "rules";
    bar.style.width = `${(100 * rules[4]) / highest}%`;
    RULES.forEach(([name, colour], r) => {
      const piece = document.createElement("div");
      piece.style.width = `${(100 * rules[r]) / Math.max(rules[4], 1)}%`;
      piece.style.background = colour;
      piece.title = `${name}: ${rules[r]} points`;
      bar.append(piece);
    });
    const caption = document.createElement("div");
    caption.className = "caption";
    caption.innerHTML = `<span>mask ${k}${k === fields[F.CHOSEN] ? " ✔ lowest" : ""}</span><span>${rules[4]} points</span>`;
    figure.append(canvas, bar, caption);
    container.append(figure);
  }
}

let current = null;

function update() {
  const request = readForm();
  $("error").textContent = "";
  document.body.dataset.state = "working";
  try {
    current = encode(request.text, request);
  } catch (error) {
    current = null;
    $("error").textContent = error.message;
    for (const id of ["segments", "bits", "masks"]) $(id).replaceChildren();
    for (const id of ["symbol", "regions"]) $(id).width = $(id).height = 0;
    $("description").textContent = "";
    document.body.dataset.state = "error";
    return;
  }
  const scale = Math.max(2, Math.floor(360 / (current.size + 8)));
  drawCanvas($("symbol"), current, { scale });
  $("description").textContent = `version ${current.version}, level ${current.level}, mask ${current.mask}, ${current.size} x ${current.size} modules`;
  const explanation = explain(request);
  drawSegments(request.text, explanation);
  drawRegions(explanation);
  drawCandidates(explanation);
  document.body.dataset.state = "ready";
}

function download(name, blob) {
  const link = Object.assign(document.createElement("a"), { href: URL.createObjectURL(blob), download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

fillSelects();
fromAddress();
legend($("mode-legend"), MODES);
legend($("region-legend"), REGIONS);
legend($("rule-legend"), RULES);
$("form").addEventListener("input", update);
$("download-svg").addEventListener("click", () => {
  if (current) download("qr-code.svg", new Blob([toSVG(current, { scale: 8 })], { type: "image/svg+xml" }));
});
$("download-png").addEventListener("click", () => {
  if (!current) return;
  const canvas = document.createElement("canvas");
  drawCanvas(canvas, current, { scale: 8 });
  canvas.toBlob((blob) => download("qr-code.png", blob), "image/png");
});
update();
