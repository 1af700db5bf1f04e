#!/usr/bin/env python3
"""Checks the VBA module against what it relies on, since no VBA runs here.

For each way Office compiles it (64-bit VBA7, 32-bit VBA7, VBA6 and VB6) the module must
declare each function of the C header once, under its own name, with PtrSafe exactly in VBA7,
with parameters of the header's kinds and widths (a pointer to bytes passed as the first element
of a Byte array, ByRef), and with an entry point that the DLL of that
bitness exports: the plain name in 64 bits, the decorated _name@N in 32 bits, N being the bytes
its parameters take on the stack. The module must be one the VBA editor imports (ASCII, CR LF
line ends, its name attribute first) and parse as far as a small checker tells: balanced #If
blocks, complete Declare lines, balanced blocks, and calls with the declared argument count.
DrawQrCode must draw with screen updating off, restore it on every way out (an error, which it
passes on, included), and colour each run of dark cells in a row at once. Then copies of the module with one fault each must be rejected, so the checks can fail.

Usage: check_vba_module.py MODULE HEADER DLL32 DLL64
"""
import re
import sys

import pefile

CONFIGURATIONS = [
    ("64-bit Office", {"VBA7": True, "Win64": True, "Win32": True, "Mac": False}, 8),
    ("32-bit Office 2010 and later", {"VBA7": True, "Win64": False, "Win32": True, "Mac": False}, 4),
    ("Office 2007 and earlier, VB6", {"VBA7": False, "Win64": False, "Win32": True, "Mac": False}, 4),
]

# (kind, width) of the header's types and of VBA's types passed ByVal; None is a pointer.
C_TYPES = {"int32_t": ("integer", 4), "const char*": ("text", None), "uint8_t*": ("bytes", None)}
VBA_TYPES = {"byte": ("integer", 1), "integer": ("integer", 2), "long": ("integer", 4),
             "longlong": ("integer", 8), "longptr": ("integer", None), "string": ("text", None),
             "single": ("float", 4), "double": ("float", 8)}

PROTOTYPE = re.compile(r"ZELQR_API\s+(\w+)\s+ZELQR_CALL\s+(\w+)\s*\(([^)]*)\)\s*;")
DECLARE_START = re.compile(r"^(?:(?:Public|Private)\s+)?Declare\b", re.I)
DECLARE = re.compile(r'^(?:(?:Public|Private)\s+)?Declare\s+(PtrSafe\s+)?(Function|Sub)\s+(\w+)\s+'
                     r'Lib\s+"([^"]*)"(?:\s+Alias\s+"([^"]*)")?\s*\(([^()]*)\)(?:\s+As\s+(\w+))?$', re.I)
PARAMETER = re.compile(r"^(?:(ByVal|ByRef)\s+)?(\w+)\s+As\s+(\w+)$", re.I)
DECORATED = re.compile(r"^_(\w+)@(\d+)$")
CONDITION_TOKEN = re.compile(r"\s*(\(|\)|\w+)")

# Block openers and closers; a block If has nothing after its Then.
PROCEDURE = re.compile(r"^(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(Sub|Function|Property)\s+\w+", re.I)
OPENERS = [(PROCEDURE, None),
           (re.compile(r"^If\b.*\bThen$", re.I), "If"), (re.compile(r"^For\b", re.I), "For"),
           (re.compile(r"^With\b", re.I), "With"), (re.compile(r"^Do\b", re.I), "Do"),
           (re.compile(r"^Select\s+Case\b", re.I), "Select"), (re.compile(r"^While\b", re.I), "While")]
CLOSERS = [(re.compile(r"^End\s+(Sub|Function|Property)$", re.I), None), (re.compile(r"^End\s+If$", re.I), "If"),
           (re.compile(r"^Next\b", re.I), "For"), (re.compile(r"^End\s+With$", re.I), "With"),
           (re.compile(r"^Loop\b", re.I), "Do"), (re.compile(r"^End\s+Select$", re.I), "Select"),
           (re.compile(r"^Wend$", re.I), "While")]
