#!/usr/bin/env python3
"""Per-screen-class copies of the dialog layouts whose nine-slice pictures come from a sprite
sheet drawn smaller for that class.

The sheets of the dialogs (PublicRes, ResultRes, ...) are drawn at 0.75 for 960x640 and at 0.8
for 1024x768, while a layout's cap insets are measured on the 1280x720 picture. Read as they are
on a smaller picture the insets cut into the wrong place (a ribbon's tails overlap its band, a
board's corners stretch). The game looks a layout up in its class folder first, so each class
gets a copy of such a layout with the insets measured on its own pictures; everything else in
the copy (positions, sizes in design points) stays as it is.

    python3 content/layouts/class_layouts.py           # write the copies that changed
    python3 content/layouts/class_layouts.py --check   # fail when one is out of date
"""

import glob
import json
import os
import sys

from layoutkit import CONTENT, HERE, sync_files

SOURCE = "sd/uiPanels"


def class_frames():
    """Frame name -> {class dir: scale} for the pictures of sheets drawn per screen class."""
    frames = {}
    for manifest in sorted(glob.glob(os.path.join(CONTENT, "art", "*", "sheet.json"))):
        sheet = json.load(open(manifest, encoding="utf-8"))
        scales = {o["dir"]: o["scale"] for o in sheet.get("outputs", []) if o["dir"] in ("960x640", "1024x768")}
        if not scales:
            continue
        folder = os.path.dirname(manifest)
        for svg in glob.glob(os.path.join(folder, "**", "*.svg"), recursive=True):
            name = os.path.relpath(svg, folder)[:-4].replace(os.sep, "/") + ".png"
            frames[name] = scales
    return frames


def scaled(value, scale):
    return int(round(value * scale))


def adapt(node, frames, class_dir):
    """Scales the cap insets of the node's nine-slices in place; True when any changed."""
    changed = False
    options = node.get("options", {})
    if options.get("scale9Enable"):
        frame = options.get("fileNameData", {}).get("path", "")
        scale = frames.get(frame, {}).get(class_dir)
        if scale and scale != 1.0:
            for key in ("capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight"):
                if key in options:
                    options[key] = scaled(options[key], scale)
                    changed = True
    for child in node.get("children", []):
        changed = adapt(child, frames, class_dir) or changed
    return changed


def outputs():
    frames = class_frames()
    out = {}
    for path in sorted(glob.glob(os.path.join(HERE, SOURCE, "*.ExportJson"))):
        name = os.path.basename(path)
        for class_dir in ("960x640", "1024x768"):
            doc = json.load(open(path, encoding="utf-8"))
            if adapt(doc["widgetTree"], frames, class_dir):
                out["%s/uiPanels/%s" % (class_dir, name)] = json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
    return out


def main():
    return sync_files(outputs(), "layouts/class_layouts.py")


if __name__ == "__main__":
    sys.exit(main())
