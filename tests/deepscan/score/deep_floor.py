#!/usr/bin/env python3
"""Runs a deep scan on a generated phone and scores its output against the
generator's deep truth, failing below the floors.

    deep_floor.py --truth DB.deep.json --out OUTPUT.jsonl --floors N W R -- COMMAND...

COMMAND (e.g. `cardivane-cli deep DB`) must exit 0; its stdout is kept in
OUTPUT.jsonl, its stderr (the scan's summary) is shown."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "contactsgen"))

import score_deep  # noqa: E402

# A scan of a few hundred contacts takes well under a second; this only stops a hang.
TIMEOUT_SECONDS = 300


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--truth", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--floors", nargs=3, required=True, metavar=("NAME_NUMBER", "WHOLE", "RIGHT"))
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as out:
        try:
            result = subprocess.run(command, stdout=out, stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            print("deep_floor.py: %s did not finish in %d s" % (command[0], TIMEOUT_SECONDS))
            return 1
    sys.stdout.write(result.stderr.decode("utf-8", "replace"))
    if result.returncode != 0:
        print("deep_floor.py: %s exited with %d" % (" ".join(command), result.returncode))
        return 1
    return score_deep.main([args.truth, args.out, "--floors"] + args.floors)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
