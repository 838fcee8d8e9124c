#!/usr/bin/env python3
"""Fails unless the translations are complete and up to date with the code.

Runs lupdate over the code into copies of translations/*.ts (the sources stay
untouched) and reports every text that is new (a tr() nobody translated yet),
unfinished, empty, gone from the code, or whose placeholders (%1, %n) or
shortcut ampersand differ from the English. The translated help documents
must be translations of the English one as it is now: each names the SHA-256
of the English document it was made from.

Usage: check_translations.py LUPDATE SOURCE_DIR FOLDER...
"""
import hashlib
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

UPDATE = "cmake --build build --target update_translations"


def placeholders(text):
    return sorted(re.findall(r"%(?:n|L?[1-9])", text))


def check_ts(path, name):
    problems = []
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        ctx = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            where = f"{name}: {ctx}: {source!r}"
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("vanished", "obsolete"):
                problems.append(f"{where}: no longer in the code (run {UPDATE})")
                continue
            if kind == "unfinished":
                problems.append(f"{where}: not translated yet")
                continue
            forms = ([f.text or "" for f in translation.iter("numerusform")]
                     if message.get("numerus") == "yes" else [translation.text or ""])
            for form in forms:
                if not form.strip():
                    problems.append(f"{where}: empty translation")
                elif placeholders(form) != placeholders(source) and not (
                        message.get("numerus") == "yes" and
                        set(placeholders(form)) <= set(placeholders(source))):
                    problems.append(f"{where}: placeholders {placeholders(form)} in {form!r}")
                elif ("&" in source.replace("&&", "")) != ("&" in form.replace("&&", "")):
                    problems.append(f"{where}: shortcut ampersand differs in {form!r}")
    return problems


def check_help(source_dir):
    problems = []
    english = source_dir / "resources" / "chkhelp.html"
    digest = hashlib.sha256(english.read_bytes()).hexdigest()
    count = lambda text, tag: len(re.findall(f"<{tag}[ >]", text))
    original = english.read_text(encoding="utf-8")
    for translated in sorted((source_dir / "translations").glob("chkhelp_*.html")):
        text = translated.read_text(encoding="utf-8")
        found = re.search(r"sha256 ([0-9a-f]{64})", text)
        if not found or found.group(1) != digest:
            problems.append(f"{translated.name}: made from another version of {english.name}; "
                            f"bring it up to date and write sha256 {digest} in it")
        for tag in ("p", "li", "ul", "ol"):
            if count(text, tag) != count(original, tag):
                problems.append(f"{translated.name}: {count(text, tag)} <{tag}> where "
                                f"{english.name} has {count(original, tag)}")
    return problems


def main():
    lupdate, source_dir, folders = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3:]
    sources = sorted((source_dir / "translations").glob("dramlet_*.ts"))
    if len(sources) < 2:
        print(f"FAIL: no translations found in {source_dir / 'translations'}")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as work:
        copies = []
        for ts in sources:
            copy = pathlib.Path(work) / ts.name
            shutil.copy(ts, copy)
            copies.append(copy)
        run = subprocess.run([lupdate, "-locations", "none", "-I", str(source_dir), *folders,
                              "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("FAIL: lupdate failed")
            return 1
        for copy in copies:
            problems += check_ts(copy, copy.name)
    problems += check_help(source_dir)
    for problem in problems:
        print("FAIL:", problem)
    if problems:
        print(f"{len(problems)} problems; after changing texts in the code run {UPDATE}, "
              "then translate what it marks unfinished.")
        return 1
    print(f"translations complete: {', '.join(s.name for s in sources)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
