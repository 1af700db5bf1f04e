Attribute VB_Name = "QrEncoderDll"
' QrEncoderDll for VBA (Excel, Word, Access, 32-bit and 64-bit Office) and VB6: the six
' functions of QrEncoderDll.h, the extension's two, and DrawQrCode, which draws a symbol in
' worksheet cells.
'
' In the VBA editor: File > Import File... and choose this file. Then, in Excel:
'     DrawQrCode "https://example.com/", ActiveSheet.Range("B2")
'
' The DLL must match Office, not Windows: 64-bit Office loads the 64-bit QrEncoderDll.dll,
' 32-bit Office (also on 64-bit Windows) the 32-bit one. Lib names it without a folder, so
' Windows looks beside the Office program, in its system folders, in the current folder and on
' PATH: put it in a folder on PATH, or write its full path in each Lib string below. Error 53
' (file not found) means Windows did not find it, error 48 (error in loading DLL) mostly that
' it has the other bitness.
'
' A String passed ByVal reaches the DLL as 8-bit text in the system code page. On Japanese
' Windows that is Shift JIS, whose double-byte characters zelQrEncoder_Encode encodes as Kanji;
' it encodes every other byte as it is, and characters the code page lacks arrive as "?".
' DrawQrCode therefore passes the text as UTF-8 bytes to zelQrEncoder_EncodeBytes, which reads
' back as typed in any script.
Option Explicit

' Encode's arguments: Level 0 to 3 (L, M, Q, H); Version 1 to 40, or 0 for the smallest that
' holds the text; a non-zero AllowGrowth lets a too-small version grow; Mask 0 to 7, or -1 for
' the one with the lowest penalty score. It returns 0 when a symbol was built, 1 when not (empty
' text, too long for the level, version too small without growth). Pixel(X, Y) is 1 for a dark
' module at column X, row Y, and 0 for a light one or outside the symbol.
'
' The extension: EncodeBytes takes Length bytes from the first element of a Byte array, passed
' ByRef (Bytes(0)), and Options: ZELQR_NO_KANJI for UTF-8 text or binary data, ZELQR_UTF8_ECI
' for UTF-8 text that readers should show as UTF-8 whatever they guess. CopyPixels writes the
' whole symbol into a Byte array from Buffer(0), row by row, one byte a module (1 dark), and
' returns the bytes written, SymbolSize * SymbolSize, or 0 when Capacity is smaller.
Public Const ZELQR_NO_KANJI As Long = 1
Public Const ZELQR_UTF8_ECI As Long = 2

#If VBA7 Then
    #If Win64 Then
        ' 64-bit Office: the 64-bit DLL exports the plain names.
        Public Declare PtrSafe Function zelQrEncoder_Encode Lib "QrEncoderDll.dll" _
            (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
             ByVal Mask As Long, ByVal Text As String) As Long
        Public Declare PtrSafe Function zelQrEncoder_ErrorCorrectionLevel Lib "QrEncoderDll.dll" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Masking Lib "QrEncoderDll.dll" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Pixel Lib "QrEncoderDll.dll" _
            (ByVal X As Long, ByVal Y As Long) As Long
        Public Declare PtrSafe Function zelQrEncoder_SymbolSize Lib "QrEncoderDll.dll" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Version Lib "QrEncoderDll.dll" () As Long
        Public Declare PtrSafe Function zelQrEncoder_EncodeBytes Lib "QrEncoderDll.dll" _
            (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
             ByVal Mask As Long, ByRef Bytes As Byte, ByVal Length As Long, _
             ByVal Options As Long) As Long
        Public Declare PtrSafe Function zelQrEncoder_CopyPixels Lib "QrEncoderDll.dll" _
            (ByRef Buffer As Byte, ByVal Capacity As Long) As Long
    #Else
        ' 32-bit Office 2010 and later: standard-call functions under their decorated names.
        Public Declare PtrSafe Function zelQrEncoder_Encode Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_Encode@20" _
            (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
             ByVal Mask As Long, ByVal Text As String) As Long
        Public Declare PtrSafe Function zelQrEncoder_ErrorCorrectionLevel Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_ErrorCorrectionLevel@0" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Masking Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_Masking@0" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Pixel Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_Pixel@8" (ByVal X As Long, ByVal Y As Long) As Long
        Public Declare PtrSafe Function zelQrEncoder_SymbolSize Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_SymbolSize@0" () As Long
        Public Declare PtrSafe Function zelQrEncoder_Version Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_Version@0" () As Long
        Public Declare PtrSafe Function zelQrEncoder_EncodeBytes Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_EncodeBytes@28" _
            (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
             ByVal Mask As Long, ByRef Bytes As Byte, ByVal Length As Long, _
             ByVal Options As Long) As Long
        Public Declare PtrSafe Function zelQrEncoder_CopyPixels Lib "QrEncoderDll.dll" _
            Alias "_zelQrEncoder_CopyPixels@8" (ByRef Buffer As Byte, ByVal Capacity As Long) As Long
    #End If
#Else
    ' Office 2007 and earlier, and VB6: always 32-bit, and without PtrSafe.
    Public Declare Function zelQrEncoder_Encode Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_Encode@20" _
        (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
         ByVal Mask As Long, ByVal Text As String) As Long
    Public Declare Function zelQrEncoder_ErrorCorrectionLevel Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_ErrorCorrectionLevel@0" () As Long
    Public Declare Function zelQrEncoder_Masking Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_Masking@0" () As Long
    Public Declare Function zelQrEncoder_Pixel Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_Pixel@8" (ByVal X As Long, ByVal Y As Long) As Long
    Public Declare Function zelQrEncoder_SymbolSize Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_SymbolSize@0" () As Long
    Public Declare Function zelQrEncoder_Version Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_Version@0" () As Long
    Public Declare Function zelQrEncoder_EncodeBytes Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_EncodeBytes@28" _
        (ByVal Level As Long, ByVal Version As Long, ByVal AllowGrowth As Long, _
         ByVal Mask As Long, ByRef Bytes As Byte, ByVal Length As Long, _
         ByVal Options As Long) As Long
    Public Declare Function zelQrEncoder_CopyPixels Lib "QrEncoderDll.dll" _
        Alias "_zelQrEncoder_CopyPixels@8" (ByRef Buffer As Byte, ByVal Capacity As Long) As Long
