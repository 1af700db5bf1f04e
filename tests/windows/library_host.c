/* A host program written the way a Windows application uses QrEncoderDll: it loads the library
 * at run time, finds the six functions and the extension's two by their exported names (and by
 * ordinal, where the platform has ordinals), calls them through pointers of the declared
 * convention and prints every result and every symbol. Built natively against the shared library it prints the same
 * bytes, which is what the Wine comparison checks. Load and lookup problems go to stderr and
 * end the program with a non-zero status. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <pthread.h>
#endif

#if defined(_WIN32) && !defined(_WIN64)
/* In 32-bit Windows code the called function removes its arguments from the stack under this
   convention, so the pointer types below must declare it or the stack goes out of balance after a
   call. */
#define HOST_CALL __stdcall
/* Builds the decorated 32-bit name by joining literals: "zelQrEncoder_Encode" with 20 gives
   "_zelQrEncoder_Encode@20", where 20 is five arguments of four bytes. A changed parameter list
   needs a changed number. */
#define EXPORT_NAME(name, argumentBytes) "_" name "@" #argumentBytes
#else
#define HOST_CALL
#define EXPORT_NAME(name, argumentBytes) name
#endif

typedef int32_t(HOST_CALL* EncodeFn)(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                     const char* text);
typedef int32_t(HOST_CALL* QueryFn)(void);
typedef int32_t(HOST_CALL* PixelFn)(int32_t x, int32_t y);
typedef int32_t(HOST_CALL* EncodeBytesFn)(int32_t level, int32_t version, int32_t allowGrowth, int32_t mask,
                                          const char* bytes, int32_t length, int32_t options);
typedef int32_t(HOST_CALL* CopyPixelsFn)(uint8_t* buffer, int32_t capacity);
/* A neutral type for looked-up functions; a pointer must be cast back to its real type before it
   is called. */
typedef void (*AnyFn)(void);

#ifndef QRENCODERDLL_PATH
/* Used when no path is given as the first argument; a build may define its own. */
#define QRENCODERDLL_PATH "QrEncoderDll.dll"
#endif

/* 177 is the side of a version 40 symbol: 17 + 4 * 40. */
enum { MATRIX_CELLS = 177, FUNCTION_COUNT = 8 };

/* The order matters twice: Resolve assigns the pointers by index, and on Windows index i must have
   ordinal i + 1. New names belong at the end. */
static const char* const exportNames[FUNCTION_COUNT] = {
    EXPORT_NAME("zelQrEncoder_Encode", 20),      EXPORT_NAME("zelQrEncoder_ErrorCorrectionLevel", 0),
    EXPORT_NAME("zelQrEncoder_Masking", 0),      EXPORT_NAME("zelQrEncoder_Pixel", 8),
    EXPORT_NAME("zelQrEncoder_SymbolSize", 0),   EXPORT_NAME("zelQrEncoder_Version", 0),
    EXPORT_NAME("zelQrEncoder_EncodeBytes", 28), EXPORT_NAME("zelQrEncoder_CopyPixels", 8),
};

#ifdef _WIN32
typedef HMODULE Library;

static Library OpenLibrary(const char* path) { return LoadLibraryA(path); }

static void CloseLibrary(Library library) { FreeLibrary(library); }

static AnyFn FindByName(Library library, const char* name) {
    return (AnyFn)(void (*)(void))GetProcAddress(library, name);
}

/* Ordinals follow the order of exportNames: index 0 is ordinal 1. */
static int OrdinalMatchesName(Library library, int index, AnyFn byName) {
    /* MAKEINTRESOURCEA passes the number in place of a name pointer; equal addresses show that the
       name and the ordinal lead to the same function. */
    AnyFn byOrdinal = (AnyFn)(void (*)(void))GetProcAddress(library, MAKEINTRESOURCEA(index + 1));
    return byOrdinal == byName;
}

/* Carries the body to ThreadEntry. RunInThread sets it before the thread starts and waits for the
   end, so it serves one thread at a time. */
static void (*threadBody)(void);

static DWORD WINAPI ThreadEntry(LPVOID unused) {
    (void)unused;
    threadBody();
    return 0;
}

/* A thread start and end reach the library's entry callback with their own reasons. */
static int RunInThread(void (*body)(void)) {
    threadBody = body;
    HANDLE thread = CreateThread(NULL, 0, ThreadEntry, NULL, 0, NULL);
    if (thread == NULL) return 0;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return 1;
}

static const char* LastLoadError(void) { return "LoadLibrary or GetProcAddress failed"; }

/* In text mode Windows would write each line feed as a carriage return and line feed, and the
   output would differ from the native run. */
static void PrepareOutput(void) { _setmode(_fileno(stdout), _O_BINARY); }
#else
typedef void* Library;

