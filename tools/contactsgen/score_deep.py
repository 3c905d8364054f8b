#!/usr/bin/env python3
"""Scores a deep scan's JSON Lines against the generator's deep truth
(contacts2.db.deep.json); see README.md, "Scoring a deep scan".

    score_deep.py TRUTH JSONL [--floors NAME_NUMBER WHOLE RIGHT]

Prints the three shares and a last line `score {...}`; with --floors, exits 1
when a share is below its floor. Standard library only."""

import argparse
import collections
import json
import re
import sys

_NOT_DIALABLE = re.compile(r"[^0-9+*#]")
MAX_REASONS = 12


def dialable(number):
    return _NOT_DIALABLE.sub("", number) if isinstance(number, str) else None


class Phone:
    def __init__(self, entry):
        self.number = entry["number"]
        self.type = entry.get("type")
        self.survives = bool(entry.get("survives"))
        self.keys = {key for key in (dialable(self.number), entry.get("normalized")) if key}

    def matches(self, number):
        return dialable(number) in self.keys


class Contact:
    """A deleted raw contact or a live one's earlier values, from the truth."""

    def __init__(self, entry):
        self.raw_contact_id = entry["raw_contact_id"]
        self.name = entry.get("name")
        self.given = entry.get("given")
        self.family = entry.get("family")
        self.phones = [Phone(p) for p in entry.get("phones") or []]
        self.emails = {e["address"]: e.get("type") for e in entry.get("emails") or []}
        self.surviving_emails = [e["address"] for e in entry.get("emails") or [] if e.get("survives")]
        org = entry.get("organization") or {}
        self.company, self.title = org.get("company"), org.get("title")
        self.deleted_at = entry.get("deleted_at")
        survives = entry.get("survives") or {}
        self.name_survives = bool(survives.get("name"))

    def surviving_phones(self):
        return [p for p in self.phones if p.survives]

    def phone_for(self, number):
        return next((p for p in self.phones if p.matches(number)), None)


def _list(value):
    return value if isinstance(value, list) else []


def _phones_of(obj):
    return [p for p in _list(obj.get("phones")) if isinstance(p, dict)]


def _emails_of(obj):
    return [e for e in _list(obj.get("emails")) if isinstance(e, dict)]


def foreign_values(obj, contact, earlier):
    """The values on `obj` that are not `contact`'s (its deleted values, or for an
    earlier object its earlier values); an empty list when the object is right."""
    wrong = []

    def same(field, expected):
        value = obj.get(field)
        if value is not None and value != expected:
            wrong.append("%s %r" % (field, value))

    same("name", contact.name)
    if not earlier:
        same("given", contact.given)
        same("family", contact.family)
        same("deleted_at", contact.deleted_at)
        org = obj.get("organization")
        if isinstance(org, dict):
            if org.get("company") is not None and org.get("company") != contact.company:
                wrong.append("company %r" % org.get("company"))
            if org.get("title") is not None and org.get("title") != contact.title:
                wrong.append("title %r" % org.get("title"))
    for phone in _phones_of(obj):
        own = contact.phone_for(phone.get("number"))
        if own is None:
            wrong.append("number %r" % phone.get("number"))
        elif phone.get("type") is not None and own.type is not None and phone.get("type") != own.type:
            wrong.append("type %r of %r" % (phone.get("type"), phone.get("number")))
    for email in _emails_of(obj):
        address = email.get("address")
        if address not in contact.emails:
            wrong.append("e-mail %r" % address)
        elif email.get("type") is not None and contact.emails[address] is not None \
                and email.get("type") != contact.emails[address]:
            wrong.append("type %r of %r" % (email.get("type"), address))
    return wrong


