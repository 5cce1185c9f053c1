"""Writing generated content files, shared by the content generators of this folder."""

import os
import sys

CONTENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_files(files, script, argv):
    """Writes each path -> text that changed; with --check in argv only reports the stale
    ones. Returns the process exit code."""
    check = "--check" in argv
    stale = []
    for path, text in sorted(files.items()):
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(os.path.relpath(path, CONTENT))
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("wrote content/%s" % os.path.relpath(path, CONTENT))
    if stale:
        print("out of date (run content/art/%s): %s" % (script, ", ".join(stale[:10])), file=sys.stderr)
        return 1
    return 0