/* RTLD_NOW binds the library's undefined functions at once, so a missing one fails here and not in
   a later call. */
static Library OpenLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

static void CloseLibrary(Library library) { dlclose(library); }

static AnyFn FindByName(Library library, const char* name) {
    void* symbol = dlsym(library, name);
    AnyFn function;
    /* ISO C defines no conversion between object and function pointers, so the bytes are copied. A
       failed lookup arrives as NULL, which Resolve tests for. */
    memcpy(&function, &symbol, sizeof function);
    return function;
}

static int OrdinalMatchesName(Library library, int index, AnyFn byName) {
    (void)library, (void)index, (void)byName;
    /* There are no ordinals to look up here, so the check in Resolve passes. */
    return 1;
}

static void* ThreadEntry(void* body) {
    void (*run)(void);
    memcpy(&run, &body, sizeof run);
    run();
    return NULL;
}

static int RunInThread(void (*body)(void)) {
    void* argument;
    /* pthread_create hands over a single void pointer, so the function pointer travels in its
       bytes and ThreadEntry copies it back out. */
    memcpy(&argument, &body, sizeof argument);
    pthread_t thread;
    if (pthread_create(&thread, NULL, ThreadEntry, argument) != 0) return 0;
    return pthread_join(thread, NULL) == 0;
}

static const char* LastLoadError(void) {
    /* dlerror gives NULL when no error has occurred since the last call to it, hence the fallback
       text. */
    const char* message = dlerror();
    return message != NULL ? message : "dlopen or dlsym failed";
}

static void PrepareOutput(void) {}
#endif

/* The pointers are good only while the library they came from is loaded; after a reload Resolve
   has to fill them again. */
static struct {
    EncodeFn encode;
    QueryFn errorCorrectionLevel;
    QueryFn masking;
    PixelFn pixel;
    QueryFn symbolSize;
    QueryFn version;
    EncodeBytesFn encodeBytes;
    CopyPixelsFn copyPixels;
} qr;

/* Looks up every name before it assigns any pointer, so a failure leaves qr as it was. It prints
   its own message. */
static int Resolve(Library library) {
    AnyFn found[FUNCTION_COUNT];
    for (int i = 0; i < FUNCTION_COUNT; ++i) {
        found[i] = FindByName(library, exportNames[i]);
        if (found[i] == NULL) {
            fprintf(stderr, "host: %s not found: %s\n", exportNames[i], LastLoadError());
            return 0;
        }
        if (!OrdinalMatchesName(library, i, found[i])) {
            fprintf(stderr, "host: ordinal %d is not %s\n", i + 1, exportNames[i]);
            return 0;
        }
    }
    qr.encode = (EncodeFn)found[0];
    qr.errorCorrectionLevel = (QueryFn)found[1];
    qr.masking = (QueryFn)found[2];
    qr.pixel = (PixelFn)found[3];
    qr.symbolSize = (QueryFn)found[4];
    qr.version = (QueryFn)found[5];
    qr.encodeBytes = (EncodeBytesFn)found[6];
    qr.copyPixels = (CopyPixelsFn)found[7];
    return 1;
}

static void PrintText(const char* text) {
    if (text == NULL) {
        fputs("NULL", stdout);
        return;
    }
    const size_t length = strlen(text);
    /* Long texts, such as the 7089 digits, are shown by their length alone. */
    if (length > 48) {
        printf("%u bytes", (unsigned)length);
        return;
    }
    putchar('"');
    /* Reading as unsigned char keeps bytes from 0x80 up positive, so 0x93 prints as \x93. Quotes
       and backslashes are written in hex too, which keeps the closing quote unmistakable. */
    for (const unsigned char* p = (const unsigned char*)text; *p != 0; ++p) {
        if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') putchar(*p);
        else printf("\\x%02X", *p);
    }
    putchar('"');
}

/* Every query, the number of dark cells in the whole 177 x 177 matrix, reads outside the
 * symbol, then the symbol row by row. */
static void PrintState(void) {
    const int32_t size = qr.symbolSize();
    long dark = 0;
    /* Counts past the symbol's edge as well, so dark cells left from a larger symbol before it
       would raise the number. */
    for (int32_t x = 0; x < MATRIX_CELLS; ++x)
        for (int32_t y = 0; y < MATRIX_CELLS; ++y) dark += qr.pixel(x, y) != 0;
    /* The outside reads are the column just right of the symbol, the row just below it, a negative
       column, the row after the matrix and the two extremes of int32_t. */
    printf("  size %d, level %d, version %d, mask %d, dark %ld, outside %d %d %d %d %d\n", (int)size,
           (int)qr.errorCorrectionLevel(), (int)qr.version(), (int)qr.masking(), dark, (int)qr.pixel(size, 0),
           (int)qr.pixel(0, size), (int)qr.pixel(-1, 0), (int)qr.pixel(0, MATRIX_CELLS),
           (int)qr.pixel(INT32_MIN, INT32_MAX));
    for (int32_t y = 0; y < size; ++y) {
        fputs("  ", stdout);
        for (int32_t x = 0; x < size; ++x) {
            const int32_t cell = qr.pixel(x, y);
            /* A '?' reveals a cell value other than 0 or 1. */
            putchar(cell == 1 ? '#' : cell == 0 ? '.' : '?');
        }
        putchar('\n');
    }
}

