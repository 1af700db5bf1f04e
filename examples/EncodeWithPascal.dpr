{ Encodes a text with QrEncoderDll through the QrEncoderDll unit and draws the symbol as text,
  two characters per module with a quiet zone of four modules, as zelqr -t ascii draws it.

  Usage: EncodeWithPascal [-l L|M|Q|H] [-v 0..40] [--mask 0..7] [--info] TEXT
    Level L (as in zelqr), the smallest version and the mask with the lowest penalty unless
    given; a version too small for the text grows. --info prints the symbol's details on
    standard error. TEXT goes to the library in the ANSI code page (on Linux, as its bytes came).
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

var
  level, version, mask, index: Integer;
  info: Boolean;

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

var
  textBytes: AnsiString;
  line: string;
  size, x, y: Integer;
begin
  ReadOptions;
  textBytes := AnsiString(ParamStr(index));
  if zelQrEncoder_Encode(level, version, 1, mask, PAnsiChar(textBytes)) <> 0 then
  begin
    WriteLn(ErrOutput, 'the library could not encode the text');
    Halt(1);
  end;
  { Pixel reads 0 outside the symbol, so the quiet zone needs no case of its own. }
  size := zelQrEncoder_SymbolSize;
  for y := -QuietZone to size + QuietZone - 1 do
  begin
    line := '';
    for x := -QuietZone to size + QuietZone - 1 do
      if zelQrEncoder_Pixel(x, y) <> 0 then
        line := line + '##'
      else
        line := line + '  ';
    WriteLn(line);
  end;
  if info then
    WriteLn(ErrOutput, 'version ', zelQrEncoder_Version, ', level ', Levels[zelQrEncoder_ErrorCorrectionLevel + 1],
      ', mask ', zelQrEncoder_Masking, ', ', size, ' x ', size, ' modules');
end.
