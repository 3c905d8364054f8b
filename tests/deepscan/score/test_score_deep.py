#!/usr/bin/env python3
"""Checks the deep scan's scorer on a hand-written truth and hand-written output,
and the floor tests' plumbing with output built from a generated phone's truth."""

import copy
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "..", "tools", "contactsgen")
sys.path.insert(0, TOOLS)

import score_deep  # noqa: E402

T = 1733900000000


def phone(number, ptype, normalized, survives=True):
    return {"number": number, "type": ptype, "label": None, "normalized": normalized, "survives": survives}


def person(rid, name, phones, emails=(), given=None, family=None, org=None, name_survives=True):
    return {"raw_contact_id": rid, "contact_id": rid - 50, "name": name, "given": given, "family": family,
            "display_name_source": 40, "phones": list(phones),
            "emails": [{"address": a, "type": t, "label": None, "survives": True} for a, t in emails],
            "organization": org, "deleted_at": T - rid,
            "survives": {"name": name_survives, "given": True, "family": True, "company": True, "title": None}}


TRUTH = {
    "format": "contactsgen-deep-1",
    "files": ["contacts2.db"],
    "deleted": [
        person(101, "Íñigo O'Brien", [phone("+1 206-555-0102", 2, "+12065550102"),
                                      phone("06 12 34 56 78", 1, "+33612345678")],
               [("inigo@b.example", 1)], "Íñigo", "O'Brien", {"company": "Umbrella SA", "title": None}),
        person(102, "王芳", [phone("138 1234 5678", 2, "+8613812345678")], given="芳", family="王"),
        # Not counted: no number survives, or the name does not.
        person(103, "Zoë Dubois", [phone("+33 7 11 22 33 44", 2, "+33711223344", survives=False)]),
        person(104, "Lost Name", [phone("0160 5772561", 2, "+491605772561")], name_survives=False),
        # Two raw contacts of one contact, with the same name.
        person(105, "Anna Rossi", [phone("+39 333 1111111", 2, "+393331111111")]),
        person(106, "Anna Rossi", [phone("+39 333 2222222", 3, "+393332222222")], [("anna@x.example", 2)]),
        # Only marked deleted=1: its rows are live, so nothing of it counts as surviving.
        dict(person(107, "Hugo Petit", [phone("0611111111", 2, "+33611111111", survives=False)],
                    name_survives=False), flagged=True),
    ],
    "earlier": [{"raw_contact_id": 200, "name": "Paul Martin", "emails": [],
                 "phones": [phone("0612000000", 2, "+33612000000")]}],
    "data_rows": {"deleted_rows": 9, "surviving_rows": 8},
}


def out_phone(number, ptype):
    return {"number": number, "type": ptype, "label": None}


def deleted(rid, name, phones=(), emails=(), **extra):
    obj = {"kind": "deleted", "raw_contact_id": rid, "name": name, "given": None, "family": None,
           "phones": [out_phone(n, t) for n, t in phones],
           "emails": [{"address": a, "type": t, "label": None} for a, t in emails],
           "organization": None, "deleted_at": None, "sources": ["data:freeblock"], "confidence": "high"}
    obj.update(extra)
    return obj


PERFECT = [
    deleted(101, "Íñigo O'Brien", [("+1 206-555-0102", 2), ("06 12 34 56 78", 1)], [("inigo@b.example", 1)],
            given="Íñigo", family="O'Brien", organization={"company": "Umbrella SA", "title": None},
            deleted_at=T - 101),
    deleted(102, "王芳", [("138 1234 5678", 2)], given="芳", family="王"),
    deleted(103, "Zoë Dubois"),
    deleted(105, "Anna Rossi", [("+39 333 1111111", 2)]),
    deleted(106, "Anna Rossi", [("+39 333 2222222", 3)], [("anna@x.example", 2)]),
    {"kind": "earlier", "raw_contact_id": 200, "name": "Paul Martin", "phones": [out_phone("0612000000", 2)],
     "emails": []},
]


def changed(index, **fields):
    objects = copy.deepcopy(PERFECT)
    objects[index].update(fields)
    return objects


def lines(objects):
    return [json.dumps(o, ensure_ascii=False) if isinstance(o, dict) else o for o in objects]


def figures(objects):
    result, _, _, _ = score_deep.score(score_deep.Truth(TRUTH), lines(objects))
    return result["name_number"], result["whole"], result["right"]


MERGED_ROSSI = deleted(None, "Anna Rossi", [("+39 333 1111111", 2), ("+39 333 2222222", 3)], [("anna@x.example", 2)])