typedef struct {
    int32_t level, version, allowGrowth, mask;
    const char* text;
} Case;

/* 7089 digits are the most that version 40 holds at level L; the next array has one more, so that
   it cannot fit. The extra byte in each is the terminating NUL. */
static char digitsFillingVersion40[7089 + 1];
static char digitsBeyondVersion40[7090 + 1];
static char everyByte[255 + 1];

/* Shift JIS: 日本語 (93FA 967B 8CEA), コード (8352 815B 8368), 漢字 (8ABF 8E9A), 東京 (938C 8B9E). */
static const Case cases[] = {
    {2, 0, 1, 5, ""},
    {3, 0, 1, -1, NULL},
    {1, 0, 1, -1, "01234567"},
    {0, 0, 1, -1, "HELLO WORLD"},
    {1, 0, 1, -1, "HELLO WORLD"},
    {2, 0, 1, -1, "HELLO WORLD"},
    {3, 0, 1, -1, "HELLO WORLD"},
    {2, 0, 1, 0, "Mask patterns 0123456789"},
    {2, 0, 1, 1, "Mask patterns 0123456789"},
    {2, 0, 1, 2, "Mask patterns 0123456789"},
    {2, 0, 1, 3, "Mask patterns 0123456789"},
    {2, 0, 1, 4, "Mask patterns 0123456789"},
    {2, 0, 1, 5, "Mask patterns 0123456789"},
    {2, 0, 1, 6, "Mask patterns 0123456789"},
    {2, 0, 1, 7, "Mask patterns 0123456789"},
    {1, 5, 0, -1, "01234567"},
    {0, 7, 0, 4, "https://example.com/qr?id=0123456789&lang=ja"},
    {2, 12, 0, -1, "ABC"},
    {3, 3, 1, -1, "The quick brown fox jumps over the lazy dog 0123456789"},
    {0, 2, 0, 6, "The quick brown fox jumps over the lazy dog 0123456789"},
    {1, 0, 1, -1, "\x93\xFA\x96\x7B\x8C\xEA"},
    {3, 0, 1, 2, "QR\x83\x52\x81\x5B\x83\x68 \x8A\xBF\x8E\x9A 2024 \x93\x8C\x8B\x9E"},
    {0, 0, 1, -1, everyByte},
    {0, 0, 1, -1, digitsFillingVersion40},
    {3, 1, 0, -1, "A"},
    {0, 0, 1, -1, digitsBeyondVersion40},
    {4, 0, 1, -1, "LEVEL OUT OF RANGE"},
    {1, 41, 1, -1, "VERSION OUT OF RANGE"},
    {1, 0, 1, 8, "MASK OUT OF RANGE"},
    {1, -1, 1, -2, "BOTH OUT OF RANGE"},
};

static void FillTexts(void) {
    /* The bound i + 1 leaves the last byte alone; static storage made it zero, so it ends the
       string. everyByte runs from 1 to 255, since a 0 would end the text early. */
    for (size_t i = 0; i + 1 < sizeof digitsFillingVersion40; ++i) digitsFillingVersion40[i] = (char)('0' + i % 10);
    for (size_t i = 0; i + 1 < sizeof digitsBeyondVersion40; ++i) digitsBeyondVersion40[i] = (char)('0' + i % 7);
    for (size_t i = 0; i + 1 < sizeof everyByte; ++i) everyByte[i] = (char)(i + 1);
}

/* Prints the state whatever the result, so the output also records what the queries return after a
   refused call. */
static void RunCase(const char* label, const Case* c) {
    const int32_t result = qr.encode(c->level, c->version, c->allowGrowth, c->mask, c->text);
    printf("%s: encode(level %d, version %d, growth %d, mask %d, ", label, (int)c->level, (int)c->version,
           (int)c->allowGrowth, (int)c->mask);
    PrintText(c->text);
    printf(") = %d\n", (int)result);
    PrintState();
}

