#!/usr/bin/env python3
"""Fails when a developer document names a file, folder or code name the tree no longer has.

    doc_paths_test.py ROOT [--names] DOC...

In `code spans`, every word that starts with a top-level entry of ROOT ("engine/loop/", a
root file) must exist under ROOT; placeholders (<...>, *, {...}, ...) are left alone. With
--names, the documents after it also have every identifier-like word (PKBaseDialog,
AppController::attach, DEMO_LEVELS) checked against the words of the sources and scripts.
"""
import os
import re
import sys

SOURCE_DIRS = ["app", "bench", "cmake", "content", "core", "data", "engine", "game", "gameplay",
               "online", "platform", "scripts", "server", "tests", "tools", "ui", ".ci"]
SOURCE_EXTS = (".h", ".cpp", ".py", ".js", ".sh", ".cmake", ".txt", ".in")
SPAN = re.compile(r"`([^`]+)`")
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_~][A-Za-z0-9_]*)*(\(\))?$")
PLACEHOLDER = re.compile(r"[<>*{}…$=]|\.\.\.")


def top_level(root):
    return {name for name in os.listdir(root) if not name.startswith("build")}


def source_words(root):
    words = set()
    for folder in SOURCE_DIRS + ["."]:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        walk = os.walk(base) if folder != "." else [(base, [], os.listdir(base))]
        for dirpath, dirnames, filenames in walk:
            dirnames[:] = [d for d in dirnames if not d.startswith("build") and d != "node_modules"]
            for name in filenames:
                if name.endswith(SOURCE_EXTS) or name in ("run", "test", "setup", "backend", "package"):
                    path = os.path.join(dirpath, name)
                    if os.path.isfile(path):
                        with open(path, encoding="utf-8", errors="replace") as f:
                            words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", f.read()))
    return words


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    root = argv[1]
    tops = top_level(root)
    check_names = False
    words = None
    failures = []
    for doc in argv[2:]:
        if doc == "--names":
            check_names = True
            continue
        if check_names and words is None:
            words = source_words(root)
        with open(os.path.join(root, doc), encoding="utf-8") as f:
            text = f.read()
        # A span may run over a line break.
        for match in SPAN.finditer(text):
            number = text.count("\n", 0, match.start()) + 1
            for word in match.group(1).split():
                word = word.rstrip(",.;:)").lstrip("(")
                if not word or PLACEHOLDER.search(word):
                    continue
                head = word.split("/")[0]
                if head in tops and ("/" in word or os.path.isfile(os.path.join(root, word))):
                    if not os.path.exists(os.path.join(root, word)):
                        failures.append(f"{doc}:{number}: no such path: {word}")
                elif check_names and "/" not in word and "." not in word and IDENT.match(word):
                    for part in word.removesuffix("()").split("::"):
                        if part.lstrip("~") not in words:
                            failures.append(f"{doc}:{number}: no such name in the sources: {word}")
                            break
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
