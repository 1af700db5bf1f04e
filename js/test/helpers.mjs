// What the package's tests share: where the staged package and the native build are, the native
// library's and zelqr's answers to the same calls, and the two readers (npm's jsqr in-process,
// zxing-cpp through the native build's read_picture).
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import jsQR from "jsqr";

const source = fileURLToPath(new URL("../..", import.meta.url));
// CTest passes both; by hand the presets' folders are taken.
export const packageDir = process.env.ZELQR_JS_PACKAGE ?? join(source, "build/wasm/js");
export const webDir = process.env.ZELQR_WEB_DIR ?? join(source, "build/wasm/web");
export const nativeBuild = process.env.ZELQR_NATIVE_BUILD ?? join(source, "build/default");
export const nativeLibrary = join(nativeBuild, "src/libQrEncoderDll.so");
export const nativeZelqr = join(nativeBuild, "tools/zelqr");
export const readPicture = join(nativeBuild, "tests/tools/support/read_picture");

// node:test's skip reason when the native build is not there to compare with.
export function nativeMissing(...paths) {
  const missing = paths.filter((path) => !existsSync(path));
  return missing.length ? `the native build is missing ${missing.join(", ")} (cmake --workflow --preset default)` : false;
}

export const zelqr = await import(join(packageDir, "zelqr.mjs"));

export const LEVELS = ["L", "M", "Q", "H"];
// zelQrEncoder_EncodeBytes's options (QrEncoderDll.h).
export const NO_KANJI = 1;
export const UTF8_ECI = 2;

/** The native library's symbols for calls {bytes: Uint8Array, level, version, growth, mask, options}. */
export function nativeSymbols(calls) {
  const input = JSON.stringify(calls.map((call) => ({ ...call, bytes: Buffer.from(call.bytes).toString("hex") })));
  const output = execFileSync("python3", [fileURLToPath(new URL("native_library.py", import.meta.url)), nativeLibrary], {
    input,
    maxBuffer: 1 << 28,
  });
  return JSON.parse(output).map((answer) => ({
    ...answer,
    level: LEVELS[answer.level],
    modules: Uint8Array.from(answer.modules, (c) => c.charCodeAt(0) - 48),
  }));
}

/** zelqr's symbol of a text (its text path, Shift JIS conversion included), read from its PBM. */
export function zelqrSymbol(text, args = []) {
  const run = spawnSync(nativeZelqr, [...args, "-t", "pbm", "-m", "0", "-s", "1", "-o", "-", "--", text]);
  if (run.status !== 0) return { error: run.stderr.toString().replace(/^zelqr: /, "").trim() };
  const pbm = run.stdout;
  const header = pbm.toString("latin1").match(/^P4\s+(\d+)\s+(\d+)\s/);
  const size = Number(header[1]);
  const rowBytes = Math.ceil(size / 8);
  const data = pbm.subarray(header[0].length);
  const modules = new Uint8Array(size * size);
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) modules[y * size + x] = (data[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
  return { size, modules };
}

/** The symbol drawn with a margin, `scale` pixels a module, as RGBA for jsqr. */
export function rgba(symbol, scale = 4, margin = 4) {
  const across = (symbol.size + 2 * margin) * scale;
  const pixels = new Uint8ClampedArray(across * across * 4).fill(255);
  for (let y = 0; y < symbol.size; ++y)
    for (let x = 0; x < symbol.size; ++x) {
      if (!symbol.modules[y * symbol.size + x]) continue;
      for (let dy = 0; dy < scale; ++dy)
        for (let dx = 0; dx < scale; ++dx) {
          const at = (((y + margin) * scale + dy) * across + (x + margin) * scale + dx) * 4;
          pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
        }
    }
  return { pixels, across };
}

/** jsqr's reading: its bytes as UTF-8 text, or null. */
export function readWithJsqr(symbol) {
  const { pixels, across } = rgba(symbol);
  const read = jsQR(pixels, across, across);
  return read === null ? null : read.data;
}

let scratch = null;

/** zxing-cpp's reading of a picture file, or of a symbol drawn into a PBM file: its text, or null. */
export function readWithZxing(pictureOrSymbol) {
  let path = pictureOrSymbol;
  if (typeof pictureOrSymbol !== "string") {
    scratch ??= mkdtempSync(join(tmpdir(), "zelqr-js-"));
    const { size, modules } = pictureOrSymbol;
    const scale = 4;
    const margin = 4;
    const across = (size + 2 * margin) * scale;
    const rowBytes = Math.ceil(across / 8);
    const bits = new Uint8Array(rowBytes * across);
    for (let y = 0; y < across; ++y)
      for (let x = 0; x < across; ++x) {
        const mx = Math.floor(x / scale) - margin;
        const my = Math.floor(y / scale) - margin;
        if (mx >= 0 && my >= 0 && mx < size && my < size && modules[my * size + mx])
          bits[y * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
      }
    path = join(scratch, "symbol.pbm");
    writeFileSync(path, Buffer.concat([Buffer.from(`P4 ${across} ${across}\n`), bits]));
  }
  // --text: the text as the reader shows it, after a first line of the level and the designator.
  const run = spawnSync(readPicture, ["--text", path]);
  if (run.status !== 0) return null;
  const output = run.stdout.toString("utf8");
  return output.slice(output.indexOf("\n") + 1);
}
