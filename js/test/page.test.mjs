// The page in a real browser: Debian's Chromium driven by puppeteer-core opens the page's one
// file from the disk with the text in its address. zxing-cpp reads the symbol back from a
// screenshot; the pictures of how it was made must agree with the symbol and the library.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";
import puppeteer from "puppeteer-core";
import { nativeMissing, packageDir, readPicture, readWithZxing, webDir, zelqr } from "./helpers.mjs";

const CHROMIUM = "/usr/bin/chromium";
const PAGE = join(webDir, "index.html");
const SCREENSHOTS = join(webDir, "screenshots");
const skip = !existsSync(CHROMIUM) ? "Chromium is missing (apt-get install chromium)" : nativeMissing(readPicture);

const CASES = [
  { name: "chinese", text: "中华人民共和国 北京市海淀区 二维码测试", query: "&level=Q" },
  {
    name: "long-url",
    text:
      "https://example.org/search/results?query=" +
      "qr+code+symbols+in+the+browser+".repeat(8) +
      "&page=2&sort=relevance#section-3",
    query: "",
  },
  { name: "japanese", text: "東京都千代田区丸の内1-1 ｶﾀｶﾅ", query: "&mask=3", kanji: true },
];

describe("the page in Chromium", { skip }, () => {
  let browser;
  before(async () => {
    mkdirSync(SCREENSHOTS, { recursive: true });
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: [
        "--headless",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      ],
    });
  });
  after(() => browser?.close());

  async function open(query) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 1400 });
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    // Nothing but the page's own file is loaded.
    page.on("request", (request) => {
      if (!request.url().startsWith("file:") && !request.url().startsWith("data:") && !request.url().startsWith("blob:"))
        errors.push(`fetched ${request.url()}`);
    });
    await page.goto(`${pathToFileURL(PAGE).href}?${query}`);
    await page.waitForFunction(() => ["ready", "error"].includes(document.body.dataset.state), { timeout: 20000 });
    return { page, errors };
  }

  for (const { name, text, query, kanji = false } of CASES)
    test(`${name}: the symbol reads back from a screenshot, and the pictures agree with it`, async () => {
      const { page, errors } = await open(`text=${encodeURIComponent(text)}${query}`);
      try {
        assert.equal(await page.evaluate(() => document.body.dataset.state), "ready");
        const shot = join(SCREENSHOTS, `${name}-symbol.png`);
        await (await page.$("#symbol")).screenshot({ path: shot });
        assert.equal(readWithZxing(shot), text);
        await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), fullPage: true });

        const seen = await page.evaluate(() => {
          const candidates = [...document.querySelectorAll(".candidate")];
          return {
            segmentsText: [...document.querySelectorAll("#segments .segment")].map((s) => s.textContent).join(""),
            modes: [...document.querySelectorAll("#segments .segment")].map((s) => s.dataset.mode),
            regions: document.getElementById("regions").dataset.regions.split(" ").map(Number),
            regionsWidth: document.getElementById("regions").width,
            candidates: candidates.length,
            chosen: candidates.filter((c) => c.classList.contains("chosen")).map((c) => Number(c.dataset.mask)),
            totals: candidates.map((c) => Number(c.dataset.total)),
            description: document.getElementById("description").textContent,
            barParts: document.querySelectorAll("#bits div").length,
          };
        });
        assert.deepEqual(errors, []);
        assert.equal(seen.segmentsText, text, "the segments cover the text, in order");
        assert.ok(seen.modes.length >= 1 && seen.barParts >= seen.modes.length + 1);
        // The browser's Shift JIS decoder gives the table that Japanese needs for Kanji segments.
        assert.equal(seen.modes.includes("Kanji"), kanji, `${seen.modes}`);
        assert.ok(seen.regionsWidth > 0);
        // Finders, timing, format, the dark module, data and error correction in every symbol.
        for (const region of [1, 2, 4, 6, 7, 8]) assert.ok(seen.regions.includes(region), `region ${region}`);
        assert.equal(seen.candidates, 8);
        const mask = Number(seen.description.match(/mask (\d)/)[1]);
        assert.deepEqual(seen.chosen, [mask]);
        if (!query.includes("mask=")) assert.equal(seen.totals[mask], Math.min(...seen.totals), "the lowest score");
      } finally {
        await page.close();
      }
    });

  test("the chosen candidate drawn is the symbol drawn, at any level, version and mask", async () => {
    const { page, errors } = await open("text=x");
    try {
      const results = await page.evaluate(async () => {
        const out = [];
        const set = (id, value) => {
          const element = document.getElementById(id);
          if (element.type === "checkbox") element.checked = value;
          else element.value = value;
        };
        for (const [text, level, version, mask] of [
          ["HELLO WORLD", "M", "0", "auto"],
          ["日本語のテキスト", "H", "7", "5"],
          ["a".repeat(1500), "Q", "0", "auto"],
          ["0123456789".repeat(50) + "ABC", "L", "40", "1"],
        ]) {
          set("text", text);
          set("level", level);
          set("version", version);
          set("mask", mask);
          document.getElementById("form").dispatchEvent(new Event("input"));
          const description = document.getElementById("description").textContent;
          const [, v, , m, size] = description.match(/version (\d+), level (.), mask (\d), (\d+) x/).map(Number);
          // The chosen candidate's picture, read from its canvas, against the symbol's canvas.
          const modulesOf = (canvas, margin) => {
            const scale = canvas.width / (size + 2 * margin);
            const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            const modules = [];
            for (let y = 0; y < size; ++y)
              for (let x = 0; x < size; ++x) {
                const at = (Math.floor((y + margin + 0.5) * scale) * canvas.width + Math.floor((x + margin + 0.5) * scale)) * 4;
                modules.push(data[at] < 128 ? 1 : 0);
              }
            return modules.join("");
          };
          const chosen = document.querySelector(".candidate.chosen canvas");
          out.push({
            text: text.slice(0, 12),
            v,
            m,
            size,
            same: modulesOf(chosen, 2) === modulesOf(document.getElementById("symbol"), 4),
            regionCodes: document.getElementById("regions").dataset.regions,
          });
        }
        return out;
      });
      assert.deepEqual(errors, []);
      for (const result of results) {
        assert.ok(result.same, `${result.text}: the chosen candidate is the symbol`);
        // Version 7 and up carry version information.
        assert.equal(result.regionCodes.split(" ").includes("5"), result.v >= 7, `${result.text}: version region`);
      }
    } finally {
      await page.close();
    }
  });

  test("SVG and PNG download, and read back", async () => {
    const text = "download me: 東京 and https://example.org/";
    const { page, errors } = await open(`text=${encodeURIComponent(text)}`);
    const folder = mkdtempSync(join(tmpdir(), "zelqr-download-"));
    try {
      const session = await page.createCDPSession();
      await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await page.click("#download-png");
      await page.click("#download-svg");
      const deadline = Date.now() + 10000;
      while (readdirSync(folder).filter((f) => !f.endsWith(".crdownload")).length < 2 && Date.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 50));
      assert.deepEqual(readdirSync(folder).sort(), ["qr-code.png", "qr-code.svg"]);
      assert.equal(readWithZxing(join(folder, "qr-code.png")), text);
      assert.match(readFileSync(join(folder, "qr-code.svg"), "utf8"), /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  // The package as a browser takes it without a bundler: a page imports zelqr.mjs, which fetches
  // zelqr.wasm from beside itself, from a server on the loopback address.
  test("the package's module loads in the browser and draws on a canvas", async () => {
    const types = { ".mjs": "text/javascript", ".wasm": "application/wasm", ".html": "text/html" };
    const html =
      '<meta charset="utf-8"><canvas id="c"></canvas><script type="module">import { drawCanvas } from "./zelqr.mjs";' +
      'const s = drawCanvas(document.getElementById("c"), "browser 東京", { level: "Q", scale: 4 });' +
      'document.title = JSON.stringify({ size: s.size, level: s.level, modules: s.modules.join("") });</script>';
    const server = createServer((request, response) => {
      const name = new URL(request.url, "http://localhost").pathname.slice(1);
      if (name === "" || name === "index.html") return response.writeHead(200, { "content-type": types[".html"] }).end(html);
      const extension = name.slice(name.lastIndexOf("."));
      if (!["zelqr.mjs", "core.mjs", "zelqr.wasm"].includes(name)) return response.writeHead(404).end();
      response.writeHead(200, { "content-type": types[extension] }).end(readFileSync(join(packageDir, name)));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const page = await browser.newPage();
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => document.title.startsWith("{"), { timeout: 20000 });
      // The same symbol as in Node.
      const expected = zelqr.encode("browser 東京", { level: "Q" });
      assert.deepEqual(JSON.parse(await page.title()), { size: expected.size, level: "Q", modules: expected.modules.join("") });
      const shot = join(SCREENSHOTS, "package-canvas.png");
      await (await page.$("#c")).screenshot({ path: shot });
      assert.equal(readWithZxing(shot), "browser 東京");
    } finally {
      await page.close();
      server.close();
    }
  });

  test("a text that fits no symbol shows zelqr's message instead", async () => {
    const { page } = await open(`text=${"x".repeat(3000)}&level=H`);
    try {
      assert.equal(await page.evaluate(() => document.body.dataset.state), "error");
      assert.match(await page.$eval("#error", (e) => e.textContent), /is too long for level H/);
    } finally {
      await page.close();
    }
  });
});