CLOSING_WORDS = {"If": "End If", "For": "Next", "With": "End With", "Do": "Loop", "Select": "End Select",
                 "While": "Wend", "Sub": "End Sub", "Function": "End Function", "Property": "End Property"}


def read_header(path):
    """The header's functions: name -> (result type, [(type, name)])."""
    functions = {}
    with open(path, encoding="ascii") as header:
        for result, name, parameters in PROTOTYPE.findall(header.read()):
            declared = []
            for parameter in parameters.split(","):
                parameter = " ".join(parameter.replace("*", "* ").split())
                if parameter != "void":
                    ctype, _, pname = parameter.rpartition(" ")
                    declared.append((ctype.replace("* ", "*").replace(" *", "*"), pname))
            functions[name] = (result, declared)
    return functions


def read_exports(path, machine):
    dll = pefile.PE(path, fast_load=True)
    if dll.FILE_HEADER.Machine != machine:
        sys.exit(f"{path}: machine {dll.FILE_HEADER.Machine:#x}, expected {machine:#x}")
    dll.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]])
    table = dll.DIRECTORY_ENTRY_EXPORT
    return table.name.decode(), {symbol.name.decode() for symbol in table.symbols if symbol.name}


def strip_comment(line):
    """The line without its ' comment, and whether a string literal was left open."""
    inside = False
    for index, character in enumerate(line):
        if character == '"':
            inside = not inside
        elif character == "'" and not inside:
            return line[:index].rstrip(), False
    return line.rstrip(), inside


def logical_lines(data, problems):
    """(first physical line number, statement) for each statement, continuations joined."""
    if not data.isascii():
        problems.append("the module holds characters beyond ASCII, which the editor reads in its own code page")
    text = data.decode("ascii", "replace")
    if not text.endswith("\r\n") or re.search(r"\r(?!\n)|(?<!\r)\n", text):
        problems.append("the module's lines do not all end with CR LF, which the editor's import needs")
    physical = re.split(r"\r\n|\r|\n", text)
    if physical and physical[-1] == "":
        physical.pop()
    if not physical or not re.fullmatch(r'Attribute VB_Name = "[A-Za-z]\w*"', physical[0]):
        problems.append('the module does not start with Attribute VB_Name = "Name"')
    statements, pending, start, continued = [], "", 0, 0
    for number, line in enumerate(physical[1:], 2):
        if len(line) > 1023:
            problems.append(f"line {number} is longer than 1023 characters")
        code, open_string = strip_comment(line)
        if open_string:
            problems.append(f"line {number}: a string is not closed")
        if not pending:
            start = number
        if code.endswith(" _"):
            pending += code[:-1]
            continued += 1
            continue
        if continued > 24:
            problems.append(f"line {start}: more than 24 line continuations")
        statements.append((start, " ".join((pending + code).split())))
        pending, continued = "", 0
    if pending:
        problems.append(f"line {start}: the last statement ends with a line continuation")
    return [(number, statement) for number, statement in statements if statement]


def evaluate(condition, constants, number, problems):
    tokens = CONDITION_TOKEN.findall(condition)
    if "".join(tokens) != condition.replace(" ", ""):
        problems.append(f"line {number}: cannot read the condition '{condition}'")
        return False
    # VBA reads keywords and constant names in any case.
    words = {"not": "not", "and": "and", "or": "or", "(": "(", ")": ")"}
    words.update({name.lower(): str(value) for name, value in constants.items()})
    python = []
    for token in tokens:
        if token.lower() in words:
            python.append(words[token.lower()])
        else:
            problems.append(f"line {number}: unknown compiler constant '{token}' in #If")
            return False
    try:
        return bool(eval(" ".join(python), {"__builtins__": {}}))
    except SyntaxError:
        problems.append(f"line {number}: cannot read the condition '{condition}'")
        return False


