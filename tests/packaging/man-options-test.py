#!/usr/bin/env python3
"""Checks that a man page lists exactly the options that the program's --help prints.

Usage: man-options-test.py MAN_PAGE PROGRAM
"""
import re
import subprocess
import sys


def help_options(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    # Option lines of the help start with the option, indented: "  --frames N   ..."
    return {m.group(1) for m in re.finditer(r"^\s+(--[a-z][a-z-]*)", text, re.MULTILINE)}


def man_options(page):
    options = set()
    lines = open(page, encoding="utf-8").read().splitlines()
    in_options = False
    for previous, line in zip([""] + lines, lines):
        if line.startswith(".SH"):
            in_options = line.strip() == ".SH OPTIONS"
        elif in_options and previous.startswith(".TP"):
            # The tag line after .TP: ".BI \-\-frames " N"" names the option.
            options.update(o.replace("\\-", "-") for o in re.findall(r"(?:\\-){2}[a-z][a-z\\-]*", line))
    return {o for o in options if o.startswith("--")}


def main():
    page, program = sys.argv[1], sys.argv[2]
    in_help, in_man = help_options(program), man_options(page)
    if not in_help:
        sys.exit(f"{program} --help lists no options")
    for option in sorted(in_help - in_man):
        print(f"{page}: {option} is in --help but not in the man page")
    for option in sorted(in_man - in_help):
        print(f"{page}: {option} is in the man page but not in --help")
    if in_help != in_man:
        sys.exit(1)
    print(f"{page}: the {len(in_help)} options of --help, no more")


if __name__ == "__main__":
    main()
