#!/usr/bin/env python3
"""Writes the demo URL list for a demo site served on 127.0.0.1 at the given port.

The list is a Quarrix URL list file: code page 932, CR LF, lines "N key = value".
Usage: write-demo-list.py PORT LIST
"""
import sys

port, path = sys.argv[1], sys.argv[2]
site = f"http://127.0.0.1:{port}/"
rows = [
    {
        "description": "デモ：ラジオ（MP3）",
        "skip": "0",
        "over_write": "0",
        "only_under_root": "1",
        "root": site,
        "sub_pattern": 'href="(.+?\\.html)"',
        "depth": "3",
        "file_pattern": ".mp3",
        "save_path": "demo-downloads/mp3",
        "tree_folder": "1",
        "disp_date": "0",
        "disp_modify": "0",
        "date": "",
        "format": "",
        "before": ",",
        "opt": "0",
    },
    {
        "description": "デモ：資料（PDF）",
        "skip": "0",
        "over_write": "0",
        "only_under_root": "0",
        "root": site + "docs/index.html",
        "sub_pattern": "",
        "depth": "1",
        "file_pattern": ".pdf",
        "save_path": "demo-downloads/pdf",
        "tree_folder": "0",
        "disp_date": "1",
        "disp_modify": "0",
        "date": "",
        "format": "",
        "before": ",",
        "opt": "0",
    },
]
lines = []
for number, row in enumerate(rows, start=1):
    lines += [f"{number} {key} = {value}" for key, value in row.items()]
    lines.append("")
with open(path, "wb") as out:
    out.write("".join(line + "\r\n" for line in lines).encode("cp932"))