def active_statements(statements, constants, problems):
    """The statements that the constants select, after checking that every #If is balanced."""
    active, frames = [], []  # frame: [a branch taken, this branch active, #Else seen]
    for number, statement in statements:
        if not statement.startswith("#"):
            if all(frame[1] for frame in frames):
                active.append((number, statement))
            continue
        directive = re.match(r"^#\s*(If|ElseIf|Else|End\s*If)\b\s*(.*?)\s*(Then)?$", statement, re.I)
        if not directive:
            problems.append(f"line {number}: unknown directive '{statement}'")
            continue
        keyword, condition, then = directive.groups()
        keyword = re.sub(r"\s+", "", keyword.lower())
        if (keyword in ("if", "elseif")) != bool(then):
            problems.append(f"line {number}: '{statement}' " + ("lacks" if not then else "must not have") + " Then")
        if keyword == "if":
            taken = evaluate(condition, constants, number, problems)
            frames.append([taken, taken, False])
        elif not frames:
            problems.append(f"line {number}: #{directive.group(1)} without #If")
        elif keyword == "endif":
            frames.pop()
        elif frames[-1][2]:
            problems.append(f"line {number}: #{directive.group(1)} after #Else in one #If")
        elif keyword == "elseif":
            taken = not frames[-1][0] and evaluate(condition, constants, number, problems)
            frames[-1][:2] = [frames[-1][0] or taken, taken]
        else:
            frames[-1][:] = [True, not frames[-1][0], True]
    if frames:
        problems.append(f"{len(frames)} #If without #End If")
    return active


def check_blocks(statements, problems):
    stack = []
    for number, statement in statements:
        for pattern, block in OPENERS:
            match = pattern.match(statement)
            if match:
                block = block or match.group(1).capitalize()
                if block in ("Sub", "Function", "Property") and stack:
                    problems.append(f"line {number}: {block} inside {stack[-1][0]} of line {stack[-1][1]}")
                stack.append((block, number))
                break
        for pattern, block in CLOSERS:
            match = pattern.match(statement)
            if match:
                block = block or match.group(1).capitalize()
                if not stack or stack[-1][0] != block:
                    inside = f"{stack[-1][0]} of line {stack[-1][1]}" if stack else "nothing"
                    problems.append(f"line {number}: {CLOSING_WORDS[block]} closes {inside}")
                else:
                    stack.pop()
    for block, number in stack:
        problems.append(f"line {number}: {block} without {CLOSING_WORDS[block]}")


def parameter_widths(parameters, pointer):
    return [(kind, width or pointer) for kind, width in parameters]


