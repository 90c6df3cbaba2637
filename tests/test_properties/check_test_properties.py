#!/usr/bin/python3
"""Fails, naming each test, when a test of a test program lacks the environment or the timeout
that every test gets. Reads CTest's listing of a build folder, or a listing saved as a file:
    check_test_properties.py BUILD_OR_LISTING TIMEOUT VARIABLE=VALUE..."""
import json
import pathlib
import subprocess
import sys


def listing(source: pathlib.Path):
    if source.is_file():
        return json.loads(source.read_text(encoding="utf-8"))
    shown = subprocess.run(["ctest", "--test-dir", str(source), "--show-only=json-v1"],
                           check=True, capture_output=True, text=True)
    return json.loads(shown.stdout)


def problems(tests, timeout: float, environment: list):
    programs = 0
    for test in tests:
        command = test.get("command") or [""]
        if not pathlib.Path(command[0]).name.startswith("test_"):
            continue
        programs += 1
        properties = {entry["name"]: entry["value"] for entry in test.get("properties", [])}
        arrived = properties.get("ENVIRONMENT", [])
        for variable in environment:
            if variable not in arrived:
                yield f"{test['name']}: {variable} does not reach it (it gets {arrived})"
        if properties.get("TIMEOUT") != timeout:
            yield f"{test['name']}: its timeout is {properties.get('TIMEOUT')}, not {timeout:g}"
    if programs == 0:
        yield "no test of a test program is listed"


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    found = list(problems(listing(pathlib.Path(sys.argv[1]))["tests"], float(sys.argv[2]),
                          sys.argv[3:]))
    for problem in found[:20]:
        print(problem)
    if len(found) > 20:
        print(f"... and {len(found) - 20} more")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
