#!/usr/bin/env python3
"""Which deleted values still survive in a database's files: a value survives
when its UTF-8 bytes occur in contacts2.db, its -wal or its -journal, and it is
not part of any text the database's current state holds (a value a live contact
shares, such as a common company, says nothing about the deleted contact).

    python3 tools/contactsgen/survival.py DIR/contacts2.db

prints how many deleted rows of the data table (contacts2.db.deleted.tsv) the
files still hold, as `key<TAB>value` lines."""

import os
import shutil
import sqlite3
import sys
import tempfile

COMPANIONS = ("", "-wal", "-journal")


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


class Survival:
    """Answers "does this deleted value survive?" for one database."""

    def __init__(self, db):
        self.files = companion_files(db)
        parts = []
        for path in self.files:
            with open(path, "rb") as f:
                parts.append(f.read())
        self._bytes = b"\0".join(parts)
        self._live = "\0".join(sorted(current_texts(db))).encode("utf-8")
        self._known = {}

    def shared_with_live(self, value):
        return value.encode("utf-8") in self._live

    def survives(self, value):
        if value is None or value == "":
            return None
        known = self._known.get(value)
        if known is None:
            encoded = value.encode("utf-8")
            known = encoded in self._bytes and encoded not in self._live
            self._known[value] = known
        return known


def read_deleted_rows(db):
    with open(db + ".deleted.tsv", encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")[1:-1]
    return [line.split("\t") for line in lines]


def data_row_survival(db, survival=None):
    """{"deleted_rows": rows the truth lists as deleted from `data`,
    "surviving_rows": those whose data1 survives}."""
    survival = survival or Survival(db)
    rows = read_deleted_rows(db)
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
