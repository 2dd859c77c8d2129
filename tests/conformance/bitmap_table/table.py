#!/usr/bin/env python3
"""The bitmap conformance table: what the platform's LoadImageA, GetObjectA, GetPixel
and the game's DDLoadPalette make of every case of the corpus (read_bitmaps.cpp).

    table.py check --table FILE --variant host|wine --corpus DIR -- COMMAND...
    table.py write --table FILE --wine WINE_OUTPUT --host HOST_OUTPUT
    table.py compare WINE_OUTPUT HOST_OUTPUT

`check` runs COMMAND (read_bitmaps, or it under Wine) in the corpus directory and
compares every line it writes with the table as that variant should see it. `write`
rebuilds the table from a Wine run, keeping its declared differences. `compare` counts
the rows two runs agree on (for files outside the corpus, such as make_holdout.py's).

Table lines: CASE <tab> SOURCE <tab> RESULT, what the platform gives. Declared
differences: `!VARIANT <tab> CASE-PATTERN <tab> SOURCE-PATTERN <tab> REASON` (shell
patterns); for every row they match, `~VARIANT <tab> CASE <tab> SOURCE <tab> RESULT`
holds what that variant gives instead. For `!wine` the platform row is the documented
behaviour, which the host shows; for `!host` it is Wine's."""
import argparse
import fnmatch
import os
import subprocess
import sys

OUTPUT = "read_bitmaps.out"
NOT_RUN = "not run"


def read_rows(path):
    rows = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            case, source, result = line.rstrip("\n").split("\t", 2)
            rows[(case, source)] = result
    return rows


def read_table(path):
    base, overrides, declared = {}, {}, []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("!"):
                variant, case, source, reason = line[1:].split("\t", 3)
                declared.append((variant, case, source, reason))
            elif line.startswith("~"):
                variant, case, source, result = line[1:].split("\t", 3)
                overrides.setdefault(variant, {})[(case, source)] = result
            else:
                case, source, result = line.split("\t", 2)
                base[(case, source)] = result
    return base, overrides, declared


def expected(path, variant):
    base, overrides, _ = read_table(path)
    rows = dict(base)
    rows.update(overrides.get(variant, {}))
    return rows


def check(args):
    want = expected(args.table, args.variant)
    corpus = os.path.abspath(args.corpus)
    output = os.path.join(corpus, OUTPUT)
    if os.path.exists(output):
        os.remove(output)
    # Files this variant's reader is known to fall over on are not handed to it.
    not_run = sorted({case for (case, source), result in want.items()
                      if source == "file" and result == NOT_RUN})
    status = subprocess.run(args.command + [OUTPUT] + not_run, cwd=corpus,
                            timeout=100).returncode
    if status != 0:
        print(f"the reader ended with {status}")
        return 1
    got = read_rows(output)
    wrong = [key for key in want if got.get(key) != want[key]]
    extra = [key for key in got if key not in want]
    for key in wrong[:20]:
        print(f"{key[0]} ({key[1]}):\n  table: {want[key][:300]}\n  got:   "
              f"{got.get(key, 'no line')[:300]}")
    for key in extra[:20]:
        print(f"{key[0]} ({key[1]}): not in the table")
    agree = len(want) - len(wrong)
    print(f"{args.variant}: {agree} of {len(want)} rows as the table has them"
          f"{f', {len(extra)} rows the table lacks' if extra else ''}")
    return 0 if not wrong and not extra else 1


def write(args):
    wine, host = read_rows(args.wine), read_rows(args.host)
    declared = read_table(args.table)[2] if os.path.exists(args.table) else []
    header = []
    with open(args.table, encoding="ascii") as f:
        for line in f:
            if not line.startswith("#"):
                break
            header.append(line)

    def declaration(variant, key):
        return next((d for d in declared if d[0] == variant and fnmatch.fnmatchcase(key[0], d[1])
                     and fnmatch.fnmatchcase(key[1], d[2])), None)

    base, overrides = {}, []
    for key, result in wine.items():
        base[key] = result
        if declaration("wine", key):
            base[key] = host[key]
            if host[key] != result:
                overrides.append(("wine", key, result))
        elif declaration("host", key) and host.get(key) != result:
            overrides.append(("host", key, host.get(key, "no line")))
    with open(args.table, "w", encoding="ascii") as f:
        f.writelines(header)
        for variant, case, source, reason in declared:
            f.write(f"!{variant}\t{case}\t{source}\t{reason}\n")
        for (case, source), result in base.items():
            f.write(f"{case}\t{source}\t{result}\n")
        for variant, (case, source), result in overrides:
            f.write(f"~{variant}\t{case}\t{source}\t{result}\n")
    print(f"{len(base)} rows, {len(overrides)} declared differences")
    return 0


def compare(args):
    wine, host = read_rows(args.wine), read_rows(args.host)
    for source in sorted({key[1] for key in wine}):
        keys = [key for key in wine if key[1] == source]
        same = [key for key in keys if host.get(key) == wine[key]]
        loads = [key for key in keys
                 if (wine[key] == "refused") == (host.get(key, "refused") == "refused")]
        print(f"{source}: {len(same)} of {len(keys)} rows the same, "
              f"{len(loads)} loaded or refused alike")
        for key in keys:
            if host.get(key) != wine[key]:
                print(f"  {key[0]}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="what", required=True)
    c = sub.add_parser("check")
    c.add_argument("--table", required=True)
    c.add_argument("--variant", required=True, choices=("host", "wine"))
    c.add_argument("--corpus", required=True)
    c.add_argument("command", nargs="+")
    w = sub.add_parser("write")
    w.add_argument("--table", required=True)
    w.add_argument("--wine", required=True)
    w.add_argument("--host", required=True)
    p = sub.add_parser("compare")
    p.add_argument("wine")
    p.add_argument("host")
    args = parser.parse_args()
    return {"check": check, "write": write, "compare": compare}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
