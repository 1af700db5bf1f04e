// Runs a WASI command (a test or the digest program built by the wasm preset) under Node:
//   node js/tools/run_wasi.mjs program.wasm [arguments...]
// The whole file system is open to it, as to a native test, and its exit code is this process's.
import { readFile } from "node:fs/promises";
import process from "node:process";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
if (!program) {
  console.error("usage: node run_wasi.mjs program.wasm [arguments...]");
  process.exit(2);
}
const wasi = new WASI({
  version: "preview1",
  args: [program, ...args],
  env: process.env,
  preopens: { "/": "/" },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
