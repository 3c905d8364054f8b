#!/usr/bin/python3
"""Checks what a deep scan shows and writes against the generator's truth.

    check_deep.py DATABASE OUTPUT_FOLDER [--table TABLE_FILE]

DATABASE is the phone's contacts2.db with its .live.tsv and .deep.json (the
generator's --deep-truth) beside it. OUTPUT_FOLDER holds one
Cardivane<14 digits>/Contacts (N)/ with contacts.txt and contacts.vcf, written
with every contact ticked. TABLE_FILE, when given, holds the window's list
after the deep scan, one "name TAB phone TAB company TAB email" line per row.

The list must show every live contact once, by name and first number, the
deleted rows before them, every deleted contact whose name and a number
survive by that name and one of its numbers, and no row whose values belong
to two contacts. contacts.vcf, read by vobject, must hold one card per row
of the list: each live contact whole, each surviving deleted contact with
its name, its surviving numbers and addresses, and no card mixing contacts.
contacts.txt must hold the live section exactly as the truth gives it and
deleted lines whose values belong to a deleted contact of that name.
Exit status 1 on any difference. Run with Debian's Python (vobject).
"""
import collections
import json
import os
import re
import sys

import vobject

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_export  # noqa: E402

_NOT_DIALABLE = re.compile(r"[^0-9+*#]")
SEPARATOR = "-" * 66 + "\r\nDeleted:\r\n"
MAX_SHOWN = 10


def dialable(number):
    return _NOT_DIALABLE.sub("", number or "")


class Person:
    """One contact of the truth, live or deleted, with every value it holds."""

    def __init__(self, kind, raw_id, name, phones, emails, company=None, title=None, given=None, family=None,
                 surviving_phones=(), surviving_emails=(), name_survives=False):
        self.kind, self.raw_id, self.name = kind, raw_id, name
        self.phones, self.emails = list(phones), list(emails)
        self.company, self.title = company, title
        self.texts = {v for v in (name, company, title, given, family) if v} | set(self.emails)
        self.numbers = {dialable(p) for p in self.phones if dialable(p)}
        # Each surviving number as the keys it may come back as: as typed, or its E.164 form.
        self.surviving_phones = [{dialable(k) for k in keys if k} for keys in surviving_phones]
        self.surviving_emails = list(surviving_emails)
        self.name_survives = name_survives

    def holds(self, value):
        return value in self.texts or (dialable(value) != "" and dialable(value) in self.numbers)

    def counted(self):
        """A deleted contact the deep scan must bring back: its name and a number survive."""
        return self.kind == "deleted" and self.name_survives and bool(self.surviving_phones)

    def __repr__(self):
        return "%s %s %r" % (self.kind, self.raw_id, self.name)


def read_truth(database):
    by_raw = collections.OrderedDict()
    for raw_id, name, _source, _flag, mimetype, data1, data2, data3, data4 in \
            check_export.read_tsv(database + ".live.tsv"):
        by_raw.setdefault(raw_id, (name, []))[1].append((mimetype, data1, data2, data3, data4))
    live = []
    for raw_id, (name, rows) in by_raw.items():
        def values(mimetype, column=1):
            return [row[column] for row in rows if row[0] == mimetype and row[column]]
        person = Person("live", raw_id, name, values(check_export.PHONE), values(check_export.EMAIL),
                        next(iter(values(check_export.ORGANIZATION)), None),
                        next(iter(values(check_export.ORGANIZATION, 4)), None),
                        next(iter(values(check_export.NAME, 2)), None), next(iter(values(check_export.NAME, 3)), None))
        person.first_phone = next(iter(values(check_export.PHONE)), "")
        live.append(person)
    with open(database + ".deep.json", encoding="utf-8") as f:
        deep = json.load(f)
    deleted = []
    for c in deep["deleted"]:
        if c.get("flagged"):
            continue  # its rows are live: the live list holds it
        org = c.get("organization") or {}
        phones = c.get("phones") or []
        emails = c.get("emails") or []
        person = Person("deleted", c["raw_contact_id"], c.get("name"), [p["number"] for p in phones],
                        [e["address"] for e in emails], org.get("company"), org.get("title"), c.get("given"),
                        c.get("family"), [(p["number"], p.get("normalized")) for p in phones if p.get("survives")],
                        [e["address"] for e in emails if e.get("survives")], (c.get("survives") or {}).get("name"))
        person.numbers |= {dialable(p.get("normalized")) for p in phones if p.get("normalized")}
        deleted.append(person)
    earlier = [Person("earlier", c["raw_contact_id"], c.get("name"), [p["number"] for p in c.get("phones") or []],
                      [e["address"] for e in c.get("emails") or []]) for c in deep.get("earlier", [])]
    return live, deleted, earlier


