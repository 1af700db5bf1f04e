// Encodes a text with QrEncoderDll through P/Invoke and draws the symbol in the terminal, as
// encode_with_ctypes.py does.
//
// Usage: EncodeWithPInvoke.exe TEXT
//   The library is found by name: QrEncoderDll.dll beside the program on Windows; on Linux, Mono
//   loads libQrEncoderDll.so.1, the runtime package's file, as EncodeWithPInvoke.exe.config
//   beside the program maps it (from the library path, LD_LIBRARY_PATH, for a build tree's).
//   TEXT goes to the library as UTF-8 kept out of Kanji segments (zelQrEncoder_EncodeBytes with
//   ZELQR_NO_KANJI), so that readers show it as typed in any script.
using System;
using System.Runtime.InteropServices;
using System.Text;

// 32-bit Windows: standard-call functions under their decorated export names.
static class Win32Exports {
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_Encode@20", CallingConvention = CallingConvention.StdCall)]
    public static extern int Encode(int level, int version, int allowGrowth, int mask, byte[] text);
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_ErrorCorrectionLevel@0",
               CallingConvention = CallingConvention.StdCall)]
    public static extern int ErrorCorrectionLevel();
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_Masking@0", CallingConvention = CallingConvention.StdCall)]
    public static extern int Masking();
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_Pixel@8", CallingConvention = CallingConvention.StdCall)]
    public static extern int Pixel(int x, int y);
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_SymbolSize@0",
               CallingConvention = CallingConvention.StdCall)]
    public static extern int SymbolSize();
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_Version@0", CallingConvention = CallingConvention.StdCall)]
    public static extern int Version();
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_EncodeBytes@28",
               CallingConvention = CallingConvention.StdCall)]
    public static extern int EncodeBytes(int level, int version, int allowGrowth, int mask, byte[] bytes, int length,
                                         int options);
    [DllImport("QrEncoderDll", EntryPoint = "_zelQrEncoder_CopyPixels@8",
               CallingConvention = CallingConvention.StdCall)]
    public static extern int CopyPixels(byte[] buffer, int capacity);
}

// 64-bit Windows and Linux: the plain C names in the platform's one calling convention.
static class PlainExports {
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_Encode", CallingConvention = CallingConvention.Cdecl)]
    public static extern int Encode(int level, int version, int allowGrowth, int mask, byte[] text);
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_ErrorCorrectionLevel",
               CallingConvention = CallingConvention.Cdecl)]
    public static extern int ErrorCorrectionLevel();
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_Masking", CallingConvention = CallingConvention.Cdecl)]
    public static extern int Masking();
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_Pixel", CallingConvention = CallingConvention.Cdecl)]
    public static extern int Pixel(int x, int y);
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_SymbolSize", CallingConvention = CallingConvention.Cdecl)]
    public static extern int SymbolSize();
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_Version", CallingConvention = CallingConvention.Cdecl)]
    public static extern int Version();
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_EncodeBytes", CallingConvention = CallingConvention.Cdecl)]
    public static extern int EncodeBytes(int level, int version, int allowGrowth, int mask, byte[] bytes, int length,
                                         int options);
    [DllImport("QrEncoderDll", EntryPoint = "zelQrEncoder_CopyPixels", CallingConvention = CallingConvention.Cdecl)]
    public static extern int CopyPixels(byte[] buffer, int capacity);
}

// A Windows console takes the colour sequences as such once asked to; where the output is not a
// console, GetConsoleMode fails and nothing changes.
static class WindowsConsole {
    const int StandardOutput = -11;
    const int VirtualTerminalProcessing = 4;
    [DllImport("kernel32.dll")]
    static extern IntPtr GetStdHandle(int handle);
    [DllImport("kernel32.dll")]
    static extern bool GetConsoleMode(IntPtr console, out int mode);
    [DllImport("kernel32.dll")]
    static extern bool SetConsoleMode(IntPtr console, int mode);

    public static void EnableColourSequences() {
        IntPtr output = GetStdHandle(StandardOutput);
        int mode;
        if (GetConsoleMode(output, out mode)) SetConsoleMode(output, mode | VirtualTerminalProcessing);
    }
}

static class EncodeWithPInvoke {
    const string LEVELS = "LMQH";
    // Each module is two spaces on a black or a white background, both set, so that the symbol
    // reads alike on dark and light terminals, inside the quiet zone of four light modules that
    // readers need.
    const string Dark = "\u001b[40m  ", Light = "\u001b[47m  ", Reset = "\u001b[0m";
    const int QuietZone = 4;
    // zelQrEncoder_EncodeBytes's option: every byte out of Kanji segments, as UTF-8 text needs.
    const int ZELQR_NO_KANJI = 1;
    // 177 x 177 modules, version 40, the largest symbol.
    const int LargestSymbol = 177 * 177;
    static readonly bool Win32 = Environment.OSVersion.Platform == PlatformID.Win32NT && IntPtr.Size == 4;

    static int EncodeBytes(int level, int version, int allowGrowth, int mask, byte[] bytes, int options) {
        return Win32 ? Win32Exports.EncodeBytes(level, version, allowGrowth, mask, bytes, bytes.Length, options)
                     : PlainExports.EncodeBytes(level, version, allowGrowth, mask, bytes, bytes.Length, options);
    }
    static int CopyPixels(byte[] buffer) {
        return Win32 ? Win32Exports.CopyPixels(buffer, buffer.Length) : PlainExports.CopyPixels(buffer, buffer.Length);
    }
    static int ErrorCorrectionLevel() {
        return Win32 ? Win32Exports.ErrorCorrectionLevel() : PlainExports.ErrorCorrectionLevel();
    }
    static int Masking() { return Win32 ? Win32Exports.Masking() : PlainExports.Masking(); }
    static int SymbolSize() { return Win32 ? Win32Exports.SymbolSize() : PlainExports.SymbolSize(); }
    static int Version() { return Win32 ? Win32Exports.Version() : PlainExports.Version(); }

    static int Main(string[] arguments) {
        if (arguments.Length != 1) {
            Console.Error.WriteLine("Usage: EncodeWithPInvoke.exe TEXT");
            return 2;
        }
        // A C# string is UTF-16: as UTF-8 bytes with their length, no NUL needed.
        byte[] text = Encoding.UTF8.GetBytes(arguments[0]);
        // level M, smallest version, growth allowed, mask chosen by penalty score
        if (EncodeBytes(1, 0, 1, -1, text, ZELQR_NO_KANJI) != 0) {
            Console.Error.WriteLine("the library could not encode the text");
            return 1;
        }
        int size = SymbolSize();
        var modules = new byte[LargestSymbol];
        if (CopyPixels(modules) != size * size) {
            Console.Error.WriteLine("the library could not copy the symbol");
            return 1;
        }
        var rows = new StringBuilder();
        for (int y = -QuietZone; y < size + QuietZone; ++y) {
            for (int x = -QuietZone; x < size + QuietZone; ++x) {
                bool inside = x >= 0 && y >= 0 && x < size && y < size;
                rows.Append(inside && modules[y * size + x] != 0 ? Dark : Light);
            }
            rows.Append(Reset + "\n");
        }
        if (Environment.OSVersion.Platform == PlatformID.Win32NT) WindowsConsole.EnableColourSequences();
        Console.Out.Write(rows.ToString());
        Console.Out.Write("version {0}, level {1}, mask {2}, {3} x {3} modules\n", Version(),
                          LEVELS[ErrorCorrectionLevel()], Masking(), size);
        return 0;
    }
}