/* The extension's encode: bytes with a length, NUL bytes among them, and options. */
typedef struct {
    int32_t level, version, allowGrowth, mask;
    const char* bytes;
    /* The length is given because strlen would stop at the first NUL, and one case passes -1 on
       purpose. */
    int32_t length, options;
} BytesCase;

/* UTF-8: こんにちは, Grüße €; bytes with NUL among them; then calls that must fail. */
static const BytesCase bytesCases[] = {
    {1, 0, 1, -1, "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", 15, 1},
    {1, 0, 1, -1, "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC", 11, 2},
    {0, 0, 1, 3, "\0\x01\x02NUL\0BYTES\0", 14, 1},
    {2, 0, 1, -1, "\x93\xFA\x96\x7B\x8C\xEA", 6, 0},
    {1, 0, 1, -1, "OPTION 4", 8, 4},
    {1, 0, 1, -1, "NEGATIVE", -1, 1},
    {1, 0, 1, -1, "", 0, 1},
    {1, 0, 1, -1, NULL, 4, 1},
};

/* The whole symbol through the copy, checked against the pixel query; a buffer one byte short
 * gets nothing. */
static void PrintCopy(void) {
    /* Large enough for the biggest symbol, 177 * 177 = 31329 bytes. Being static, it keeps earlier
       cells when a copy writes nothing. */
    static uint8_t rows[MATRIX_CELLS * MATRIX_CELLS];
    const int32_t size = qr.symbolSize();
    const int32_t copied = qr.copyPixels(rows, (int32_t)sizeof rows);
    long differing = 0;
    /* Copied cells lie row by row with size as the stride, not 177: in a symbol of 21, (2, 1) is
       byte 23. */
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) differing += rows[y * size + x] != qr.pixel(x, y);
    /* With no symbol there is no shorter buffer to try, so -1 is printed; for a size of 21 the
       call offers 440 bytes where 441 are needed. */
    printf("  copy %d, differing from pixel %ld, short buffer %d, null %d\n", (int)copied, differing,
           size > 0 ? (int)qr.copyPixels(rows, size * size - 1) : -1, (int)qr.copyPixels(NULL, (int32_t)sizeof rows));
}

static void RunBytesCase(const char* label, const BytesCase* c) {
    const int32_t result =
        qr.encodeBytes(c->level, c->version, c->allowGrowth, c->mask, c->bytes, c->length, c->options);
    printf("%s: encodeBytes(level %d, version %d, growth %d, mask %d, %s%d bytes, options %d) = %d\n", label,
           (int)c->level, (int)c->version, (int)c->allowGrowth, (int)c->mask, c->bytes == NULL ? "NULL, " : "",
           (int)c->length, (int)c->options, (int)result);
    PrintState();
    PrintCopy();
}

/* Uses the same qr pointers as the main thread, which waits in RunInThread meanwhile, so their
   output cannot mix. */
static void EncodeInThread(void) {
    static const Case threadCase = {1, 0, 1, -1, "ENCODED IN ANOTHER THREAD"};
    RunCase("thread", &threadCase);
}

int main(int argc, char** argv) {
    /* Has to come before the first output, or the lines already written would have the other line
       ends. */
    PrepareOutput();
    const char* path = argc > 1 ? argv[1] : QRENCODERDLL_PATH;
    Library library = OpenLibrary(path);
    /* Resolve reports its own failures, so the message below is printed only when the load itself
       failed. */
    if (library == NULL || !Resolve(library)) {
        if (library == NULL) fprintf(stderr, "host: cannot load %s: %s\n", path, LastLoadError());
        return 2;
    }
    /* Must run before the cases, whose pointers lead to these arrays; until then they are empty
       strings. */
    FillTexts();

    puts("loaded:");
    /* Records what the queries return before any encode call. */
    PrintState();
    char label[32];
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        snprintf(label, sizeof label, "case %u", (unsigned)i);
        RunCase(label, &cases[i]);
    }
    for (size_t i = 0; i < sizeof bytesCases / sizeof bytesCases[0]; ++i) {
        snprintf(label, sizeof label, "bytes case %u", (unsigned)i);
        RunBytesCase(label, &bytesCases[i]);
    }
    if (!RunInThread(EncodeInThread)) {
        fputs("host: cannot start a thread\n", stderr);
        return 3;
    }

    /* Unloaded and loaded again, the library starts from zero. */
    CloseLibrary(library);
    /* The pointers in qr are stale from the unload until Resolve succeeds on the new handle. */
    library = OpenLibrary(path);
    if (library == NULL || !Resolve(library)) {
        fprintf(stderr, "host: cannot load %s again\n", path);
        return 2;
    }
    puts("reloaded:");
    /* Nothing has been encoded since the reload, so this state can be compared with the one
       printed under "loaded:". */
    PrintState();
    CloseLibrary(library);
    return 0;
}