def check_declare(configuration, number, statement, header, dll, problems):
    """Checks one Declare; returns (name, parameter count) when it reads as one."""
    label, constants, pointer = configuration
    library, exports, bits = dll
    where = f"{label}, line {number}"
    match = DECLARE.match(statement)
    if not match:
        problems.append(f"{where}: incomplete Declare: {statement}")
        return None
    ptrsafe, kind, name, lib, alias, parameter_text, result = match.groups()
    if bool(ptrsafe) != constants["VBA7"]:
        problems.append(f"{where}: {name} " + ("lacks PtrSafe, which VBA7 needs" if constants["VBA7"]
                                               else "has PtrSafe, which VBA6 and VB6 do not know"))
    if lib.lower() != library.lower():
        problems.append(f'{where}: {name} is in Lib "{lib}", not "{library}"')
    entry = alias or name
    if entry not in exports:
        problems.append(f"{where}: the {bits}-bit DLL exports no {entry}")
    decorated = DECORATED.match(entry)
    function = decorated.group(1) if decorated and bits == 32 else entry
    if function not in header:
        problems.append(f"{where}: {entry} is not a function of the header")
        return name, None
    if function != name:
        problems.append(f"{where}: {name} is declared for {function}; declare it under that name")
    parameters = []
    for index, text in enumerate(filter(None, (p.strip() for p in parameter_text.split(","))), 1):
        parameter = PARAMETER.match(text)
        if not parameter or parameter.group(3).lower() not in VBA_TYPES:
            problems.append(f"{where}: {name} parameter {index} '{text}' is not one the check reads")
            return name, None
        passing, pname, vtype = parameter.groups()
        if (passing or "ByRef").lower() == "byref":
            # The first element of a Byte array ByRef is a pointer to its bytes; any other ByRef is
            # a pointer the header does not take.
            if vtype.lower() != "byte":
                problems.append(f"{where}: {name} passes {pname} ByRef, a pointer the header does not take")
            parameters.append((pname, ("bytes", None)))
            continue
        parameters.append((pname, VBA_TYPES[vtype.lower()]))
    c_result, c_parameters = header[function]
    if kind.lower() != "function" or (result or "").lower() != "long" or c_result != "int32_t":
        problems.append(f"{where}: {name} must be a Function returning Long, the header's {c_result}")
    if len(parameters) != len(c_parameters):
        problems.append(f"{where}: {name} takes {len(parameters)} parameters, the header's {len(c_parameters)}")
    vba = parameter_widths([p[1] for p in parameters], pointer)
    c = parameter_widths([C_TYPES[ctype] for ctype, _ in c_parameters], pointer)
    for (pname, _), (vkind, vwidth), (ctype, cname), (ckind, cwidth) in zip(parameters, vba, c_parameters, c):
        # Bytes ByRef reach a const char* as well as a String ByVal does.
        if vkind == "bytes" and ckind == "text":
            ckind = "bytes"
        if pname.lower() != cname.lower() or (vkind, vwidth) != (ckind, cwidth):
            problems.append(f"{where}: {name} parameter {pname}, {vkind} of {vwidth} bytes, stands for the "
                            f"header's {ctype} {cname}, {ckind} of {cwidth} bytes")
    if bits == 32:
        stack = sum(max(4, width) for _, width in vba)
        if not decorated or decorated.group(2) != str(stack):
            problems.append(f"{where}: {name}'s parameters take {stack} bytes, so its 32-bit export is "
                            f"_{function}@{stack}, not {entry}")
    elif decorated:
        problems.append(f"{where}: {name} names the decorated {entry} in 64 bits")
    return name, len(parameters)


def check_calls(number, statement, declared, label, problems):
    for match in re.finditer(r"\bzelQrEncoder_\w+", statement):
        name = match.group(0)
        if name not in declared:
            problems.append(f"{label}, line {number}: calls {name}, which is not declared")
            continue
        rest, arguments = statement[match.end():].lstrip(), 0
        if rest.startswith("("):
            depth, current = 0, ""
            for character in rest:
                depth += {"(": 1, ")": -1}.get(character, 0)
                current += character
                if depth == 0:
                    break
            inner = current[1:-1].strip()
            arguments = 0 if not inner else 1 + sum(1 for d in re.sub(r"\([^()]*\)", "", inner) if d == ",")
        if declared[name] is not None and arguments != declared[name]:
            problems.append(f"{label}, line {number}: calls {name} with {arguments} arguments, "
                            f"declared with {declared[name]}")


