#!/usr/bin/env python3
"""Checks the contacts2.db generator by running it and reading what it wrote:
the database with plain SQLite and the record headers of its pages, the truth
files as a C++ reader would split them."""

import collections
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "contactsgen",
                         "gen_contacts.py")
NAME = "vnd.android.cursor.item/name"
PHONE = "vnd.android.cursor.item/phone_v2"
EMAIL = "vnd.android.cursor.item/email_v2"


def binary_phonebook(a, b):
    return (a > b) - (a < b)


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "file must end with a newline"
    header = lines[0].split("\t")
    rows = [line.split("\t") for line in lines[1:-1]]
    for row in rows:
        assert len(row) == len(header), row
    return header, rows


def read_info(db):
    _, rows = read_tsv(db + ".info.tsv")
    return {k: v for k, v in rows}


def open_db(db):
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    con.create_collation("PHONEBOOK", binary_phonebook)
    return con


class Scratch:
    root = None

    @classmethod
    def folder(cls, name):
        if cls.root is None:
            base = os.environ.get("CONTACTSGEN_SCRATCH")
            if base:
                shutil.rmtree(base, ignore_errors=True)
                os.makedirs(base)
                cls.root = base
            else:
                cls.root = tempfile.mkdtemp(prefix="contactsgen-")
        path = os.path.join(cls.root, name)
        os.makedirs(path, exist_ok=True)
        return path


_generated = {}


def generate(name, *options):
    """Runs the generator once per option set; returns the database path."""
    key = tuple(options)
    if key not in _generated:
        db = os.path.join(Scratch.folder(name), "contacts2.db")
        subprocess.run([sys.executable, GENERATOR, "--out", db] + list(options), check=True,
                       stdout=subprocess.DEVNULL)
        _generated[key] = db
    return _generated[key]


def data_record_widths(db):
    """Column counts of every record in the data table's b-tree, read from the pages."""
    with open(db, "rb") as f:
        image = f.read()
    page_size = struct.unpack(">H", image[16:18])[0] or 65536
    con = open_db(db)
    root = con.execute("SELECT rootpage FROM sqlite_master WHERE type='table' AND name='data'").fetchone()[0]
    con.close()

    def varint(buf, pos):
        value = 0
        for i in range(9):
            byte = buf[pos + i]
            if i == 8:
                return (value << 8) | byte, pos + 9
            value = (value << 7) | (byte & 0x7F)
            if byte < 0x80:
                return value, pos + i + 1
        raise AssertionError("varint")

    widths = collections.Counter()
    stack, seen = [root], set()
    while stack:
        page = stack.pop()
        assert page not in seen, "page visited twice"
        seen.add(page)
        base = (page - 1) * page_size
        head = base + (100 if page == 1 else 0)
        kind = image[head]
        cells = struct.unpack(">H", image[head + 3:head + 5])[0]
        pointers = head + (12 if kind == 0x05 else 8)
        if kind == 0x05:
            stack.append(struct.unpack(">I", image[head + 8:head + 12])[0])
        for i in range(cells):
            cell = base + struct.unpack(">H", image[pointers + 2 * i:pointers + 2 * i + 2])[0]
            if kind == 0x05:
                stack.append(struct.unpack(">I", image[cell:cell + 4])[0])
                continue
            assert kind == 0x0D, "unexpected page type %d" % kind
            _, pos = varint(image, cell)  # payload length
            _, pos = varint(image, pos)  # rowid
            header_len, end = varint(image, pos)
            end = pos + header_len
            _, pos = varint(image, pos)
            columns = 0
            while pos < end:
                _, pos = varint(image, pos)
                columns += 1
            widths[columns] += 1
    return widths


def live_selection(con):
    return [["" if v is None else str(v) for v in row] for row in con.execute(
        "SELECT r._id, r.display_name, r.display_name_source, r.deleted, m.mimetype, "
        "d.data1, d.data2, d.data3, d.data4 FROM data d JOIN raw_contacts r ON r._id = d.raw_contact_id "
        "JOIN mimetypes m ON m._id = d.mimetype_id ORDER BY d.raw_contact_id, d._id")]


