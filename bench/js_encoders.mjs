// The JavaScript package against npm's QR Code encoders in Node, in one run: each encodes one
// text and reads every module of the symbol, at version 1-M, 10-L and 40-L, and the table gives
// microseconds a symbol and how many times the fastest of the others takes ours.
//   (cd js && npm ci) && cmake --workflow --preset wasm && node bench/js_encoders.mjs [seconds]
// The peers come from js/node_modules (development packages of js/package.json); the package
// from build/wasm/js, or ZELQR_JS_PACKAGE.
import { createRequire } from "node:module";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const source = fileURLToPath(new URL("..", import.meta.url));
const packageDir = process.env.ZELQR_JS_PACKAGE ?? join(source, "build/wasm/js");
const require = createRequire(join(source, "js/package.json"));
const load = async (name) => {
  const module = await import(pathToFileURL(require.resolve(name)));
  return module.default ?? module;
};

const ours = await import(pathToFileURL(join(packageDir, "zelqr.mjs")));
const encodeQR = await load("qr");
const QRCode = await load("qrcode");
const leanQr = await import(pathToFileURL(require.resolve("lean-qr")));
const qrcodeGenerator = await load("qrcode-generator");
const qrcodegen = await load("nayuki-qr-code-generator");

// Byte texts (lower case) just under each version's capacity, so that every encoder takes the
// same version and level.
const CASES = [
  { name: "v1-M", version: 1, level: "M", text: "https://a.b/cd" },
  { name: "v10-L", version: 10, level: "L", text: "https://example.org/" + "abcdefghij".repeat(25) },
  { name: "v40-L", version: 40, level: "L", text: "https://example.org/" + "abcdefghij".repeat(290) },
];
const LEVEL_NAMES = { L: "low", M: "medium", Q: "quartile", H: "high" };

// Each returns [size, dark modules], every module read.
const ENCODERS = {
  "zelqr-wasm": ({ text, level }) => {
    const { size, modules } = ours.encode(text, { level });
    let dark = 0;
    for (let i = 0; i < modules.length; ++i) dark += modules[i];
    return [size, dark];
  },
  qr: ({ text, level }) => {
    // Its smallest quiet zone, one module, which every row and column then carries.
    const rows = encodeQR(text, "raw", { ecc: LEVEL_NAMES[level], border: 1 });
    let dark = 0;
    for (const row of rows) for (const module of row) dark += module ? 1 : 0;
    return [rows.length - 2, dark];
  },
  "lean-qr": ({ text, level }) => {
    const code = leanQr.generate(text, { minCorrectionLevel: leanQr.correction[level], maxCorrectionLevel: leanQr.correction[level] });
    let dark = 0;
    for (let y = 0; y < code.size; ++y) for (let x = 0; x < code.size; ++x) dark += code.get(x, y) ? 1 : 0;
    return [code.size, dark];
  },
  "qrcode-generator": ({ text, level }) => {
    const code = qrcodeGenerator(0, level);
    code.addData(text, "Byte");
    code.make();
    const size = code.getModuleCount();
    let dark = 0;
    for (let y = 0; y < size; ++y) for (let x = 0; x < size; ++x) dark += code.isDark(y, x) ? 1 : 0;
    return [size, dark];
  },
  "nayuki-qr-code-generator": ({ text, level }) => {
    const ecc = { L: qrcodegen.QrCode.Ecc.LOW, M: qrcodegen.QrCode.Ecc.MEDIUM }[level];
    const code = qrcodegen.QrCode.encodeSegments([qrcodegen.QrSegment.makeBytes([...Buffer.from(text)])], ecc, 1, 40, -1, false);
    let dark = 0;
    for (let y = 0; y < code.size; ++y) for (let x = 0; x < code.size; ++x) dark += code.getModule(x, y) ? 1 : 0;
    return [code.size, dark];
  },
  qrcode: ({ text, level }) => {
    const { modules } = QRCode.create(text, { errorCorrectionLevel: level });
    let dark = 0;
    for (let i = 0; i < modules.data.length; ++i) dark += modules.data[i];
    return [modules.size, dark];
  },
};

const seconds = Number(process.argv[2] ?? 0.5);
function microseconds(encoder, testCase) {
  let sink = 0;
  for (let i = 0; i < 20; ++i) sink += encoder(testCase)[1];
  let runs = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  const limit = BigInt(Math.round(seconds * 1e9));
  while (elapsed < limit) {
    for (let i = 0; i < 10; ++i) sink += encoder(testCase)[1];
    runs += 10;
    elapsed = process.hrtime.bigint() - start;
  }
  if (sink < 0) console.log(sink);
  return Number(elapsed) / 1e3 / runs;
}

const names = Object.keys(ENCODERS);
const rows = [];
for (const testCase of CASES) {
  const size = 4 * testCase.version + 17;
  const times = {};
  for (const name of names) {
    const [made] = ENCODERS[name](testCase);
    if (made !== size) throw new Error(`${name} made ${made} modules across for ${testCase.name}, not ${size}`);
    times[name] = microseconds(ENCODERS[name], testCase);
  }
  const others = names.slice(1);
  const fastest = others.reduce((best, name) => (times[name] < times[best] ? name : best));
  rows.push({ case: testCase.name, times, fastest, ratio: times[fastest] / times["zelqr-wasm"] });
}

console.log(`Node ${process.version}; microseconds a symbol, encode and every module read; ${seconds} s each`);
console.log(`| symbol | ${names.join(" | ")} | fastest other / ours |`);
console.log(`|---|${names.map(() => "---:").join("|")}|---:|`);
for (const row of rows)
  console.log(
    `| ${row.case} | ${names.map((name) => row.times[name].toFixed(1)).join(" | ")} | ${row.ratio.toFixed(2)}x (${row.fastest}) |`,
  );
