// Makes the page one HTML file that works opened from the disk: Chromium and Firefox load no
// module script and fetch no file from a file: address, so the script (web/page.mjs with the
// package's code, bundled by esbuild) goes inline and the page's module goes in as base64.
//   node web/make_page.mjs ESBUILD PAGE_MODULE.wasm OUTPUT.html
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const [esbuild, wasm, output] = process.argv.slice(2);
if (!output) {
  console.error("usage: node make_page.mjs ESBUILD PAGE_MODULE.wasm OUTPUT.html");
  process.exit(2);
}
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const script = execFileSync(
  esbuild,
  [here("page.mjs"), "--bundle", "--format=esm", "--minify", "--target=es2022", "--external:node:*", "--log-level=warning"],
  { encoding: "utf8" },
);
const template = readFileSync(here("index.html"), "utf8");
const placeholder = '<!-- page script -->\n<script type="module" src="./page.mjs"></script>';
if (!template.includes(placeholder)) throw new Error("index.html has lost its page script placeholder");
const inline =
  `<script type="application/octet-stream" id="zelqr-page-wasm">${readFileSync(wasm).toString("base64")}</script>\n` +
  `<script type="module">${script.replaceAll("</script", "<\\/script")}</script>`;
writeFileSync(output, template.replace(placeholder, () => inline));
