// The package as npm packs it: a tarball that installs offline into an empty project and works
// there, within the size budget, with declarations that TypeScript accepts for the documented use.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { before, test } from "node:test";
import { packageDir } from "./helpers.mjs";

const scratch = mkdtempSync(join(tmpdir(), "zelqr-pack-"));
const npm = (args, cwd) => execFileSync("npm", args, { cwd, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
const [packed] = JSON.parse(npm(["pack", "--json", "--pack-destination", scratch], packageDir));

test("the tarball holds the module, its code and declarations, and nothing else", () => {
  const files = packed.files.map((file) => file.path).sort();
  assert.deepEqual(files, ["README.md", "core.mjs", "package.json", "zelqr.d.ts", "zelqr.mjs", "zelqr.wasm"]);
  const manifest = JSON.parse(readFileSync(join(packageDir, "package.json"), "utf8"));
  assert.equal(manifest.dependencies, undefined, "no run-time dependencies");
});

// What a browser loads, as gzip -9 packs each file.
test("the .wasm and the module are at most 60 KiB gzipped", (t) => {
  const files = ["zelqr.wasm", "zelqr.mjs", "core.mjs"];
  const sizes = files.map((file) => execFileSync("gzip", ["-9c", join(packageDir, file)]).length);
  const total = sizes.reduce((a, b) => a + b, 0);
  t.diagnostic(`gzipped: ${files.map((file, i) => `${file} ${sizes[i]}`).join(", ")}, together ${total} bytes`);
  assert.ok(total <= 60 * 1024, `${total} bytes`);
});

const project = join(scratch, "project");
before(() => {
  execFileSync("mkdir", ["-p", project]);
  writeFileSync(join(project, "package.json"), JSON.stringify({ name: "consumer", private: true, type: "module" }));
  npm(["install", "--offline", "--no-audit", "--no-fund", join(scratch, packed.filename)], project);
});

test("it installs offline into an empty project and encodes there", () => {
  writeFileSync(
    join(project, "use.mjs"),
    'import { encode, toSVG } from "zelqr-wasm";\n' +
      'const symbol = encode("東京 and UTF-8 😀", { level: "Q" });\n' +
      "console.log(JSON.stringify({ size: symbol.size, level: symbol.level, svg: toSVG(symbol).startsWith('<svg') }));\n",
  );
  const out = JSON.parse(execFileSync("node", ["use.mjs"], { cwd: project, encoding: "utf8" }));
  assert.deepEqual(out, { size: 29, level: "Q", svg: true });
});

test("TypeScript accepts the declarations for the documented use", () => {
  writeFileSync(
    join(project, "use.ts"),
    'import { encode, toSVG, type QrSymbol } from "zelqr-wasm";\n' +
      'const symbol: QrSymbol = encode("A", { level: "M", version: 2, mask: "auto", eci: false, strict: true });\n' +
      "const dark: number = symbol.modules[0];\n" +
      'const svg: string = toSVG(symbol, { margin: 2, scale: 3, dark: "#000", light: "#fff" });\n' +
      "export { dark, svg };\n" +
      "// @ts-expect-error: no such level\n" +
      'encode("A", { level: "X" });\n',
  );
  const tsc = fileURLToPath(new URL("../node_modules/typescript/bin/tsc", import.meta.url));
  execFileSync("node", [tsc, "--noEmit", "--strict", "--module", "nodenext", "--target", "es2022", "--lib", "es2022,dom", "use.ts"], {
    cwd: project,
  });
});
