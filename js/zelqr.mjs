// The package's entry: loads zelqr.wasm from beside this file (Node reads it from the disk, a
// browser fetches it), then offers core.mjs's functions, ready to call.
import { instantiate } from "./core.mjs";

await instantiate(new URL("./zelqr.wasm", import.meta.url));

export { encode, toSVG, drawCanvas, textReading, instantiate, wasmExports } from "./core.mjs";
