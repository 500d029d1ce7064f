#!/usr/bin/env python3
"""Writes MAP.md: from each menu item to the window it opens, and from each report number to the form,
template and stored procedure that make it. Read from the code itself, so that a test can tell when the
two disagree:

    scripts/gen-map.py          writes MAP.md
    scripts/gen-map.py --check  exits 1 when MAP.md is not what the code says
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
OUT = ROOT / "MAP.md"


def read(path):
    return path.read_text(encoding="utf-8")


def classes():
    """Window class name -> header path (relative to src/): every class a header under src/ defines
    whose bases lead to QDialog."""
    header, base = {}, {}
    for h in sorted(SRC.rglob("*.h")):
        for m in re.finditer(r"^class\s+(\w+)\s*(?:final\s*)?(?::\s*public\s+(?:\w+::)*(\w+))?[^;]*?\{", read(h), re.M):
            header.setdefault(m.group(1), h.relative_to(SRC).as_posix())
            base.setdefault(m.group(1), m.group(2) or "")

    def window(cls, seen=()):
        b = base.get(cls, "")
        return b == "QDialog" or (b in base and b not in seen and window(b, seen + (cls,)))

    return {c: h for c, h in header.items() if window(c)}


def declaring_header(function):
    for h in sorted(SRC.rglob("*.h")):
        if re.search(r"\b%s\(" % re.escape(function), read(h)):
            return h.relative_to(SRC).as_posix()
    return ""


def menu_rows(known):
    items = re.findall(r'\{(\d+), "(\w+)", "([^"]*)", (?:\w+), (?:"\w+"|nullptr)\}', read(SRC / "app/MenuItems.cpp"))
    commands = dict(re.findall(r"\{(\d+), &TMainForm::(\w+)\}", read(SRC / "app/MainFormMenu.cpp")))
    bodies = {}
    for cpp in sorted((SRC / "app").glob("*.cpp")):
        text = read(cpp)
        for m in re.finditer(r"^void TMainForm::(\w+)\(\)\n\{\n(.*?)^\}", text, re.M | re.S):
            bodies.setdefault(m.group(1), m.group(2))
    rows = []
    for ident, name, caption in items:
        handler = commands.get(ident)
        if not handler:
            continue
        body = bodies.get(handler, "")
        form = next((w for w in re.findall(r"\b(T\w+)\b", body) if w in known and w != "TMainForm"), "")
        where = known.get(form, "")
        if not form:
            call = re.search(r"\b(?:vuk::)?(?:\w+::)*(open\w+|run\w+|show\w+|choose\w+)\(", body) or re.search(
                r"\bvuk::(?:\w+::)+(\w+)\(", body)
            form = call.group(1) + "()" if call else ""
            where = declaring_header(call.group(1)) if call else ""
        rows.append((int(ident), name, caption.strip(), handler, form, where))
    return rows


def procedures():
    return {p.stem.upper() for p in (ROOT / "database/procedures").glob("*.sql")}


def report_rows(known):
    catalogue = {}
    for sql in sorted((ROOT / "database/data").glob("70*_baocao*.sql")):
        for m in re.finditer(r"VALUES \(\d+, (\d+), \d+, '((?:[^']|'')*)', (?:NULL|'(?:[^']|'')*'), (NULL|'[^']*')", read(sql)):
            rid, rname, tmp = int(m.group(1)), m.group(2).replace("''", "'"), m.group(3)
            if rname != "-":
                catalogue[rid] = (rname, "" if tmp == "NULL" else tmp.strip("'"))
    dispatch = re.findall(r'\{(\d+), (\d+), "(\w+)",', read(SRC / "reports/framework/BAOCAO.cpp"))
    procs = procedures()
    called = {}

    def procedure_of(cls):
        if cls not in called:
            header = known.get(cls)
            names = []
            if header:
                cpp = SRC / header.replace(".h", ".cpp")
                text = read(cpp) if cpp.exists() else ""
                names = [p.upper() for p in re.findall(r"\bFROM\s+(\w+)\s*\(", text) if p.upper() in procs]
            called[cls] = names[0] if names else ""
        return called[cls]

    rows = []
    for rid, (rname, tmp) in sorted(catalogue.items()):
        cls = next((c for lo, hi, c in dispatch if int(lo) <= rid <= int(hi)), "")
        rows.append((rid, rname, cls, known.get(cls, ""), tmp, procedure_of(cls) if cls else ""))
    return rows


def table(title, columns, rows):
    out = ["", "## " + title, "", "| " + " | ".join(columns) + " |", "|" + "---|" * len(columns)]
    out += ["| " + " | ".join(str(v) for v in r) + " |" for r in rows]
    return out


def render():
    known = classes()
    out = [
        "# Map of the code",
        "",
        "Made by `scripts/gen-map.py` from the code; the test CodeMap fails when the two disagree, so run",
        "the script again after changing a menu item, a handler, the report catalogue or its dispatcher.",
    ]
    out += table("Menu items", ["ID", "item", "caption", "handler", "form", "file"], menu_rows(known))
    out += table("Reports", ["RID", "report", "form", "file", "template", "procedure"], report_rows(known))
    return "\n".join(out) + "\n"


def main():
    text = render()
    if "--check" in sys.argv[1:]:
        if not OUT.exists() or read(OUT) != text:
            sys.stderr.write("MAP.md is not what the code says: run scripts/gen-map.py\n")
            return 1
        return 0
    OUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