LAYOUTS = {
    # layout: (columns of data, index of data1, index of hash_id or None)
    "modern": (32, 9, 4),
    "kitkat": (27, 8, None),
    "upgraded": (32, 8, 27),
}


class TruthAgreesWithDatabase(unittest.TestCase):
    CASES = [
        ("modern", "--contacts", "400", "--seed", "11", "--layout", "modern", "--removed-numbers", "5"),
        ("kitkat", "--contacts", "400", "--seed", "12", "--layout", "kitkat"),
        ("upgraded", "--contacts", "400", "--seed", "13", "--layout", "upgraded", "--journal", "wal"),
        ("modern", "--contacts", "300", "--seed", "14", "--page-size", "1024", "--journal", "truncate",
         "--auto-vacuum", "none"),
        ("kitkat", "--contacts", "300", "--seed", "15", "--layout", "kitkat", "--page-size", "65536",
         "--deleted-share", "0.5"),
    ]

    def test_cases(self):
        for case in self.CASES:
            layout, options = case[0], case[1:]
            with self.subTest(options=" ".join(options)):
                self.check(layout, generate("truth-%s-%s" % (layout, options[3]), *options), options)

    def check(self, layout, db, options):
        info = read_info(db)
        columns, data1, hash_index = LAYOUTS[layout]
        con = open_db(db)
        self.assertEqual(con.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        for suffix in ("-wal", "-shm", "-journal"):
            self.assertFalse(os.path.exists(db + suffix), suffix)
        with open(db, "rb") as f:
            header = f.read(100)
        self.assertEqual(header[18:20], b"\x01\x01", "a plain reader must not need a -wal file")
        page_size = int(options[options.index("--page-size") + 1]) if "--page-size" in options else 4096
        self.assertEqual(con.execute("PRAGMA page_size").fetchone()[0], page_size)
        self.assertEqual(info["page_size"], str(page_size))

        names = [r[1] for r in con.execute("PRAGMA table_info(data)")]
        self.assertEqual(len(names), columns)
        self.assertEqual((names[3], names[data1]), ("raw_contact_id", "data1"))
        self.assertEqual(info["data_columns"], str(columns))
        self.assertEqual(info["raw_contact_id_index"], "3")
        self.assertEqual(info["data1_index"], str(data1))
        self.assertEqual(info["hash_id_index"], "" if hash_index is None else str(hash_index))
        if hash_index is not None:
            self.assertEqual(names[hash_index], "hash_id")

        # Live truth == what SELECT returns, NULL read as an empty field.
        header, live = read_tsv(db + ".live.tsv")
        self.assertEqual(header, ["raw_contact_id", "display_name", "display_name_source", "deleted_flag",
                                  "mimetype", "data1", "data2", "data3", "data4"])
        self.assertEqual(live_selection(con), live)
        self.assertEqual(info["live_rows"], str(len(live)))

        # Deleted rows are gone from every query, yet their bytes are still in the file.
        header, deleted = read_tsv(db + ".deleted.tsv")
        self.assertEqual(header, ["raw_contact_id", "mimetype", "data1"])
        self.assertEqual(info["deleted_rows"], str(len(deleted)))
        self.assertGreater(len(deleted), 0)
        live_keys = collections.Counter((r[0], r[4], r[5]) for r in live)
        for rid, mimetype, value in deleted:
            self.assertNotIn((rid, mimetype, value), live_keys)
        removed_contacts = {rid for rid, _, _ in deleted} - {r[0] for r in live}
        self.assertEqual(len(removed_contacts), int(info["deleted_contacts"]))
        remaining = {str(r[0]) for r in con.execute("SELECT _id FROM raw_contacts")}
        self.assertFalse(removed_contacts & remaining)
        self.assertEqual(con.execute("SELECT count(*) FROM contacts").fetchone()[0],
                         int(info["contacts"]) - int(info["deleted_contacts"]) - int(info["flagged_contacts"]))
        self.assertEqual(con.execute("SELECT count(*) FROM deleted_contacts").fetchone()[0],
                         int(info["deleted_contacts"]) + int(info["flagged_contacts"]))
        with open(db, "rb") as f:
            image = f.read()
        values = [v for _, _, v in deleted if v]
        surviving = sum(v.encode("utf-8") in image for v in values)
        self.assertGreater(surviving, 0.9 * len(values), "deleted bytes must stay in the file")

        # Flagged contacts: deleted=1, no contact, rows kept and listed as live with the flag.
        flagged = con.execute("SELECT _id, contact_id, dirty FROM raw_contacts WHERE deleted=1").fetchall()
        self.assertEqual(len(flagged), int(info["flagged_contacts"]))
        for rid, contact, dirty in flagged:
            self.assertEqual((contact, dirty), (None, 1))
            self.assertTrue(any(r[0] == str(rid) and r[3] == "1" for r in live))
        con.close()


class FixtureDatabase(TruthAgreesWithDatabase):
    """A database made by the CMake fixture helper, named by CONTACTSGEN_FIXTURE_DB."""

    def test_cases(self):
        db = os.environ.get("CONTACTSGEN_FIXTURE_DB")
        if not db:
            self.skipTest("CONTACTSGEN_FIXTURE_DB not set")
        info = read_info(db)
        self.check(info["layout"], db, ["--page-size", info["page_size"]])


class RecordLayout(unittest.TestCase):
    def test_record_widths_per_layout(self):
        for layout, widths in [("modern", {32}), ("kitkat", {27}), ("upgraded", {27, 32})]:
            with self.subTest(layout=layout):
                db = generate("widths-" + layout, "--contacts", "600", "--seed", "5", "--layout", layout,
                              "--deleted-share", "0")
                self.assertEqual(set(data_record_widths(db)), widths)
        upgraded = generate("widths-upgraded", "--contacts", "600", "--seed", "5", "--layout", "upgraded",
                            "--deleted-share", "0")
        first_wide = int(read_info(upgraded)["first_wide_data_id"])
        con = open_db(upgraded)
        hash_ids = con.execute("SELECT _id < ?, hash_id IS NULL, count(*) FROM data GROUP BY 1, 2",
                               (first_wide,)).fetchall()
        self.assertEqual([(a, b) for a, b, _ in hash_ids], [(0, 0), (1, 1)])

    def test_schema_needs_phonebook_collation(self):
        db = generate("schema", "--contacts", "50", "--seed", "2")
        con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
        sql = con.execute("SELECT sql FROM sqlite_master WHERE name='raw_contacts'").fetchone()[0]
        self.assertIn("sort_key TEXT COLLATE PHONEBOOK", sql)
        with self.assertRaisesRegex(sqlite3.OperationalError, "no such collation sequence: PHONEBOOK"):
            con.execute("SELECT display_name FROM raw_contacts ORDER BY sort_key").fetchall()
        triggers = {r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='trigger'")}
        self.assertTrue({"raw_contacts_deleted", "data_deleted"} <= triggers)
        mimetypes = con.execute("SELECT _id, mimetype FROM mimetypes ORDER BY _id").fetchall()
        self.assertEqual(mimetypes[0], (1, "vnd.android.cursor.item/email_v2"))
        self.assertEqual(mimetypes[4], (5, PHONE))
        self.assertEqual(mimetypes[6], (7, NAME))
        self.assertEqual(len(mimetypes), 16)


class Content(unittest.TestCase):
    def test_phone_book_looks_real(self):
        db = generate("content", "--contacts", "2500", "--seed", "21", "--deleted-share", "0.2")
        con = open_db(db)
        q = lambda sql: con.execute(sql).fetchall()  # noqa: E731
        # Type codes are text, as Android stores them.
        self.assertEqual(q("SELECT DISTINCT typeof(d.data2) FROM data d JOIN mimetypes m ON m._id=d.mimetype_id "
                           "WHERE m.mimetype IN ('%s','%s')" % (PHONE, EMAIL)), [("text",)])
        phone_types = {r[0] for r in q("SELECT data2 FROM data WHERE mimetype_id=5")}
        self.assertTrue({"0", "1", "2", "3", "12"} <= phone_types)
        self.assertEqual(q("SELECT count(*) FROM data WHERE mimetype_id=5 AND data2='0' AND data3 IS NULL"), [(0,)])
        self.assertIn("7", {r[0] for r in q("SELECT data2 FROM data WHERE mimetype_id=1")})
        self.assertGreater(q("SELECT count(*) FROM data WHERE mimetype_id=4 AND data4 IS NOT NULL")[0][0], 0)
        sources = {r[0] for r in q("SELECT DISTINCT display_name_source FROM raw_contacts")}
        self.assertTrue({10, 20, 40} <= sources)
        self.assertEqual(q("SELECT count(*) FROM raw_contacts r JOIN data d ON d.raw_contact_id=r._id "
                           "AND d.mimetype_id=7 WHERE r.display_name_source != 40"), [(0,)])
        self.assertEqual(q("SELECT count(*) FROM raw_contacts r JOIN data d ON d.raw_contact_id=r._id "
                           "AND d.mimetype_id=7 WHERE d.data1 != r.display_name"), [(0,)])
        names = "".join(r[0] for r in q("SELECT display_name FROM raw_contacts"))
        for label, test in [("accented Latin", lambda c: "\u00c0" <= c <= "\u017f"),
                            ("Chinese", lambda c: "\u4e00" <= c <= "\u9fff"),
                            ("Cyrillic", lambda c: "\u0400" <= c <= "\u04ff"),
                            ("Arabic", lambda c: "\u0600" <= c <= "\u06ff"),
                            ("emoji beyond the BMP", lambda c: ord(c) > 0xFFFF)]:
            self.assertTrue(any(test(c) for c in names), label)
        # A phone in use: ids in the thousands, with gaps.
        low, high, count = q("SELECT min(_id), max(_id), count(*) FROM data")[0]
        self.assertGreaterEqual(low, 1000)
        self.assertGreater(high - low + 1, count)
        self.assertGreaterEqual(q("SELECT min(_id) FROM raw_contacts")[0][0], 100)


class Determinism(unittest.TestCase):
    FILES = ("", ".live.tsv", ".deleted.tsv", ".info.tsv")

    def read_all(self, db):
        out = []
        for suffix in self.FILES:
            with open(db + suffix, "rb") as f:
                out.append(f.read())
        return out

    def test_same_seed_same_bytes(self):
        for layout, journal in [("modern", "wal"), ("kitkat", "delete"), ("upgraded", "truncate")]:
            with self.subTest(layout=layout, journal=journal):
                options = ["--contacts", "300", "--seed", "99", "--layout", layout, "--journal", journal]
                first = generate("same-a-" + layout, *options)
                again = os.path.join(Scratch.folder("same-b-" + layout), "contacts2.db")
                subprocess.run([sys.executable, GENERATOR, "--out", again] + options, check=True,
                               stdout=subprocess.DEVNULL)
                self.assertEqual(self.read_all(first), self.read_all(again))
                # Writing over an existing database gives the same file again.
                subprocess.run([sys.executable, GENERATOR, "--out", again] + options, check=True,
                               stdout=subprocess.DEVNULL)
                self.assertEqual(self.read_all(first), self.read_all(again))
        other = generate("same-other", "--contacts", "300", "--seed", "100", "--layout", "modern", "--journal", "wal")
        self.assertNotEqual(self.read_all(other)[0], self.read_all(generate("same-a-modern", "--contacts", "300",
                            "--seed", "99", "--layout", "modern", "--journal", "wal"))[0])


def wal_frames(path):
    """(page size, header salts, [(page number, salts)] of every whole frame) of a -wal."""
    with open(path, "rb") as f:
        wal = f.read()
    magic, _, page_size, _, salt1, salt2 = struct.unpack(">6I", wal[:24])
    assert magic in (0x377F0682, 0x377F0683), "WAL magic"
    size = 24 + page_size
    frames = [struct.unpack(">I4xII", wal[32 + i * size:32 + i * size + 16])
              for i in range((len(wal) - 32) // size)]
    return page_size, (salt1, salt2), [(page, (a, b)) for page, a, b in frames]


def current_state(db, scratch):
    """A scratch copy of the database with its -wal, opened: SQLite applies the log."""
    os.makedirs(scratch, exist_ok=True)
    copy = os.path.join(scratch, "contacts2.db")
    for suffix in ("", "-wal"):
        if os.path.exists(copy + suffix):
            os.remove(copy + suffix)
        if os.path.exists(db + suffix):
            shutil.copyfile(db + suffix, copy + suffix)
    con = sqlite3.connect(copy)
    con.create_collation("PHONEBOOK", binary_phonebook)
    return con


class KeptCompanions(unittest.TestCase):
    """Layouts that leave the -wal or the PERSIST -journal beside the database."""

    COMMON = ["--contacts", "300", "--seed", "31", "--linked", "4", "--edited-numbers", "4"]

    def generate(self, journal, *extra):
        return generate("kept-" + journal + "".join(extra), *(self.COMMON + ["--journal", journal] + list(extra)))

    def test_deletes_still_in_the_log(self):
        db = self.generate("wal-pending")
        with open(db, "rb") as f:
            self.assertEqual(f.read(100)[18:20], b"\x02\x02", "a WAL database")
        self.assertFalse(os.path.exists(db + "-shm") or os.path.exists(db + ".work"))
        _, deleted = read_tsv(db + ".deleted.tsv")
        _, live = read_tsv(db + ".live.tsv")
        gone = {r[0] for r in deleted} - {r[0] for r in live}
        # The main file alone still shows every deleted contact as live ...
        alone = sqlite3.connect("file:%s?immutable=1" % db, uri=True)
        ids = {str(r[0]) for r in alone.execute("SELECT _id FROM raw_contacts")}
        self.assertTrue(gone and gone <= ids)
        alone.close()
        # ... the log, applied, gives the truth's live state, and holds several commits.
        con = current_state(db, Scratch.folder("kept-pending-open"))
        self.assertEqual(live_selection(con), live)
        self.assertEqual(con.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        con.close()
        _, salts, frames = wal_frames(db + "-wal")
        self.assertTrue(frames and all(s == salts for _, s in frames))
        self.assertGreater(len(frames), len({page for page, _ in frames}), "pages written by several commits")

    def test_checkpointed_wal_with_secure_delete(self):
        db = self.generate("wal-checkpointed", "--secure-delete")
        _, live = read_tsv(db + ".live.tsv")
        con = current_state(db, Scratch.folder("kept-checkpointed-open"))
        self.assertEqual(live_selection(con), live)
        con.close()
        # Freed cells are zeroed in the main file: the only deleted numbers left there
        # belong to rows it still holds, deleted by commits not yet checkpointed.
        with open(db, "rb") as f:
            image = f.read()
        alone = sqlite3.connect("file:%s?immutable=1" % db, uri=True)
        unmerged = {r[0] for r in alone.execute("SELECT data1 FROM data")}
        alone.close()
        live_text = "\t".join("\t".join(r) for r in live)
        _, deleted = read_tsv(db + ".deleted.tsv")
        numbers = [v for _, m, v in deleted if m == PHONE and v not in live_text]
        self.assertGreater(len(numbers), 50)
        in_main = [v for v in numbers if v.encode("utf-8") in image]
        self.assertLess(len(in_main), len(numbers) / 4)
        self.assertEqual([v for v in in_main if v not in unmerged], [])
        # The log keeps frames of older checkpoint generations past its valid end.
        page_size, salts, frames = wal_frames(db + "-wal")
        self.assertGreater(len({s for _, s in frames}), 1)
        self.assertLessEqual(os.path.getsize(db + "-wal"), 524288 + 32 + 24 + page_size)
        self.assertFalse(os.path.exists(db + ".deep.json"), "no deep truth unless asked")

    def test_persist_journal(self):
        db = self.generate("persist")
        with open(db, "rb") as f:
            self.assertEqual(f.read(100)[18:20], b"\x01\x01")
        _, live = read_tsv(db + ".live.tsv")
        self.assertEqual(live_selection(open_db(db)), live)
        with open(db + "-journal", "rb") as f:
            journal = f.read()
        self.assertEqual(journal[:28], bytes(28), "header zeroed at commit")
        # Page images of the last transactions follow the header sector.
        page = struct.unpack(">I", journal[512:516])[0]
        self.assertGreaterEqual(page, 1)
        self.assertGreater(len(journal), 512 + 4096)

    def test_same_seed_same_bytes(self):
        for journal, extra in [("wal-pending", []), ("wal-checkpointed", ["--secure-delete"]), ("persist", [])]:
            with self.subTest(journal=journal):
                first = self.generate(journal, *extra)
                again = os.path.join(Scratch.folder("kept-again-" + journal), "contacts2.db")
                subprocess.run([sys.executable, GENERATOR, "--out", again, "--journal", journal] + self.COMMON + extra,
                               check=True, stdout=subprocess.DEVNULL)
                for suffix in ("", "-wal", "-journal", ".live.tsv", ".deleted.tsv"):
                    self.assertEqual(os.path.exists(first + suffix), os.path.exists(again + suffix), suffix)
                    if os.path.exists(first + suffix):
                        with open(first + suffix, "rb") as a, open(again + suffix, "rb") as b:
                            self.assertEqual(a.read(), b.read(), suffix)


class DeepTruth(unittest.TestCase):
    def test_agrees_with_the_row_truth(self):
        db = generate("deep", "--contacts", "400", "--seed", "41", "--linked", "6", "--edited-numbers", "5",
                      "--removed-numbers", "3", "--journal", "wal-pending", "--deep-truth")
        with open(db + ".deep.json", encoding="utf-8") as f:
            truth = json.load(f)
        self.assertEqual(truth["files"], ["contacts2.db", "contacts2.db-wal"])
        _, deleted = read_tsv(db + ".deleted.tsv")
        _, live = read_tsv(db + ".live.tsv")
        live_ids = {r[0] for r in live}
        by_raw = collections.defaultdict(list)
        for rid, mimetype, value in deleted:
            by_raw[rid].append((mimetype, value))
        contacts = {str(c["raw_contact_id"]): c for c in truth["deleted"] if not c["flagged"]}
        self.assertEqual(set(contacts), set(by_raw) - live_ids)
        # Flagged contacts are listed too, their values all live, so none survives as deleted.
        flagged = [c for c in truth["deleted"] if c["flagged"]]
        self.assertEqual({str(c["raw_contact_id"]) for c in flagged}, {r[0] for r in live if r[3] == "1"})
        for contact in flagged:
            self.assertFalse(contact["survives"]["name"] or any(p["survives"] for p in contact["phones"]))
        for rid, contact in contacts.items():
            rows = by_raw[rid]
            self.assertEqual(sorted(p["number"] for p in contact["phones"]), sorted(v for m, v in rows if m == PHONE))
            self.assertEqual(sorted(e["address"] for e in contact["emails"]), sorted(v for m, v in rows if m == EMAIL))
            if any(m == NAME for m, _ in rows):
                self.assertIn((NAME, contact["name"]), rows)
            self.assertIsInstance(contact["deleted_at"], int)
        # A linked contact: two deleted raw contacts with one contact id.
        shared = collections.Counter(c["contact_id"] for c in contacts.values())
        self.assertTrue(any(n == 2 for n in shared.values()))
        con = current_state(db, Scratch.folder("deep-open"))
        self.assertTrue(con.execute("SELECT count(*) FROM (SELECT contact_id FROM raw_contacts WHERE deleted=0 "
                                    "GROUP BY contact_id HAVING count(*) = 2)").fetchone()[0] > 0)
        con.close()
        # Earlier values: 3 removed and 5 edited numbers of live contacts, none of them current.
        earlier = [(str(e["raw_contact_id"]), p["number"]) for e in truth["earlier"] for p in e["phones"]]
        self.assertEqual(len(earlier), 8)
        current = {(r[0], r[5]) for r in live}
        for rid, number in earlier:
            self.assertIn(rid, live_ids)
            self.assertNotIn((rid, number), current)
        self.assertEqual(truth["data_rows"]["deleted_rows"], len(deleted))
        self.assertGreater(truth["data_rows"]["surviving_rows"], 0.8 * len(deleted))
        # Written over without --deep-truth, the old deep truth goes with the old database.
        subprocess.run([sys.executable, GENERATOR, "--out", db, "--contacts", "20"], check=True,
                       stdout=subprocess.DEVNULL)
        self.assertFalse(os.path.exists(db + ".deep.json"))
        self.assertFalse(os.path.exists(db + "-wal"))


class SurvivalOnAHandBuiltFile(unittest.TestCase):
    def test_value_survives_only_where_its_bytes_are_and_no_live_text_holds_it(self):
        sys.path.insert(0, os.path.dirname(GENERATOR))
        import survival
        db = os.path.join(Scratch.folder("survival"), "contacts2.db")
        for suffix in ("", "-journal"):
            if os.path.exists(db + suffix):
                os.remove(db + suffix)
        con = sqlite3.connect(db)
        con.execute("PRAGMA secure_delete=OFF")
        con.execute("CREATE TABLE t (x TEXT)")
        con.executemany("INSERT INTO t VALUES (?)", [("Acme Corp",), ("Íñigo O'Brien +1 206-555-0102",),
                                                     ("Acme Corp",), ("zoë@example.org",)])
        con.commit()
        con.execute("DELETE FROM t WHERE rowid IN (2, 3)")
        con.commit()
        con.close()
        with open(db + "-journal", "wb") as f:
            f.write(b"\0" * 28 + "only-in-journal".encode("utf-8"))
        check = survival.Survival(db)
        self.assertEqual(check.files, [db, db + "-journal"])
        for value, expected in [("Íñigo O'Brien", True), ("+1 206-555-0102", True), ("only-in-journal", True),
                                ("Acme Corp", False),  # a live row holds it too
                                ("Acme", False), ("zoë", False),  # part of a live value
                                ("never written", False), (None, None), ("", None)]:
            with self.subTest(value=value):
                self.assertEqual(check.survives(value), expected)


class Extremes(unittest.TestCase):
    def test_all_deleted(self):
        db = generate("all", "--contacts", "200", "--seed", "3", "--all-deleted")
        con = open_db(db)
        self.assertEqual(con.execute("SELECT (SELECT count(*) FROM data), (SELECT count(*) FROM raw_contacts), "
                                     "(SELECT count(*) FROM contacts), (SELECT count(*) FROM phone_lookup)"
                                     ).fetchone(), (0, 0, 0, 0))
        self.assertEqual(con.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        self.assertEqual(read_tsv(db + ".live.tsv")[1], [])
        _, deleted = read_tsv(db + ".deleted.tsv")
        info = read_info(db)
        self.assertEqual((info["deleted_contacts"], info["flagged_contacts"]), ("200", "0"))
        self.assertEqual(len({r[0] for r in deleted}), 200)

    def test_no_contacts(self):
        db = generate("empty", "--contacts", "0", "--seed", "3")
        self.assertEqual(read_tsv(db + ".deleted.tsv")[1], [])
        self.assertEqual(open_db(db).execute("PRAGMA integrity_check").fetchall(), [("ok",)])

    def test_bad_options_are_refused(self):
        out = os.path.join(Scratch.folder("bad"), "contacts2.db")
        for options in (["--contacts", "-1"], ["--contacts", "5", "--deleted-share", "1.5"],
                        ["--contacts", "5", "--page-size", "3000"], ["--contacts", "5", "--page-size", "131072"],
                        ["--contacts", "5", "--layout", "jellybean"]):
            with self.subTest(options=options):
                result = subprocess.run([sys.executable, GENERATOR, "--out", out] + options,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"error", result.stderr)
                self.assertFalse(os.path.exists(out))
        blocked = os.path.join(Scratch.folder("bad"), "folder", "contacts2.db")
        os.makedirs(blocked)
        result = subprocess.run([sys.executable, GENERATOR, "--out", blocked, "--contacts", "5"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