def owners(values, people):
    """The contacts that hold every one of `values` (empty values say nothing)."""
    values = [v for v in values if v]
    return [p for p in people if all(p.holds(v) for v in values)]


def report(failures, title, items):
    if items:
        failures.append("%s: %d, e.g.\n    %s" % (title, len(items), "\n    ".join(map(str, items[:MAX_SHOWN]))))


def check_table(path, live, deleted):
    """(failures, number of rows) for the window's list after the deep scan."""
    with open(path, encoding="utf-8", newline="\n") as f:
        rows = [tuple((line.split("\t") + ["", "", "", ""])[:4]) for line in f.read().split("\n") if line]
    failures = []
    waiting = collections.defaultdict(list)
    for person in live:
        waiting[(person.name, person.first_phone)].append(person)
    live_at, deleted_rows, mixed = [], [], []
    for index, row in enumerate(rows):
        mine = [p for p in waiting.get(row[:2], []) if owners(row, [p])]
        if mine:
            waiting[row[:2]].remove(mine[0])
            live_at.append(index)
            continue
        deleted_rows.append((index, row))
        if not owners(row, deleted):
            mixed.append("row %d %r" % (index + 1, row))
    print("list: %d rows, %d live of %d, %d deleted" % (len(rows), len(live_at), len(live), len(deleted_rows)))
    report(failures, "live contacts missing from the list", [p for ps in waiting.values() for p in ps])
    report(failures, "rows whose values are not those of one deleted contact", mixed)
    if deleted_rows and live_at and deleted_rows[-1][0] > live_at[0]:
        failures.append("a deleted row (row %d) after the first live row (row %d)"
                        % (deleted_rows[-1][0] + 1, live_at[0] + 1))
    counted = [p for p in deleted if p.counted()]
    missing = [p for p in counted
               if not any(row[0] == p.name and dialable(row[1]) in p.numbers for _index, row in deleted_rows)]
    print("deleted contacts whose name and a number survive: %d, in the list by name and number: %d"
          % (len(counted), len(counted) - len(missing)))
    report(failures, "surviving deleted contacts not in the list by name and number", missing)
    return failures, len(rows)


