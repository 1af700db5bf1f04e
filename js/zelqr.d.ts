/** Error correction level: L (7 %), M (15 %), Q (25 %), H (30 %) of the codewords restorable. */
export type Level = "L" | "M" | "Q" | "H";

export interface EncodeOptions {
  /** Default "L". */
  level?: Level;
  /** 1 to 40, or 0 (the default) for the smallest that fits; a text too long for it grows unless `strict`. */
  version?: number;
  /** 0 to 7, or "auto" (the default) for the lowest penalty. */
  mask?: number | "auto";
  /** Open the data with the ECI designator of UTF-8 and give the text as UTF-8 (no Kanji segments). */
  eci?: boolean;
  /** Fail rather than grow past `version`. */
  strict?: boolean;
}

export interface QrSymbol {
  /** Modules per side, 4 * version + 17. */
  size: number;
  version: number;
  level: Level;
  /** The mask applied, 0 to 7. */
  mask: number;
  /**
   * size * size modules, row by row from the top, each row from the left: 1 dark, 0 light. The
   * modules of a small symbol (up to 4096) are a view into a buffer shared with other symbols', as
   * Node's small Buffers are: `modules.slice()` gives an ArrayBuffer of their own.
   */
  modules: Uint8Array;
}

export interface DrawingOptions extends EncodeOptions {
  /** Light modules around the symbol, default 4. */
  margin?: number;
  /** Pixels (SVG user units times scale) per module, default 4. */
  scale?: number;
  /** CSS colours, default "#000000" and "#ffffff". */
  dark?: string;
  light?: string;
}

/**
 * One symbol of a text. A string is read as zelqr reads it: Shift JIS when every character has a
 * form that readers show as typed (Japanese gets Kanji segments), UTF-8 otherwise; a Uint8Array
 * is binary data. Throws an Error saying why when no symbol can be made.
 */
export function encode(text: string | Uint8Array, options?: EncodeOptions): QrSymbol;

/** An SVG document of a symbol, or of the symbol of a text. */
export function toSVG(textOrSymbol: string | Uint8Array | QrSymbol, options?: DrawingOptions): string;

/** Draws on a canvas, which takes the drawing's size; returns the symbol drawn. */
export function drawCanvas(
  canvas: HTMLCanvasElement | OffscreenCanvas,
  textOrSymbol: string | Uint8Array | QrSymbol,
  options?: DrawingOptions,
): QrSymbol;

/** How `encode` gives a text to the library: its bytes and zelQrEncoder_EncodeBytes's options. */
export function textReading(
  text: string | Uint8Array,
  options?: EncodeOptions,
): { bytes: Uint8Array; options: number; kind: "ascii" | "shift_jis" | "utf8" | "bytes" };

/** Loads the library again from another source (a URL, a Response, bytes or a compiled module). */
export function instantiate(
  source: URL | string | Response | BufferSource | WebAssembly.Module,
): Promise<WebAssembly.Exports>;

/** The module's exports: the library's C functions (zelQrEncoder_*) and its buffers. */
export function wasmExports(): WebAssembly.Exports;
