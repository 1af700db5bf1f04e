// The module's stack comes first in memory, below the library's state (cmake/wasm.cmake): the
// heaviest encodes must leave most of it untouched. The stack is filled with a pattern between
// calls, when nothing is on it, and the lowest byte changed is the deepest the encoder went.
import assert from "node:assert/strict";
import { test } from "node:test";
import { zelqr } from "./helpers.mjs";

const { encode, wasmExports } = zelqr;
const PATTERN = 0xa5;

// Version 40 at every level and with every mask, and chosen by penalty; the longest of each kind
// of text; Kanji; mixed segments that the segmentation works hardest on; the designator; and
// the bisection of a refused text.
function heaviestEncodes() {
  const mixed = Array.from({ length: 600 }, (_, i) => ["12", "AB", "東", "é", "x"][i % 5]).join("");
  for (const level of ["L", "M", "Q", "H"]) {
    for (const mask of ["auto", 0, 1, 2, 3, 4, 5, 6, 7]) encode("x".repeat(100), { level, version: 40, mask });
    encode("9".repeat(7089 >> ["L", "M", "Q", "H"].indexOf(level)), { level });
    encode("東".repeat(300), { level, version: 40 });
    encode(mixed.slice(0, 900), { level: "L", version: 40 });
    encode(new Uint8Array(1200).map((_, i) => i), { level, version: 40, eci: true });
  }
  assert.throws(() => encode("x".repeat(7000)));
}

test("the heaviest encodes use well under half of the module's stack", (t) => {
  const library = wasmExports();
  const top = library.__global_base.value;
  const memory = new Uint8Array(library.memory.buffer);
  memory.fill(PATTERN, 0, top);
  heaviestEncodes();
  let deepest = 0;
  while (deepest < top && memory[deepest] === PATTERN) ++deepest;
  const used = top - deepest;
  t.diagnostic(`deepest stack: ${used} of ${top} bytes`);
  assert.ok(used > 1024, "the pattern was not reached: the stack is elsewhere");
  assert.ok(used * 2 <= top, `the encodes used ${used} of ${top} bytes of stack`);
});
