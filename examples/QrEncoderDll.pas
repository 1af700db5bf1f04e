{ QrEncoderDll for Delphi and Free Pascal: the six functions of QrEncoderDll.h and the
  extension's two.

  zelQrEncoder_Encode builds one QR Code symbol from a text and the five queries read it back.
  The library keeps one static state, so no call may overlap an encode call.

  Text: the library takes the bytes up to the terminating NUL. A byte pair that is a Shift JIS
  double-byte character (lead byte $81..$9F or $E0..$EB) is encoded as Kanji, every other byte
  as it is. So PAnsiChar(AnsiString(S)) of a Delphi UnicodeString gives Kanji segments on
  Japanese Windows, whose ANSI code page is Shift JIS; PAnsiChar(UTF8Encode(S)) gives UTF-8
  bytes, which readers show as typed unless their pairs look like Shift JIS Kanji.

  32-bit Windows: stdcall under the DLL's decorated export names (ordinals 1 to 8 in the order
  declared here). 64-bit Windows: the plain names in the one calling convention there.
  Linux: the plain names of libQrEncoderDll.so; Free Pascal links it as -lQrEncoderDll, so
  give its folder with -Fl. }
unit QrEncoderDll;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}

interface

const
{$IF DEFINED(MSWINDOWS)}
  QrEncoderDllLibrary = 'QrEncoderDll.dll';
{$ELSEIF DEFINED(FPC)}
  QrEncoderDllLibrary = 'QrEncoderDll';
{$ELSE}
  QrEncoderDllLibrary = 'libQrEncoderDll.so.1';
{$IFEND}

type
  { The header's int32_t. Delphi's LongInt is 64 bits wide on its 64-bit Linux and macOS
    targets, so there it is Int32. }
{$IF DEFINED(MSWINDOWS) OR DEFINED(FPC)}
  TQrInt32 = LongInt;
{$ELSE}
  TQrInt32 = Int32;
{$IFEND}

{ Encode: level 0..3 (L, M, Q, H); version 1..40, or 0 for the smallest that holds the text;
  a non-zero allowGrowth lets a too-small version grow; mask 0..7, or -1 to choose by penalty
  score. Returns 0 when a symbol was built, 1 when not (empty text, too long, version too small
  without growth); a failed call keeps the previous symbol.
  ErrorCorrectionLevel and Masking: the level and mask of the latest encode call.
  Pixel(x, y): 1 for a dark module at column x, row y, 0 for a light one or outside the symbol.
  SymbolSize: modules per side (4 * Version + 17). Both are 0 before the first symbol.

  The extension. EncodeBytes: as Encode for `length` bytes from `bytes`, NUL bytes included,
  read as `options` asks: 0 as Encode reads text, ZELQR_NO_KANJI with every byte out of Kanji
  (UTF-8 text: PAnsiChar(UTF8Encode(S)) with Length of that string; binary data),
  ZELQR_UTF8_ECI as that after the ECI designator of UTF-8, which readers such as ZBar need to
  show UTF-8 as typed. A length below 1 or above 7089, or an unknown option bit, fails.
  CopyPixels: the whole symbol row by row into buffer, one byte a module (1 dark, 0 light);
  returns SymbolSize * SymbolSize, or 0 when capacity is smaller or buffer is nil. }
const
  ZELQR_NO_KANJI = 1;
  ZELQR_UTF8_ECI = 2;

{$IF DEFINED(WIN32)}
function zelQrEncoder_Encode(level, version, allowGrowth, mask: TQrInt32; text: PAnsiChar): TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_Encode@20';
function zelQrEncoder_ErrorCorrectionLevel: TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_ErrorCorrectionLevel@0';
function zelQrEncoder_Masking: TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_Masking@0';
function zelQrEncoder_Pixel(x, y: TQrInt32): TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_Pixel@8';
function zelQrEncoder_SymbolSize: TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_SymbolSize@0';
function zelQrEncoder_Version: TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_Version@0';
function zelQrEncoder_EncodeBytes(level, version, allowGrowth, mask: TQrInt32; bytes: PAnsiChar;
  length, options: TQrInt32): TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_EncodeBytes@28';
function zelQrEncoder_CopyPixels(buffer: PByte; capacity: TQrInt32): TQrInt32; stdcall;
  external QrEncoderDllLibrary name '_zelQrEncoder_CopyPixels@8';
{$ELSE}
function zelQrEncoder_Encode(level, version, allowGrowth, mask: TQrInt32; text: PAnsiChar): TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_Encode';
function zelQrEncoder_ErrorCorrectionLevel: TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_ErrorCorrectionLevel';
function zelQrEncoder_Masking: TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_Masking';
function zelQrEncoder_Pixel(x, y: TQrInt32): TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_Pixel';
function zelQrEncoder_SymbolSize: TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_SymbolSize';
function zelQrEncoder_Version: TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_Version';
function zelQrEncoder_EncodeBytes(level, version, allowGrowth, mask: TQrInt32; bytes: PAnsiChar;
  length, options: TQrInt32): TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_EncodeBytes';
function zelQrEncoder_CopyPixels(buffer: PByte; capacity: TQrInt32): TQrInt32; cdecl;
  external QrEncoderDllLibrary name 'zelQrEncoder_CopyPixels';
{$IFEND}

implementation

end.