def check_drawing(statements, problems):
    """DrawQrCode turns screen updating off while it draws and restores what it was on every way
    out, an error included, which it then passes on; it colours a run of a row's dark cells at once."""
    start = next((i for i, (_, s) in enumerate(statements) if re.match(r"Public Function DrawQrCode\b", s)), None)
    if start is None:
        problems.append("DrawQrCode is not defined")
        return
    end = next((i for i in range(start, len(statements)) if statements[i][1] == "End Function"), len(statements))
    body = [s for _, s in statements[start + 1:end]]
    line = statements[start][0]

    def find(pattern, after=0):
        return next((i for i in range(after, len(body)) if re.search(pattern, body[i])), None)

    saved = find(r"^(\w+) = [\w.]*\bScreenUpdating$")
    handler = find(r"^On Error GoTo \w+$")
    off = find(r"\.ScreenUpdating = False$")
    if off is None or saved is None or saved > off:
        problems.append(f"line {line}: DrawQrCode updates the screen while it draws, or does not keep the setting")
        return
    if handler is None or handler > off:
        problems.append(f"line {line}: DrawQrCode has no On Error GoTo before it turns the screen off")
        return
    label = find(rf"^{body[handler].split()[-1]}:$", off)
    variable = body[saved].split()[0]
    restore = None if label is None else find(rf"\.ScreenUpdating = {variable}$", label)
    if restore is None:
        problems.append(f"line {line}: DrawQrCode does not restore the screen updating at its error label")
        return
    early_exit = find(r"\bExit Function\b", off)
    if early_exit is not None and early_exit < label:
        problems.append(f"line {line}: DrawQrCode leaves before it restores the screen updating")
    if find(r"\bErr\.Raise\b", restore) is None:
        problems.append(f"line {line}: DrawQrCode does not pass the error on after restoring the screen")
    for statement in body:
        if re.search(r"\.Interior\.Color = vbBlack$", statement) and not re.search(r"\.Resize\(1, ", statement):
            problems.append(f"line {line}: DrawQrCode colours one cell at a time, not a run of a row")


def check_module(data, header, dlls):
    problems = []
    statements = logical_lines(data, problems)
    check_drawing(statements, problems)
    for configuration in CONFIGURATIONS:
        label, constants, pointer = configuration
        dll = dlls[64 if constants["Win64"] else 32]
        active = active_statements(statements, constants, problems)
        check_blocks(active, problems)
        first_procedure = next((n for n, s in active if PROCEDURE.match(s)), None)
        explicit = [n for n, s in active if s.lower() == "option explicit"]
        if not explicit or (first_procedure and explicit[0] > first_procedure):
            problems.append(f"{label}: no Option Explicit before the procedures")
        declared = {}
        for number, statement in active:
            if DECLARE_START.match(statement):
                if first_procedure and number > first_procedure:
                    problems.append(f"{label}, line {number}: a Declare after the first procedure")
                found = check_declare(configuration, number, statement, header, dll, problems)
                if found and found[0] in declared:
                    problems.append(f"{label}, line {number}: {found[0]} is declared twice")
                if found:
                    declared[found[0]] = found[1]
            else:
                check_calls(number, statement, declared, label, problems)
        for name in sorted(set(header) - set(declared)):
            problems.append(f"{label}: {name} is not declared")
    return list(dict.fromkeys(problems))


