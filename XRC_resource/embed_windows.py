#!/usr/bin/env python3
"""Embeds the windows' documents and their icons with the toolkit's resource
compiler, leaving each document to be loaded when its window is first made.

usage: embed_windows.py WXRC OUTDIR

Runs `WXRC -c -o resource *.window.xrc` in OUTDIR (the documents written by
generate.py) and writes OUTDIR/resource.cpp: the compiler's output without
its calls that load every document at once. InitXmlResource then only puts
the documents and icons into the memory file system; the program loads a
window's document (memory:XRC_resource/resource$NAME.window.xrc) when it
makes that window, so the start parses only what it shows.
"""

import os
import subprocess
import sys

WINDOW_DOCUMENT = ".window.xrc"
LOAD_CALL = "wxXmlResource::Get()->Load("


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    wxrc, outdir = sys.argv[1], sys.argv[2]
    documents = sorted(n for n in os.listdir(outdir) if n.endswith(WINDOW_DOCUMENT))
    if not documents:
        print(f"error: no *{WINDOW_DOCUMENT} in {outdir}", file=sys.stderr)
        return 1
    subprocess.run([wxrc, "-c", "-o", "resource"] + documents, cwd=outdir, check=True)
    with open(os.path.join(outdir, "resource"), encoding="utf-8") as f:
        lines = f.readlines()
    kept = [line for line in lines if LOAD_CALL not in line]
    # One call per document: anything else means the compiler's output has
    # changed shape, and the program would load nothing or everything.
    if len(lines) - len(kept) != len(documents):
        print(f"error: {len(lines) - len(kept)} load calls for {len(documents)} documents "
              "in the resource compiler's output", file=sys.stderr)
        return 1
    tmp = os.path.join(outdir, "resource.cpp.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.writelines(kept)
    os.replace(tmp, os.path.join(outdir, "resource.cpp"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
