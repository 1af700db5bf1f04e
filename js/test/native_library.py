"""The native library's answer to the same calls as the WebAssembly module's, for js/test.

Reads one JSON array of calls on standard input, each {"bytes": hex, "level", "version",
"growth", "mask", "options"}, makes each with zelQrEncoder_EncodeBytes of the shared library
named by the first argument, and writes one JSON array of
{"result", "size", "version", "level", "mask", "modules": "0101..."} in the same order.
"""

import ctypes
import json
import sys


def main() -> None:
    library = ctypes.CDLL(sys.argv[1])
    library.zelQrEncoder_EncodeBytes.argtypes = [ctypes.c_int32] * 4 + [ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32]
    library.zelQrEncoder_CopyPixels.argtypes = [ctypes.c_char_p, ctypes.c_int32]
    modules = ctypes.create_string_buffer(177 * 177)
    answers = []
    for call in json.load(sys.stdin):
        data = bytes.fromhex(call["bytes"])
        result = library.zelQrEncoder_EncodeBytes(
            call["level"], call["version"], call["growth"], call["mask"], data, len(data), call["options"]
        )
        size = library.zelQrEncoder_SymbolSize()
        written = library.zelQrEncoder_CopyPixels(modules, len(modules))
        answers.append(
            {
                "result": result,
                "size": size,
                "version": library.zelQrEncoder_Version(),
                "level": library.zelQrEncoder_ErrorCorrectionLevel(),
                "mask": library.zelQrEncoder_Masking(),
                "modules": "".join(str(b) for b in modules.raw[:written]),
            }
        )
    json.dump(answers, sys.stdout)


if __name__ == "__main__":
    main()
