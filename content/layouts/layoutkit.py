"""Widget builders shared by the layout scripts of this folder (CocoStudio GUI JSON), and the
write-or-check step of the content generators that write text files (layouts, armatures)."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)


def panel(name, tag, x, y, w=100, h=50, z=2, scale=1.0, rot=0):
    o = {"name": name, "tag": tag, "x": x, "y": y, "width": w, "height": h, "layoutType": 0, "colorType": 0,
         "clipAble": False, "touchAble": False, "backGroundImageData": {"path": "", "resourceType": 0}, "ZOrder": z}
    if scale != 1.0:
        o["scaleX"] = o["scaleY"] = scale
    if rot:
        o["rotation"] = rot
    return {"classname": "Panel", "options": o, "children": []}


def image(name, tag, x, y, frame, z=0, w=None, h=None, scale=1.0, insets=(28, 40)):
    """A picture; with w and h a nine-slice of that size whose cap insets are (offset, size) on both
    axes, or (x, y, width, height)."""
    o = {"name": name, "tag": tag, "x": x, "y": y, "ZOrder": z, "fileNameData": {"path": frame, "resourceType": 1}}
    if w:
        ix, iy, iw, ih = insets if len(insets) == 4 else (insets[0], insets[0], insets[1], insets[1])
        o.update({"width": w, "height": h, "scale9Enable": True, "scale9Width": w, "scale9Height": h,
                  "capInsetsX": ix, "capInsetsY": iy, "capInsetsWidth": iw, "capInsetsHeight": ih})
    if scale != 1.0:
        o["scaleX"] = o["scaleY"] = scale
    return {"classname": "ImageView", "options": o, "children": []}


# The ribbon behind a cream dialog title: the tails stay whole, the band stretches to the width.
RIBBON_INSETS = (64, 30, 232, 36)


def title_ribbon(name, tag, x, y, w, z=1):
    return image(name, tag, x, y, "titleRibbon.png", z=z, w=w, h=96, insets=RIBBON_INSETS)


def label(name, tag, x, y, z=2):
    o = {"name": name, "tag": tag, "x": x, "y": y, "ZOrder": z, "text": "", "fontSize": 30, "fontName": "Microsoft YaHei"}
    return {"classname": "Label", "options": o, "children": []}


def layout_text(width, height, sheets, children):
    """The layout document as the files hold it."""
    doc = {"version": "1.2.0.1", "designWidth": width, "designHeight": height,
           "textures": [s + ".plist" for s in sheets], "texturesPng": [s + ".png" for s in sheets],
           "widgetTree": {"classname": "Panel",
                          "options": {"name": "root", "tag": 1, "x": 0, "y": 0, "width": width, "height": height,
                                      "layoutType": 0, "colorType": 0, "clipAble": False, "touchAble": False,
                                      "backGroundImageData": {"path": "", "resourceType": 0}},
                          "children": children}}
    return json.dumps(doc, indent=1) + "\n"


def write_layout(path, width, height, sheets, children):
    """Writes the layout to path (below this folder)."""
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(layout_text(width, height, sheets, children))


def sync_files(out, script, root=HERE, message=None, argv=None):
    """Writes each file of out (path below root, or absolute -> text) that differs, naming each
    one written; with --check in argv (the command line when None) writes nothing and fails when
    one is out of date, printing message (by default one naming the script, its path below
    content/) and the stale files. Returns the process exit code."""
    args = sys.argv[1:] if argv is None else argv
    check = "--check" in args
    stale = []
    for path, text in sorted((os.path.join(root, rel), text) for rel, text in out.items()):
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        name = os.path.relpath(path, CONTENT)
        if check:
            stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("wrote content/%s" % name)
    if stale:
        heading = message or "out of date (run content/%s):" % script
        print(heading + "\n  " + "\n  ".join(stale), file=sys.stderr)
        return 1
    return 0