# Copies of the module with one fault each, every one of which the check must reject:
# (fault, text replaced, its replacement, words of the problem expected).
FAULTS = [
    ("lines ending in LF alone", "\r\n", "\n", "CR LF"),
    ("a character beyond ASCII", "' QrEncoderDll for VBA", "' QrEncoderDll f\u00fcr VBA", "beyond ASCII"),
    ("an inner #End If left out", "    #End If\r\n", "", "after #Else"),
    ("an unknown constant", "#If Win64 Then", "#If Win46 Then", "unknown compiler constant 'Win46'"),
    ("PtrSafe left out under VBA7", "Public Declare PtrSafe Function zelQrEncoder_Version",
     "Public Declare Function zelQrEncoder_Version", "lacks PtrSafe"),
    ("a wrong decorated size", '"_zelQrEncoder_Pixel@8"', '"_zelQrEncoder_Pixel@12"',
     "exports no _zelQrEncoder_Pixel@12"),
    ("a 32-bit alias in the 64-bit branch", 'zelQrEncoder_Masking Lib "QrEncoderDll.dll" () As Long',
     'zelQrEncoder_Masking Lib "QrEncoderDll.dll" Alias "_zelQrEncoder_Masking@0" () As Long',
     "64-bit DLL exports no _zelQrEncoder_Masking@0"),
    ("a parameter left out", "(ByVal X As Long, ByVal Y As Long)", "(ByVal X As Long)", "takes 1 parameters"),
    ("the text passed ByRef", "ByVal Text As String) As Long", "Text As String) As Long", "ByRef"),
    ("a 64-bit integer for int32_t", "ByVal Mask As Long", "ByVal Mask As LongLong", "integer of 8 bytes"),
    ("a Declare cut short", "(ByVal X As Long, ByVal Y As Long) As Long", "(ByVal X As Long, ByVal Y As Long",
     "incomplete Declare"),
    ("a function left out of one branch",
     '    Public Declare Function zelQrEncoder_Version Lib "QrEncoderDll.dll" _\r\n'
     '        Alias "_zelQrEncoder_Version@0" () As Long\r\n', "",
     "Office 2007 and earlier, VB6: zelQrEncoder_Version is not declared"),
    ("End Function left out", "End Function\r\n", "", "Function without End Function"),
    ("a call with an argument too few", "zelQrEncoder_CopyPixels(Modules(0), Side * Side)",
     "zelQrEncoder_CopyPixels(Modules(0))", "with 1 arguments"),
    ("the pixel buffer passed ByVal", "ByRef Buffer As Byte", "ByVal Buffer As Byte",
     "stands for the header's uint8_t* buffer"),
    ("the bytes passed as a Long ByRef", "ByRef Bytes As Byte", "ByRef Bytes As Long", "passes Bytes ByRef"),
    ("the extension's decorated size of the six", '"_zelQrEncoder_EncodeBytes@28"', '"_zelQrEncoder_EncodeBytes@20"',
     "exports no _zelQrEncoder_EncodeBytes@20"),
    ("a Next left out", "    Next Y\r\n", "", "For without Next"),
    ("the screen updating while drawing", "    TopLeft.Application.ScreenUpdating = False\r\n", "",
     "updates the screen while it draws"),
    ("the screen left off", "    TopLeft.Application.ScreenUpdating = Updating\r\n", "", "does not restore"),
    ("the screen restored to on rather than as it was", "ScreenUpdating = Updating\r\n", "ScreenUpdating = True\r\n",
     "does not restore"),
    ("no error handler", "    On Error GoTo Finish\r\n", "", "no On Error GoTo"),
    ("an exit that skips the restore", "            X = X + 1 ' past",
     "            If Y < 0 Then Exit Function\r\n            X = X + 1 ' past", "leaves before"),
    ("the error swallowed", "    If Number <> 0 Then Err.Raise Number, Source, Description\r\n", "",
     "does not pass the error on"),
    ("a cell coloured at a time", ".Resize(1, X - RunStart) _", " _", "one cell at a time"),
]


def main(arguments):
    if len(arguments) != 5:
        sys.exit(__doc__.strip())
    module, header_path, dll32, dll64 = arguments[1:]
    header = read_header(header_path)
    if len(header) != 8:
        sys.exit(f"{header_path}: found {len(header)} functions, expected the six and the extension's two")
    dlls = {32: read_exports(dll32, 0x14C) + (32,), 64: read_exports(dll64, 0x8664) + (64,)}
    with open(module, "rb") as source:
        data = source.read()
    problems = check_module(data, header, dlls)
    for problem in problems:
        print(f"FAIL: {module}: {problem}", file=sys.stderr)
    text = data.decode("ascii", "replace")
    for fault, old, new, expected in FAULTS:
        if old not in text:
            problems.append(f"the module no longer holds the text of the fault '{fault}'")
            print(f"FAIL: the module no longer holds the text of the fault '{fault}'", file=sys.stderr)
            continue
        found = check_module(text.replace(old, new, 1).encode("utf-8"), header, dlls)
        if not any(expected in problem for problem in found):
            problems.append(fault)
            print(f"FAIL: the check misses {fault}: it reports {found}", file=sys.stderr)
    if problems:
        return 1
    print(f"{module}: {len(header)} functions declared for each of {len(CONFIGURATIONS)} configurations "
          f"({', '.join(c[0] for c in CONFIGURATIONS)}), matching {header_path} and the export tables of "
          f"{dll32} and {dll64}; {len(FAULTS)} faulty copies rejected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