def read_cards(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    cards = []
    for card in vobject.readComponents(text, validate=True):
        values = {"fn": "", "n": [], "tel": [], "email": [], "org": "", "title": ""}
        for line in card.lines():
            name = line.name.upper()
            if name == "VERSION" and line.value != "3.0":
                raise ValueError("VERSION %s" % line.value)
            if name == "FN":
                values["fn"] = line.value
            elif name == "N":
                values["n"] = [line.value.given, line.value.family]
            elif name in ("TEL", "EMAIL"):
                values[name.lower()].append(line.value)
            elif name == "ORG":
                values["org"] = line.value[0] if line.value else ""
            elif name == "TITLE":
                values["title"] = line.value
        cards.append(values)
    return cards


def check_vcf(path, live, deleted, expected_cards):
    failures = []
    try:
        cards = read_cards(path)
    except (ValueError, UnicodeDecodeError, vobject.base.ParseError) as problem:
        return ["contacts.vcf does not parse: %s" % problem]
    whole_live = collections.Counter((c["fn"], tuple(sorted(c["tel"])), tuple(sorted(c["email"]))) for c in cards)
    missing_live = []
    for p in live:
        key = (p.name, tuple(sorted(p.phones)), tuple(sorted(p.emails)))
        if whole_live[key] > 0:
            whole_live[key] -= 1
        else:
            missing_live.append(p)
    mixed = []
    for c in cards:
        values = [c["fn"], c["org"], c["title"]] + c["n"] + c["tel"] + c["email"]
        if not owners(values, live + deleted):
            mixed.append("%s %s %s" % (c["fn"], c["tel"], c["email"]))
    counted = [p for p in deleted if p.counted()]

    def whole(card, person):
        numbers = {dialable(t) for t in card["tel"]}
        return card["fn"] == person.name and all(keys & numbers for keys in person.surviving_phones) and \
            all(a in card["email"] for a in person.surviving_emails)

    not_whole = [p for p in counted if not any(whole(c, p) for c in cards)]
    print("contacts.vcf: %d cards, %d live contacts whole, %d of %d surviving deleted contacts whole"
          % (len(cards), len(live) - len(missing_live), len(counted) - len(not_whole), len(counted)))
    if expected_cards is not None and len(cards) != expected_cards:
        failures.append("contacts.vcf holds %d cards, the list %d rows" % (len(cards), expected_cards))
    report(failures, "live contacts without their whole card", missing_live)
    report(failures, "cards whose values are not those of one contact", mixed)
    report(failures, "surviving deleted contacts without a card holding their surviving values", not_whole)
    return failures


def check_txt(path, database, deleted, earlier):
    failures = []
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16-le")
    live_text, _blocks = check_export.expected_export(check_export.live_contacts(database), [])
    head, separator, tail = text.partition(SEPARATOR)
    if head != live_text:
        got, want = head.split("\r\n"), live_text.split("\r\n")
        first = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), min(len(got), len(want)))
        failures.append("the live section of contacts.txt differs from the truth at line %d:\n  got:      %r\n"
                        "  expected: %r" % (first + 1, got[first] if first < len(got) else "(end)",
                                            want[first] if first < len(want) else "(end)"))
    if not separator:
        return failures + ["contacts.txt has no deleted section"]
    strangers, lines = [], [line for line in tail.split("\r\n") if line]
    named = collections.defaultdict(list)
    for person in deleted + earlier:
        named[person.name].append(person)
    shown = collections.defaultdict(set)
    for line in lines:
        left, colon, value = line.partition(" : ")
        name = left[:left.rfind("(")] if left.endswith(")") else None
        if not colon or name is None or not owners([value], named.get(name, [])):
            strangers.append(line)
        else:
            shown[name].add(dialable(value) or value)
    counted = [p for p in deleted if p.counted()]
    missing = [p for p in counted if not any(keys & shown[p.name] for keys in p.surviving_phones)]
    print("contacts.txt: %d deleted lines; %d of %d surviving deleted contacts by name and number"
          % (len(lines), len(counted) - len(missing), len(counted)))
    report(failures, "deleted lines whose value is not one of a deleted contact of that name", strangers)
    report(failures, "surviving deleted contacts not in contacts.txt by name and number", missing)
    return failures


def main(argv):
    table, argv = check_export.take_option(argv, "--table")
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    database, folder = argv[1:]
    live, deleted, earlier = read_truth(database)
    failures, rows = [], None
    if table:
        table_failures, rows = check_table(table, live, deleted)
        failures += table_failures
    stamped = [d for d in os.listdir(folder) if re.fullmatch(r"Cardivane\d{14}", d)]
    inner = os.listdir(os.path.join(folder, stamped[0])) if len(stamped) == 1 else []
    if len(inner) != 1 or not re.fullmatch(r"Contacts \(\d+\)", inner[0]):
        failures.append("expected one Cardivane<time stamp>/Contacts (N) in %s, found %s / %s"
                        % (folder, stamped, inner))
    else:
        export = os.path.join(folder, stamped[0], inner[0])
        print("output: %s" % os.path.join(stamped[0], inner[0]))
        if rows is not None and inner[0] != "Contacts (%d)" % rows:
            failures.append("the output folder is %r, the list shows %d rows" % (inner[0], rows))
        for name in ("contacts.txt", "contacts.vcf"):
            if not os.path.isfile(os.path.join(export, name)):
                failures.append("no %s in %s" % (name, export))
        if not failures or os.path.isfile(os.path.join(export, "contacts.vcf")):
            failures += check_vcf(os.path.join(export, "contacts.vcf"), live, deleted, rows)
        if os.path.isfile(os.path.join(export, "contacts.txt")):
            failures += check_txt(os.path.join(export, "contacts.txt"), database, deleted, earlier)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
