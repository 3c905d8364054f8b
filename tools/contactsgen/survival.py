#!/usr/bin/env python3
"""Which deleted values still survive in a database's files: a value survives
when its UTF-8 bytes occur in contacts2.db, its -wal or its -journal, and it is
not part of any text the database's current state holds (a value a live contact
shares, such as a common company, says nothing about the deleted contact).

    python3 tools/contactsgen/survival.py DIR/contacts2.db

prints how many deleted rows of the data table (contacts2.db.deleted.tsv) the
files still hold, as `key<TAB>value` lines."""

import os
import re
import shutil
import sqlite3
import sys
import tempfile

COMPANIONS = ("", "-wal", "-journal")
# Longer values (a long note) are searched for one by one; the pattern below
# nests one group per branching byte.
LONGEST_IN_PATTERN = 256


def companion_files(db):
    """The database and those of its -wal and -journal that exist."""
    return [db + suffix for suffix in COMPANIONS if os.path.exists(db + suffix)]


def _binary_phonebook(a, b):
    return (a > b) - (a < b)


def current_texts(db):
    """Every text value of every table in the current state: the main file with
    its committed WAL frames applied (read from a scratch copy, since opening a
    WAL database needs write access beside it)."""
    scratch = tempfile.mkdtemp(prefix="survival-")
    try:
        copy = os.path.join(scratch, "contacts2.db")
        shutil.copyfile(db, copy)
        if os.path.exists(db + "-wal"):
            shutil.copyfile(db + "-wal", copy + "-wal")
        # A PERSIST -journal has a zeroed header after its commit: nothing to roll
        # back, so it is left out.
        con = sqlite3.connect(copy)
        con.create_collation("PHONEBOOK", _binary_phonebook)
        texts = set()
        tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table'")]
        for table in tables:
            for row in con.execute('SELECT * FROM "%s"' % table.replace('"', '""')):
                texts.update(v for v in row if isinstance(v, str))
        con.close()
        return texts
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def _trie_pattern(values):
    """A regular expression matching, at a position, the longest of `values`
    that starts there (one branch per distinct next byte, so no backtracking
    over the whole list)."""
    trie = {}
    for value in values:
        node = trie
        for byte in value:
            node = node.setdefault(byte, {})
        node[None] = True

    def emit(node):
        branches = [re.escape(bytes([byte])) + emit(child)
                    for byte, child in sorted((k, v) for k, v in node.items() if k is not None)]
        if not branches:
            return b""
        body = branches[0] if len(branches) == 1 else b"(?:" + b"|".join(branches) + b")"
        return b"(?:" + body + b")?" if None in node else body

    return re.compile(emit(trie), re.DOTALL)


def occurring(values, haystack):
    """The byte strings of `values` that occur in `haystack`: one scan for all of
    them instead of one per value."""
    short = {v for v in values if v and len(v) <= LONGEST_IN_PATTERN}
    found = {v for v in values if v and len(v) > LONGEST_IN_PATTERN and v in haystack}
    if not short:
        return found
    pattern = _trie_pattern(short)
    longest, position = set(), 0
    while True:
        match = pattern.search(haystack, position)
        if match is None:
            break
        longest.add(match.group())
        position = match.start() + 1
    # Where a value matched, every shorter value it begins with occurs as well.
    for match in longest:
        found.update(match[:n] for n in range(1, len(match) + 1) if match[:n] in short)
    return found


class Survival:
    """Answers "does this deleted value survive?" for one database. `values`
    are the texts to be asked about, searched for in one pass; others are
    searched for one by one when asked."""

    def __init__(self, db, values=()):
        self.files = companion_files(db)
        parts = []
        for path in self.files:
            with open(path, "rb") as f:
                parts.append(f.read())
        self._bytes = b"\0".join(parts)
        self._live = "\0".join(sorted(current_texts(db))).encode("utf-8")
        wanted = {v.encode("utf-8") for v in values if v}
        surviving = occurring(wanted, self._bytes) - occurring(wanted, self._live)
        self._known = {v: v in surviving for v in wanted}

    def survives(self, value):
        if value is None or value == "":
            return None
        encoded = value.encode("utf-8")
        known = self._known.get(encoded)
        if known is None:
            known = encoded in self._bytes and encoded not in self._live
            self._known[encoded] = known
        return known


def read_deleted_rows(db):
    with open(db + ".deleted.tsv", encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")[1:-1]
    return [line.split("\t") for line in lines]


def data_row_survival(db, survival=None):
    """{"deleted_rows": rows the truth lists as deleted from `data`,
    "surviving_rows": those whose data1 survives}."""
    rows = read_deleted_rows(db)
    survival = survival or Survival(db, [data1 for _, _, data1 in rows])
    return {"deleted_rows": len(rows),
            "surviving_rows": sum(1 for _, _, data1 in rows if survival.survives(data1))}


def main(argv):
    if len(argv) != 1:
        print("usage: survival.py DIR/contacts2.db", file=sys.stderr)
        return 2
    try:
        counts = data_row_survival(argv[0])
    except (OSError, sqlite3.Error) as failure:
        print("survival.py: error: %s" % failure, file=sys.stderr)
        return 1
    for key, value in counts.items():
        print("%s\t%d" % (key, value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
