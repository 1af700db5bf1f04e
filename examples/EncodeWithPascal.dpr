{ Encodes a text with QrEncoderDll through the QrEncoderDll unit and draws the symbol as text,
  two characters per module with a quiet zone of four modules, as zelqr -t ascii draws it.

  Usage: EncodeWithPascal [-l L|M|Q|H] [-v 0..40] [--mask 0..7] [--info] TEXT
    Level L (as in zelqr), the smallest version and the mask with the lowest penalty unless
    given; a version too small for the text grows. --info prints the symbol's details on
    standard error. TEXT reads back as typed: as UTF-8 kept out of Kanji segments (EncodeBytes
    with ZELQR_NO_KANJI) from Delphi's UnicodeString, from Linux's command line (its bytes as they
    came) and from a Windows ANSI code page other than 932; in code page 932, the ANSI code page
    of a Japanese Windows, through Encode, whose Kanji segments it fits.
  Free Pascal on Linux: fpc -Fuexamples -Flbuild/default/src examples/EncodeWithPascal.dpr }
program EncodeWithPascal;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}
{$IFDEF MSWINDOWS}
{$APPTYPE CONSOLE}
{$ENDIF}

uses
  QrEncoderDll;

const
  QuietZone = 4;
  Levels = 'LMQH';
  { 177 x 177 modules, version 40, the largest symbol. }
  LargestSymbol = 177 * 177;

var
  level, version, mask, index: Integer;
  info: Boolean;
  modules: array[0..LargestSymbol - 1] of Byte;

procedure Usage;
begin
  WriteLn(ErrOutput, 'Usage: EncodeWithPascal [-l L|M|Q|H] [-v 0..40] [--mask 0..7] [--info] TEXT');
  Halt(2);
end;

{ The value that follows the option at index and precedes the text; index moves past it. }
function NextValue: string;
begin
  Inc(index);
  if index >= ParamCount then Usage;
  Result := ParamStr(index);
end;

function NextNumber(low, high: Integer): Integer;
var
  code: Integer;
begin
  Val(NextValue, Result, code);
  if (code <> 0) or (Result < low) or (Result > high) then Usage;
end;

procedure ReadOptions;
var
  option, value: string;
begin
  level := 0;
  version := 0;
  mask := -1;
  info := False;
  index := 1;
  while index < ParamCount do
  begin
    option := ParamStr(index);
    if option = '-l' then
    begin
      value := NextValue;
      if Length(value) <> 1 then Usage;
      level := Pos(UpCase(value[1]), Levels) - 1;
      if level < 0 then Usage;
    end
    else if option = '-v' then
      version := NextNumber(0, 40)
    else if option = '--mask' then
      mask := NextNumber(0, 7)
    else if option = '--info' then
      info := True
    else
      Usage;
    Inc(index);
  end;
  if index <> ParamCount then Usage;
end;

{ The text with the call that keeps it as typed: code page 932 text through Encode, whose Kanji
  segments are the shorter; any other text as UTF-8 through EncodeBytes, kept out of Kanji. }
function EncodeText(const text: string): TQrInt32;
{$IF NOT DEFINED(UNICODE) AND DEFINED(MSWINDOWS)}
const
  ShiftJisCodePage = 932; { the ANSI code page of a Japanese Windows }
{$IFEND}
var
  utf8: RawByteString;
begin
{$IF DEFINED(UNICODE)}
  utf8 := UTF8Encode(text);
{$ELSEIF DEFINED(MSWINDOWS)}
  if DefaultSystemCodePage = ShiftJisCodePage then
    Exit(zelQrEncoder_Encode(level, version, 1, mask, PAnsiChar(text)));
  utf8 := UTF8Encode(UnicodeString(text));
{$ELSE}
  utf8 := text;
{$IFEND}
  Result := zelQrEncoder_EncodeBytes(level, version, 1, mask, PAnsiChar(utf8), Length(utf8), ZELQR_NO_KANJI);
end;

function Dark(x, y, size: Integer): Boolean;
begin
  Result := (x >= 0) and (y >= 0) and (x < size) and (y < size) and (modules[y * size + x] <> 0);
end;

var
  line: string;
  size, x, y: Integer;
begin
  ReadOptions;
  if EncodeText(ParamStr(index)) <> 0 then
  begin
    WriteLn(ErrOutput, 'the library could not encode the text');
    Halt(1);
  end;
  size := zelQrEncoder_SymbolSize;
  if zelQrEncoder_CopyPixels(@modules[0], LargestSymbol) <> size * size then
  begin
    WriteLn(ErrOutput, 'the library could not copy the symbol');
    Halt(1);
  end;
  for y := -QuietZone to size + QuietZone - 1 do
  begin
    line := '';
    for x := -QuietZone to size + QuietZone - 1 do
      if Dark(x, y, size) then
        line := line + '##'
      else
        line := line + '  ';
    WriteLn(line);
  end;
  if info then
    WriteLn(ErrOutput, 'version ', zelQrEncoder_Version, ', level ', Levels[zelQrEncoder_ErrorCorrectionLevel + 1],
      ', mask ', zelQrEncoder_Masking, ', ', size, ' x ', size, ' modules');
end.
