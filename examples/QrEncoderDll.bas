Attribute VB_Name = "QrEncoderDll"
' QrEncoderDll for VBA (Excel, Word, Access, 32-bit and 64-bit Office) and VB6: the six
' functions of QrEncoderDll.h and DrawQrCode, which draws a symbol in worksheet cells.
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
' Windows that is Shift JIS, whose double-byte characters the library encodes as Kanji; it
' encodes every other byte as it is, and characters the code page lacks arrive as "?".
Option Explicit

' Encode's arguments: Level 0 to 3 (L, M, Q, H); Version 1 to 40, or 0 for the smallest that
' holds the text; a non-zero AllowGrowth lets a too-small version grow; Mask 0 to 7, or -1 for
' the one with the lowest penalty score. It returns 0 when a symbol was built, 1 when not (empty
' text, too long for the level, version too small without growth). Pixel(X, Y) is 1 for a dark
' module at column X, row Y, and 0 for a light one or outside the symbol.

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
#End If

' Draws Text as a QR Code symbol in an Excel worksheet from the cell TopLeft: one square cell
' per module, the dark ones black, inside the quiet zone of four light modules that readers
' need. Level is 0 to 3 (L, M, Q, H). Returns False, drawing nothing, when the text cannot be
' encoded. The rows and columns of the symbol's cells are resized.
Public Function DrawQrCode(ByVal Text As String, ByVal TopLeft As Object, _
                           Optional ByVal Level As Long = 1) As Boolean
    Const QUIET_ZONE As Long = 4
    Dim Side As Long, X As Long, Y As Long, RunStart As Long, Area As Object
    Dim Updating As Boolean, Number As Long, Source As String, Description As String

    ' smallest version, growth allowed, mask chosen by penalty score
    If zelQrEncoder_Encode(Level, 0, 1, -1, Text) <> 0 Then Exit Function
    Side = zelQrEncoder_SymbolSize()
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
            ' Pixel is 0 outside the symbol, so a run ends at the right edge at the latest.
            RunStart = X
            Do While zelQrEncoder_Pixel(X, Y) <> 0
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