class Scoring(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("perfect output", PERFECT, (100, 100, 100)),
            ("numbers given in their E.164 or dialable form", changed(
                0, phones=[out_phone("+12065550102", 2), out_phone("0612345678", 1)]), (100, 100, 100)),
            ("ids unknown, matched by content", [dict(o, raw_contact_id=None) for o in PERFECT], (100, 100, 100)),
            ("a missing number lowers whole only", changed(0, phones=[out_phone("+1 206-555-0102", 2)]),
             (100, 75, 100)),
            ("a missing e-mail lowers whole only", changed(4, emails=[]), (100, 75, 100)),
            ("two raw contacts merged into one object count wrong",
             PERFECT[:3] + [MERGED_ROSSI] + PERFECT[5:], (100, 100, 80)),
            ("another contact's number on an object counts wrong",
             changed(3, phones=[out_phone("+39 333 1111111", 2), out_phone("+39 333 2222222", 3)]),
             (100, 100, 83.33)),
            ("an invented e-mail counts wrong", changed(1, emails=[{"address": "x@invented.example", "type": 1}]),
             (100, 100, 83.33)),
            ("an invented company counts wrong", changed(1, organization={"company": "Globex", "title": None}),
             (100, 100, 83.33)),
            ("a wrong type code counts wrong", changed(1, phones=[out_phone("138 1234 5678", 3)]), (100, 100, 83.33)),
            ("a wrong deletion time counts wrong", changed(1, deleted_at=T), (100, 100, 83.33)),
            ("a number under the wrong id neither comes back nor is right",
             changed(1, raw_contact_id=101), (75, 75, 83.33)),
            ("the name alone does not bring a contact back", changed(1, phones=[]), (75, 75, 100)),
            ("a live contact's earlier value as a deleted contact counts wrong",
             PERFECT + [deleted(200, "Paul Martin", [("0612000000", 2)])], (100, 100, 85.71)),
            ("a current number as an earlier value counts wrong",
             changed(5, phones=[out_phone("0612000000", 2), out_phone("0699999999", 2)]), (100, 100, 83.33)),
            ("unreadable and malformed lines count wrong",
             PERFECT + ["{not json", '"a string"', json.dumps(deleted(101, ["a", "list"]))], (100, 100, 66.67)),
            ("a flagged contact reported as deleted is right",
             PERFECT + [deleted(107, "Hugo Petit", [("0611111111", 2)])], (100, 100, 100)),
            ("nothing recovered", [], (0, 0, None)),
        ]
        for title, objects, expected in cases:
            with self.subTest(title):
                self.assertEqual(figures(objects), expected)

    def test_report_and_floors(self):
        folder = tempfile.mkdtemp(prefix="score-deep-")
        self.addCleanup(shutil.rmtree, folder)
        truth = os.path.join(folder, "contacts2.db.deep.json")
        with open(truth, "w", encoding="utf-8") as f:
            json.dump(TRUTH, f, ensure_ascii=False)
        for name, objects, code in [("perfect", PERFECT, 0), ("merged", PERFECT[:3] + [MERGED_ROSSI] + PERFECT[5:], 1)]:
            with self.subTest(name):
                output = os.path.join(folder, name + ".jsonl")
                with open(output, "w", encoding="utf-8") as f:
                    f.write("\n".join(lines(objects)) + "\n")
                printed = io.StringIO()
                self.assertEqual(score_deep.main([truth, output, "--floors", "95", "90", "99"], printed), code)
                last = [l for l in printed.getvalue().splitlines() if l.startswith("score ")][-1]
                score = json.loads(last[len("score "):])
                self.assertEqual((score["contacts"], score["deleted"]), (4, 7))
                if code:
                    self.assertIn("below floor: right 80.00 %", printed.getvalue())
                    self.assertIn("wrong: None 'Anna Rossi': number '+39 333 ", printed.getvalue())
        self.assertEqual(score_deep.main([os.path.join(folder, "missing.json"), truth], io.StringIO()), 2)


def perfect_output(truth_path):
    """What a flawless deep scan prints: every surviving value on its own contact."""
    with open(truth_path, encoding="utf-8") as f:
        truth = json.load(f)
    for contact in truth["deleted"]:
        yield {"kind": "deleted", "raw_contact_id": contact["raw_contact_id"], "name": contact["name"],
               "given": contact["given"], "family": contact["family"],
               "phones": [out_phone(p["number"], p["type"]) for p in contact["phones"] if p["survives"]],
               "emails": [{"address": e["address"], "type": e["type"], "label": None}
                          for e in contact["emails"] if e["survives"]],
               "organization": contact["organization"], "deleted_at": contact["deleted_at"],
               "sources": ["data:freeblock"], "confidence": "high"}
    for contact in truth["earlier"]:
        yield {"kind": "earlier", "raw_contact_id": contact["raw_contact_id"], "name": contact["name"],
               "phones": [out_phone(p["number"], p["type"]) for p in contact["phones"] if p["survives"]],
               "emails": []}


class FloorPlumbing(unittest.TestCase):
    """The floor driver runs a command, keeps its output and scores it: here the
    command prints output built from a generated phone's truth."""

    def test_driver(self):
        folder = tempfile.mkdtemp(prefix="deep-floor-")
        self.addCleanup(shutil.rmtree, folder)
        db = os.path.join(folder, "contacts2.db")
        subprocess.run([sys.executable, os.path.join(TOOLS, "gen_contacts.py"), "--out", db, "--contacts", "150",
                        "--seed", "8", "--journal", "wal-pending", "--linked", "4", "--edited-numbers", "3",
                        "--deep-truth"], check=True, stdout=subprocess.DEVNULL)
        driver = [sys.executable, os.path.join(HERE, "deep_floor.py"), "--truth", db + ".deep.json",
                  "--out", os.path.join(folder, "out.jsonl"), "--floors", "95", "90", "99", "--"]
        for mode, code, expected in [("perfect", 0, '"right": 100.0'), ("merged", 1, "below floor: right"),
                                     ("fails", 1, "exited with 2")]:
            with self.subTest(mode):
                result = subprocess.run(driver + [sys.executable, os.path.abspath(__file__), "--emit", mode, db],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                text = result.stdout.decode("utf-8")
                self.assertEqual(result.returncode, code, text)
                self.assertIn(expected, text)
                if mode == "perfect":
                    self.assertIn('"name_number": 100.0', text)
                    self.assertIn('"whole": 100.0', text)


def emit(mode, db):
    objects = list(perfect_output(db + ".deep.json"))
    if mode == "fails":
        print("not a database", file=sys.stderr)
        return 2
    if mode == "merged":
        # Neighbouring contacts' numbers on one object.
        for first, second in zip(objects[0:-1:2], objects[1::2]):
            first["phones"] += second["phones"]
    for obj in objects:
        print(json.dumps(obj, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--emit":
        sys.exit(emit(sys.argv[2], sys.argv[3]))
    unittest.main(verbosity=2)