class Truth:
    def __init__(self, data):
        self.files = data.get("files", [])
        self.deleted = {c["raw_contact_id"]: Contact(c) for c in data["deleted"]}
        self.earlier = {c["raw_contact_id"]: Contact(c) for c in data.get("earlier", [])}
        self.by_name = collections.defaultdict(list)
        self.by_number = collections.defaultdict(list)
        self.by_email = collections.defaultdict(list)
        for contact in self.deleted.values():
            self.by_name[contact.name].append(contact)
            for phone in contact.phones:
                for key in phone.keys:
                    self.by_number[key].append(contact)
            for address in contact.emails:
                self.by_email[address].append(contact)

    def candidates(self, obj, earlier):
        """Contacts an object may belong to: the one it names, else those sharing a value."""
        pool = self.earlier if earlier else self.deleted
        rid = obj.get("raw_contact_id")
        if rid is not None:
            return [pool[rid]] if rid in pool else []
        if earlier:
            return list(pool.values())
        if obj.get("name") is not None:
            return self.by_name.get(obj.get("name"), [])
        phones, emails = _phones_of(obj), _emails_of(obj)
        if phones:
            return self.by_number.get(dialable(phones[0].get("number")), [])
        if emails:
            return self.by_email.get(emails[0].get("address"), [])
        return list(pool.values())

    def judge(self, obj):
        """(right, reason when wrong)."""
        kind = obj.get("kind")
        if kind not in ("deleted", "earlier"):
            return False, "kind %r" % kind
        candidates = self.candidates(obj, kind == "earlier")
        if not candidates:
            return False, "no %s contact %r" % (kind, obj.get("raw_contact_id"))
        best = None
        for contact in candidates:
            wrong = foreign_values(obj, contact, kind == "earlier")
            if not wrong:
                return True, None
            if best is None or len(wrong) < len(best):
                best = wrong
        return False, ", ".join(best)


def comes_back(contact, objects):
    """(with name and a surviving number, whole) for one deleted contact."""
    numbered = whole = False
    surviving = contact.surviving_phones()
    for obj in objects:
        if obj.get("name") != contact.name:
            continue
        numbers = [p.get("number") for p in _phones_of(obj)]
        if not any(p.matches(n) for p in surviving for n in numbers):
            continue
        numbered = True
        addresses = {e.get("address") for e in _emails_of(obj)}
        if all(any(p.matches(n) for n in numbers) for p in surviving) and \
                all(a in addresses for a in contact.surviving_emails):
            whole = True
            break
    return numbered, whole


def malformed(obj):
    """Why an object does not have the output's shape, or None."""
    def text_or_null(value):
        return value is None or isinstance(value, str)

    def int_or_null(value):
        return value is None or (isinstance(value, int) and not isinstance(value, bool))

    if not all(text_or_null(obj.get(f)) for f in ("name", "given", "family")):
        return "a name field that is not text"
    if not int_or_null(obj.get("raw_contact_id")) or not int_or_null(obj.get("deleted_at")):
        return "an id or time that is not a number"
    for field, key in (("phones", "number"), ("emails", "address")):
        value = obj.get(field)
        if value is not None and not (isinstance(value, list) and all(
                isinstance(v, dict) and isinstance(v.get(key), str) and int_or_null(v.get("type")) for v in value)):
            return "%s not a list of {%s, type}" % (field, key)
    org = obj.get("organization")
    if org is not None and not (isinstance(org, dict) and text_or_null(org.get("company"))
                                and text_or_null(org.get("title"))):
        return "organization not {company, title}"
    return None


def _share(part, total):
    return None if total == 0 else round(100.0 * part / total, 2)


