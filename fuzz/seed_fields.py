"""Where the seed generators write, and what every exports target gets from
the library's own sources rather than from a hand-written list:

- the records of each export (its prototype in the public headers), their
  members and the width of every text field;
- seeds that put every text of an export's first complete reply at each of
  those widths less one, the width and one more, in bytes and with a
  multi-byte UTF-8 character across the cut, a seed with an element (or
  member) named after every member of its records beside those the reader
  reads, one with a list of more items than any named maximum, the same
  replies to a handle with the password-encode marker and to one without
  the device-kind object, and for each format of a target one reply past
  the largest accepted;
- the dictionary of each target: every word of the string literals of its
  readers' sources (element and key names, the texts they compare with) and
  every member name of its records.

A field, record or element name added to the library reaches the fuzzer
with no change here.
"""

import json
import os
import re
import xml.etree.ElementTree as ElementTree

FUZZ = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(FUZZ)
SEPARATOR = b"\n#####\n"

# The folder the seeds go to, one folder per target (set by seeds.py).
OUT = os.path.join(ROOT, "build-fuzz", "seeds")

# ---- The public headers ---------------------------------------------------------


def _source(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def _files(folder, suffix):
    for top, _, names in sorted(os.walk(os.path.join(ROOT, folder))):
        for name in sorted(names):
            if name.endswith(suffix):
                yield os.path.join(top, name)


class Headers:
    """The records and exports that include/ declares."""

    def __init__(self):
        self.defines, self.structs, self.exports, self.typedefs = {}, {}, {}, {}
        texts = {path: _source(path) for path in _files("include", ".h")}
        for text in texts.values():
            for name, value in re.findall(r"#define\s+(RZCGI_\w+)\s+\(?(-?\d+)u?\)?", text):
                self.defines[name] = int(value)
        for text in texts.values():
            for name, dims in re.findall(r"typedef\s+char\s+(\w+)\s*((?:\[[^\]]+\])+)\s*;", text):
                self.typedefs[name] = self._dims(dims)
            for name, body in re.findall(r"\bstruct\s+(\w+)\s*\{(.*?)\n\};", text, re.S):
                self.structs[name] = self._fields(body)
        # A caller's text buffer (char*) is as large as a size its header names.
        self.buffers = {}
        for text in texts.values():
            sizes = {self.defines[n] for n in re.findall(r"#define\s+(RZCGI_\w+_SIZE)\b", text)}
            for name, params in re.findall(r"RZCGI_API\s+[\w*\s]+?\b(\w+)\s*\(([^)]*)\)", text):
                self.exports[name] = set(re.findall(r"\w+", params)) & set(self.structs)
                if re.search(r"(?<!const )\bchar\s*\*\s*\w+", params):
                    self.buffers[name] = sizes

    def _dims(self, dims):
        out = []
        for d in re.findall(r"\[([^\]]+)\]", dims):
            d = re.sub(r"\bRZCGI_\w+\b", lambda m: str(self.defines.get(m.group(0), 0)), d)
            out.append(int(eval(d, {"__builtins__": {}})) if re.fullmatch(r"[\d\s+*/()-]+", d) else 0)
        return out

    def _fields(self, body):
        fields = []
        for statement in body.split(";"):
            statement = statement.split("=")[0].strip()
            if not statement or "(" in statement or statement.startswith(("public", "private")):
                continue
            m = re.fullmatch(r"(?:const\s+)?([\w:<>, ]+?)[\s*&]+(\w+)\s*((?:\[[^\]]+\])*)", statement, re.S)
            if m:
                fields.append((m.group(1), m.group(2), self._dims(m.group(3))))
        return fields

    def fields(self, struct, seen=()):
        """(type, member, dimensions) of every field of struct and of the
        records it holds (also those inside a template: a vector of them)."""
        if struct in seen or struct not in self.structs:
            return
        for type_, member, dims in self.structs[struct]:
            yield type_, member, dims
            for inner in re.findall(r"\w+", type_):
                yield from self.fields(inner, seen + (struct,))

    def texts(self, struct):
        """(member, width) of every text field of struct."""
        out = []
        for type_, member, dims in self.fields(struct):
            if type_ == "char" and dims and dims[-1] > 1:
                out.append((member, dims[-1]))
            elif type_ in self.typedefs:
                out.append((member, self.typedefs[type_][-1]))
        return out

    def records(self, export):
        return sorted(self.exports.get(export, ()))

    def widths(self, export):
        return sorted({w for r in self.records(export) for _, w in self.texts(r)} | self.buffers.get(export, set()))

    def member_names(self, export):
        return sorted({m for r in self.records(export) for _, m, _ in self.fields(r) if len(m) > 1})


_headers = None


def headers():
    global _headers
    if _headers is None:
        _headers = Headers()
    return _headers


# ---- The readers' sources --------------------------------------------------------------


def _words(path):
    text = "\n".join(line for line in _source(path).splitlines() if not line.lstrip().startswith("#"))
    words = set()
    for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', text):
        words.update(w for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", literal) if len(w) > 1)
    return words


def reader_words(exports):
    """Every word of the string literals of the sources that define the
    exports, and of the session's shared readers (envelope, schedule,
    linkage, values)."""
    sources = list(_files("src", ".cpp"))
    shared = [p for p in sources if os.path.basename(os.path.dirname(p)) == "session"]
    own = set()
    for export in exports:
        pattern = re.compile(r"\b%s\b" % re.escape(export))
        own.update(p for p in sources if pattern.search(_source(p)))
    words = set()
    for path in sorted(own | set(shared)):
        words |= _words(path)
    return words


def dictionary(target, exports):
    """The dictionary of an exports target (its exports: their names)."""
    names = reader_words(exports) | {m for e in exports for m in headers().member_names(e)}
    lines = ["# Names the %s readers look up and the member names of their records" % target,
             "# (written by fuzz/seed_fields.py from src/ and include/)."]
    for name in sorted(names):
        lines += ['"%s"' % name, '"<%s>"' % name, '"</%s>"' % name, '"\\"%s\\":"' % name]
    return "\n".join(lines) + "\n"


# ---- Seeds ---------------------------------------------------------------------------------


def _split(data):
    head, _, rest = data.partition(b"\n")
    pieces = rest.split(SEPARATOR)
    return head.decode("latin-1"), pieces[0], pieces[1:]


def _document(piece):
    """"xml" or "json" when piece is a whole document of that format (no
    HTTP head), else None."""
    if not piece or piece.startswith(b"HTTP "):
        return None
    try:
        if piece.lstrip().startswith(b"<"):
            ElementTree.fromstring(piece)
            return "xml"
        return "json" if isinstance(json.loads(piece), dict) else None
    except (ValueError, ElementTree.ParseError, RecursionError):
        return None


def _numberish(text):
    return re.fullmatch(r"[\s\d.,:;+\-x/%]*|true|false", text) is not None


def _replace_xml(piece, value):
    """Every element text and attribute value of an XML reply given to
    value(old) (None keeps it); the envelope's "error" and "command" stay."""
    text = piece.decode("utf-8")

    def leaf(m):
        if m.group(1) in ("error", "command"):
            return m.group(0)
        new = value(m.group(3))
        return m.group(0) if new is None else "<%s%s>%s</%s>" % (m.group(1), m.group(2), _escape(new), m.group(1))

    def attribute(m):
        new = value(m.group(2))
        return m.group(0) if new is None else '%s"%s"' % (m.group(1), _escape(new))

    def tag(m):
        return re.sub(r'(\s[\w:.-]+\s*=\s*)"([^"]*)"', attribute, m.group(0))

    text = re.sub(r"<([\w:.-]+)([^<>]*)>([^<>]+)</\1>", leaf, text)
    text = re.sub(r"<[\w:.-]+\s[^<>]*>", tag, text)
    return text.encode("utf-8")


def _escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")


def _replace_json(piece, value):
    def walk(v):
        if isinstance(v, dict):
            return {k: (x if k in ("error", "command") else walk(x)) for k, x in v.items()}
        if isinstance(v, list):
            return [walk(x) for x in v]
        if isinstance(v, str):
            new = value(v)
            return v if new is None else new
        return v
    return json.dumps(walk(json.loads(piece)), separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def _add_members(piece, kind, names, value="-3"):
    """piece with a member named after each of names beside the leaves of
    every object (XML: beside the first element of each name that holds
    leaves)."""
    if kind == "json":
        def walk(v):
            if isinstance(v, dict):
                out = {k: walk(x) for k, x in v.items()}
                if any(not isinstance(x, (dict, list)) for k, x in v.items() if k != "error"):
                    for n in names:
                        out.setdefault(n, int(value))
                return out
            if isinstance(v, list):
                return [walk(x) for x in v]
            return v
        return json.dumps(walk(json.loads(piece)), separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    text = piece.decode("utf-8")
    done = set()

    def parent(m):
        if m.group(1) in done or m.group(1) in ("envelope", "header"):
            return m.group(0)
        done.add(m.group(1))
        extra = "".join("<%s>%s</%s>" % (n, value, n) for n in names if "<%s>" % n not in m.group(0))
        return m.group(0) + extra
    # The start tag of an element whose first child is a leaf.
    return re.sub(r"<([\w:.-]+)(?:\s[^<>]*)?>(?=<[\w:.-]+(?:\s[^<>]*)?>[^<>]*</)", parent, text).encode("utf-8")


# The harness's repeat (fuzz/support/fuzz_support.h): chunk count times.
REPEAT = "\x01%d*%s\x01"
# Past the largest reply the exports targets accept (kFuzzMaxReplyBytes).
TOO_LARGE = (8 << 20) + 1000
# More items than any named maximum of a list holds, but one.
MANY = 12000


def run(count, chunk="a"):
    """chunk count times, as a repeat when that is long."""
    return chunk * count if count * len(chunk) < 256 else REPEAT % (count, chunk)


def text_forms(width):
    """(name, text) of the lengths around a field of width bytes (it holds
    width - 1 and a terminator): in ASCII, and with a character of two,
    three or four bytes that ends at the last byte kept or crosses the cut."""
    n = width
    forms = [("w%d_less" % n, run(n - 1)), ("w%d" % n, run(n)), ("w%d_more" % n, run(n + 1))]
    if n >= 3:
        forms += [("w%d_utf8_fits" % n, run(n - 3) + "\u00e9"), ("w%d_utf8_2" % n, run(n - 2) + "\u00e9"),
                  ("w%d_utf8_3" % n, run(n - 3) + "\u20ac"), ("w%d_utf8_4" % n, run(n - 2) + "\U0001F600")]
    return forms


def digit_forms(width):
    return [("w%d_digits%+d" % (width, d), run(width + d, "1"), run(width + d)) for d in (-1, 0, 1)]


def _many(piece, kind):
    """piece with its first repeated element (XML: a name that occurs twice;
    JSON: the first item of the first list) given MANY times; None when it
    has none."""
    text = piece.decode("utf-8")
    if kind == "xml":
        names = re.findall(r"<([\w:.-]+)[\s>]", text)
        for name in names:
            if names.count(name) < 2 or name in ("error", "command"):
                continue
            m = re.search(r"<%s(?:\s[^<>]*)?>.*?</%s>" % (re.escape(name), re.escape(name)), text, re.S)
            if m:
                return (text[:m.start()] + REPEAT % (MANY, m.group(0)) + text[m.end():]).encode("utf-8")
        return None
    found = []

    def walk(v):
        if isinstance(v, list) and v and not found:
            found.append(json.dumps(v[0], separators=(",", ":"), ensure_ascii=False))
            return "\x00list\x00"
        if isinstance(v, dict):
            return {k: walk(x) for k, x in v.items()}
        return [walk(x) for x in v] if isinstance(v, list) else v
    out = json.dumps(walk(json.loads(piece)), separators=(",", ":"), ensure_ascii=False)
    if not found:
        return None
    many = "[" + REPEAT % (MANY, found[0] + ",") + found[0] + "]"
    return out.replace('"\\u0000list\\u0000"', many).encode("utf-8")


def field_seeds(files):
    """Seeds that reach every text field and every member name: for each
    export, from the first seed (in generation order) whose replies are
    all whole documents and whose credential byte is the user-name mode.
    files: (file name, seed bytes) in generation order."""
    out, done, too_large = [], set(), set()
    for _, data in files:
        name, args, pieces = _split(data)
        if name in done or not pieces or not args or args[0] not in (0, 0x30):
            continue
        kinds = [_document(p) for p in pieces]
        if None in kinds:
            continue
        done.add(name)
        h = headers()

        def seed(suffix, change, mode=args[:1]):
            replies = [change(p, k) for p, k in zip(pieces, kinds)]
            out.append(("fields-%s-%s.txt" % (name, suffix), name.encode() + b"\n" + mode + args[1:] +
                        b"".join(SEPARATOR + r for r in replies)))

        def replace(p, k, value):
            return _replace_xml(p, value) if k == "xml" else _replace_json(p, value)

        for width in h.widths(name):
            for suffix, text in text_forms(width):
                seed(suffix, lambda p, k, t=text: replace(p, k, lambda old: None if _numberish(old) else t))
            for suffix, digits, letters in digit_forms(width):
                seed(suffix, lambda p, k, d=digits, t=letters: replace(p, k, lambda old: d if _numberish(old) else t))
        # The other handles of the harness (support/exports_main.cpp): the
        # password-encode marker, and no device-kind object.
        seed("encode", lambda p, k: p, b"3")
        seed("no_device_kind", lambda p, k: p, b"\x80")
        members = h.member_names(name)
        if members:
            seed("members", lambda p, k: _add_members(p, k, members))
        if any(_many(p, k) for p, k in zip(pieces, kinds)):
            seed("many", lambda p, k: _many(p, k) or p)
        if kinds[0] not in too_large:
            # The transport's refusal is shared: once for each format of the target.
            too_large.add(kinds[0])
            first = pieces[0]
            seed("too_large", lambda p, k: p + (REPEAT % (TOO_LARGE, " ")).encode() if p is first else p)
    return out


def write(target, files):
    """Writes the seeds of a target into OUT/<target>/ (replacing what a
    previous run left there), and those of field_seeds for an exports
    target. files: (file name, seed bytes or text) in generation order."""
    files = [(f, d.encode("utf-8") if isinstance(d, str) else d) for f, d in files]
    if target.startswith("exports_"):
        files += field_seeds(files)
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for file, data in files:
        with open(os.path.join(folder, re.sub(r"[^A-Za-z0-9_.+-]", "_", file)), "wb") as f:
            f.write(data)
    print("%-28s %5d seeds" % (target, len(files)))


def write_dictionaries():
    """OUT/dict/<target>.dict for every fuzz/exports_<target>.cpp."""
    os.makedirs(os.path.join(OUT, "dict"), exist_ok=True)
    for path in _files("fuzz", ".cpp"):
        target = os.path.basename(path)[:-4]
        if not target.startswith("exports_") or os.path.dirname(path) != FUZZ:
            continue
        with open(path, encoding="utf-8") as f:
            exports = re.findall(r"^FUZZ_EXPORT\((\w+)\)", f.read(), re.M)
        with open(os.path.join(OUT, "dict", target + ".dict"), "w", encoding="utf-8") as f:
            f.write(dictionary(target, exports))