#End If

' Text, VBA's UTF-16, as UTF-8 bytes, which EncodeBytes keeps out of Kanji segments so that
' readers show them as typed whatever the system code page: ByVal String would pass the code
' page's bytes, "?" for what it lacks. A high and a low surrogate are one character, four bytes.
Private Function Utf8Bytes(ByVal Text As String) As Byte()
    Dim Bytes() As Byte, Count As Long, I As Long, Code As Long, Low As Long
    ReDim Bytes(0 To 4 * Len(Text) - 1)
    I = 1
    Do While I <= Len(Text)
        Code = AscW(Mid$(Text, I, 1)) And &HFFFF&
        If Code >= &HD800& And Code <= &HDBFF& And I < Len(Text) Then
            Low = AscW(Mid$(Text, I + 1, 1)) And &HFFFF&
            If Low >= &HDC00& And Low <= &HDFFF& Then
                Code = &H10000 + (Code - &HD800&) * &H400& + (Low - &HDC00&)
                I = I + 1
            End If
        End If
        If Code < &H80& Then
            Bytes(Count) = Code
            Count = Count + 1
        ElseIf Code < &H800& Then
            Bytes(Count) = &HC0& Or (Code \ &H40&)
            Bytes(Count + 1) = &H80& Or (Code And &H3F&)
            Count = Count + 2
        ElseIf Code < &H10000 Then
            Bytes(Count) = &HE0& Or (Code \ &H1000&)
            Bytes(Count + 1) = &H80& Or ((Code \ &H40&) And &H3F&)
            Bytes(Count + 2) = &H80& Or (Code And &H3F&)
            Count = Count + 3
        Else
            Bytes(Count) = &HF0& Or (Code \ &H40000)
            Bytes(Count + 1) = &H80& Or ((Code \ &H1000&) And &H3F&)
            Bytes(Count + 2) = &H80& Or ((Code \ &H40&) And &H3F&)
            Bytes(Count + 3) = &H80& Or (Code And &H3F&)
            Count = Count + 4
        End If
        I = I + 1
    Loop
    ReDim Preserve Bytes(0 To Count - 1)
    Utf8Bytes = Bytes
End Function

' Draws Text as a QR Code symbol in an Excel worksheet from the cell TopLeft: one square cell
' per module, the dark ones black, inside the quiet zone of four light modules that readers
' need. Level is 0 to 3 (L, M, Q, H). The text goes as UTF-8, so that it reads as typed in any
' script. Returns False, drawing nothing, when the text cannot be encoded. The rows and columns
' of the symbol's cells are resized.
Public Function DrawQrCode(ByVal Text As String, ByVal TopLeft As Object, _
                           Optional ByVal Level As Long = 1) As Boolean
    Const QUIET_ZONE As Long = 4
    Dim Side As Long, X As Long, Y As Long, RunStart As Long, Area As Object, Bytes() As Byte, Modules() As Byte
    Dim Updating As Boolean, Number As Long, Source As String, Description As String

    If Len(Text) = 0 Then Exit Function
    Bytes = Utf8Bytes(Text)
    ' smallest version, growth allowed, mask chosen by penalty score
    If zelQrEncoder_EncodeBytes(Level, 0, 1, -1, Bytes(0), UBound(Bytes) + 1, ZELQR_NO_KANJI) <> 0 Then Exit Function
    Side = zelQrEncoder_SymbolSize()
    ReDim Modules(0 To Side * Side - 1)
    If zelQrEncoder_CopyPixels(Modules(0), Side * Side) <> Side * Side Then Exit Function
    ' Excel redraws after each change while the screen updates, and each Interior call is a
    ' round trip: the screen stays as it is until the end, also after an error, and each run of
    ' dark modules in a row is coloured at once (version 40 has 15,826 dark modules).
    Updating = TopLeft.Application.ScreenUpdating
    On Error GoTo Finish
    TopLeft.Application.ScreenUpdating = False
    Set Area = TopLeft.Cells(1, 1).Resize(Side + 2 * QUIET_ZONE, Side + 2 * QUIET_ZONE)
    Area.ColumnWidth = 1
    Area.RowHeight = Area.Cells(1, 1).Width
    Area.Interior.Color = vbWhite
    For Y = 0 To Side - 1
        X = 0
        Do While X < Side
            ' VBA's And evaluates both sides, so the row's end is tested before the module.
            RunStart = X
            Do While X < Side
                If Modules(Y * Side + X) = 0 Then Exit Do
                X = X + 1
            Loop
            If X > RunStart Then
                Area.Cells(QUIET_ZONE + Y + 1, QUIET_ZONE + RunStart + 1).Resize(1, X - RunStart) _
                    .Interior.Color = vbBlack
            End If
            X = X + 1 ' past the light module that ended the run
        Loop
    Next Y
    DrawQrCode = True
Finish:
    ' The error, if any, is kept while the screen is restored, then passed on to the caller.
    Number = Err.Number
    Source = Err.Source
    Description = Err.Description
    TopLeft.Application.ScreenUpdating = Updating
    If Number <> 0 Then Err.Raise Number, Source, Description
End Function