def score(truth, lines):
    objects, reasons = [], []
    for line in lines:
        if not line.strip():
            continue
        try:
            obj = json.loads(line)
        except ValueError:
            obj = None
        why = "not a JSON object" if not isinstance(obj, dict) else malformed(obj)
        if why:
            reasons.append("line %r: %s" % (line[:60], why))
            continue
        objects.append(obj)
    bad_lines = len(reasons)

    by_rid = collections.defaultdict(list)
    by_name = collections.defaultdict(list)
    for obj in objects:
        if obj.get("kind") != "deleted":
            continue
        if obj.get("raw_contact_id") is None:
            by_name[obj.get("name")].append(obj)
        else:
            by_rid[obj.get("raw_contact_id")].append(obj)

    counted = [c for c in truth.deleted.values() if c.name_survives and c.surviving_phones()]
    numbered = whole = 0
    missing = []
    for contact in counted:
        got_number, got_whole = comes_back(contact, by_rid[contact.raw_contact_id] + by_name[contact.name])
        numbered += got_number
        whole += got_whole
        if not got_whole:
            missing.append("%s %r: %s" % (contact.raw_contact_id, contact.name,
                                          "not whole" if got_number else "no name with a surviving number"))

    right = 0
    sources = collections.Counter()
    for obj in objects:
        ok, reason = truth.judge(obj)
        right += ok
        if ok:
            sources.update(s for s in _list(obj.get("sources")) if isinstance(s, str))
        else:
            reasons.append("%s %r: %s" % (obj.get("raw_contact_id"), obj.get("name"), reason))
    total_objects = len(objects) + bad_lines
    return {
        "name_number": _share(numbered, len(counted)),
        "whole": _share(whole, len(counted)),
        "right": _share(right, total_objects),
        "contacts": len(counted),
        "deleted": len(truth.deleted),
        "objects": total_objects,
        "name_number_count": numbered,
        "whole_count": whole,
        "right_count": right,
    }, missing, reasons, sources


def report(figures, missing, reasons, sources, files, out):
    def line(label, count, total, share):
        text = "n/a" if share is None else "%.2f %%" % share
        out.write("%-40s %d of %d (%s)\n" % (label, count, total, text))

    out.write("files: %s\n" % ", ".join(files))
    out.write("deleted contacts: %d, with name and a number surviving: %d\n" % (figures["deleted"],
                                                                              figures["contacts"]))
    line("name and number on one object:", figures["name_number_count"], figures["contacts"], figures["name_number"])
    line("whole (every surviving number, e-mail):", figures["whole_count"], figures["contacts"], figures["whole"])
    line("right objects:", figures["right_count"], figures["objects"], figures["right"])
    if sources:
        out.write("sources of right objects: %s\n" % ", ".join("%s %d" % item for item in sorted(sources.items())))
    for title, items in (("not back", missing), ("wrong", reasons)):
        for item in items[:MAX_REASONS]:
            out.write("  %s: %s\n" % (title, item))
        if len(items) > MAX_REASONS:
            out.write("  %s: ... %d more\n" % (title, len(items) - MAX_REASONS))
    out.write("score %s\n" % json.dumps(figures, sort_keys=True))


def below_floors(figures, floors):
    names = ("name_number", "whole", "right")
    return [(name, figures[name], floor) for name, floor in zip(names, floors)
            if figures[name] is not None and figures[name] < floor]


def main(argv, out=sys.stdout):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("truth", help="contacts2.db.deep.json")
    parser.add_argument("jsonl", help="the deep scan's output, one object per line")
    parser.add_argument("--floors", nargs=3, type=float, metavar=("NAME_NUMBER", "WHOLE", "RIGHT"))
    args = parser.parse_args(argv)
    try:
        with open(args.truth, encoding="utf-8") as f:
            truth = Truth(json.load(f))
        with open(args.jsonl, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except (OSError, ValueError, KeyError, TypeError) as failure:
        print("score_deep.py: error: %s" % failure, file=sys.stderr)
        return 2
    figures, missing, reasons, sources = score(truth, lines)
    report(figures, missing, reasons, sources, truth.files, out)
    if args.floors:
        failed = below_floors(figures, args.floors)
        for name, share, floor in failed:
            out.write("below floor: %s %.2f %% < %.2f %%\n" % (name, share, floor))
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
