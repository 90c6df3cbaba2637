#!/usr/bin/python3
"""Fails, naming each file, when an include of src/ points up the layers or into a folder that is
not one of them. A folder may include itself and the folders to its left in LAYERS."""
import pathlib
import re
import sys

LAYERS = ["core", "platform", "files", "automation", "desktop", "net", "sitelist", "crawl",
          "capture", "download", "shell", "ui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.MULTILINE)


def problems(src: pathlib.Path):
    rank = {name: i for i, name in enumerate(LAYERS)}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        if len(relative.parts) < 2:
            continue
        folder = relative.parts[0]
        if folder not in rank:
            yield f"{relative}: the folder '{folder}' is not one of the layers"
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in rank:
                yield f"{relative}:{number}: includes '{target}/', which is not one of the layers"
            elif rank[target] > rank[folder]:
                yield f"{relative}:{number}: {folder}/ includes {target}/, a layer above it"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    if not src.is_dir():
        print(f"no source folder at {src}", file=sys.stderr)
        return 2
    found = list(problems(src))
    for problem in found:
        print(problem, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the order: {' < '.join(LAYERS)}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
