#!/usr/bin/env python3
"""deep_truth_tsv.py DB: writes DB.deep.tsv from the generator's DB.deep.json,
one value a line, for the window tests to read without a JSON parser:

    kind  raw_contact_id  name  name_survives  field  value  type  survives

kind is "deleted" or "earlier"; field is "contact" (one line per contact,
no value), "phone", "email", "company" or "title"; type is the Phone.TYPE or
Email.TYPE code, empty when unknown; survives is 1 when the value's bytes
are still in the database's files, else 0. A deleted contact's
"deleted_at" line carries the deletion time in milliseconds as its value."""

import json
import sys


def flag(value):
    return "1" if value else "0"


def main(db):
    with open(db + ".deep.json", encoding="utf-8") as f:
        truth = json.load(f)
    lines = ["kind\traw_contact_id\tname\tname_survives\tfield\tvalue\ttype\tsurvives"]

    def add(kind, contact, field, value="", code=None, survives=False):
        name = contact.get("name") or ""
        name_survives = (contact.get("survives") or {}).get("name", True) if kind == "deleted" else True
        lines.append("\t".join([kind, str(contact["raw_contact_id"]), name, flag(name_survives), field,
                                value or "", "" if code is None else str(code), flag(survives)]))

    for kind in ("deleted", "earlier"):
        for contact in truth.get(kind, []):
            add(kind, contact, "contact")
            for phone in contact.get("phones") or []:
                add(kind, contact, "phone", phone["number"], phone.get("type"), phone.get("survives"))
            for email in contact.get("emails") or []:
                add(kind, contact, "email", email["address"], email.get("type"), email.get("survives"))
            org = contact.get("organization") or {}
            survives = contact.get("survives") or {}
            if org.get("company"):
                add(kind, contact, "company", org["company"], None, survives.get("company"))
            if org.get("title"):
                add(kind, contact, "title", org["title"], None, survives.get("title"))
            if contact.get("deleted_at") is not None:
                add(kind, contact, "deleted_at", str(contact["deleted_at"]), None, True)
    with open(db + ".deep.tsv", "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
