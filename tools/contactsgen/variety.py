"""Later changes to a built phone book that a phone in use shows: contacts with a
second raw contact (a synced account joined to the local one), and numbers the
user edited. They draw from their own random.Random, so phone books built
without them stay the same byte for byte."""

import people
import phonebook
import schema


def _plans_of(row):
    # The numbering plan of a phone row, from its E.164 country code.
    e164 = row.data(4) or ""
    for key, (country, _) in sorted(people.PLANS.items(), key=lambda item: -len(item[1][0])):
        if e164.startswith("+" + country):
            return [key]
    return ["fr", "us"]


def add_linked(rng, book, count):
    """Gives `count` contacts a second raw contact of the Google account with the
    same contact_id and name but numbers and e-mails of its own. Half of them are
    deleted contacts (both raw contacts removed: the local one at once, the synced
    one when its sync adapter confirms), half live. Returns the new raw contacts,
    appended to `book` in id order."""
    if count <= 0:
        return []
    named = [raw for raw in book if raw.source == phonebook.SOURCE_STRUCTURED_NAME and raw.rows
             and raw.rows[0].mimetype == schema.NAME]
    deleted = [raw for raw in named if raw.fate == "deleted"]
    live = [raw for raw in named if raw.fate == "live"]
    picked = rng.sample(deleted, min(len(deleted), (count + 1) // 2))
    picked += rng.sample(live, min(len(live), count - len(picked)))
    picked.sort(key=lambda raw: raw.raw_contact_id)
    raw_ids = phonebook.IdSequence(rng, max(raw.raw_contact_id for raw in book) + rng.randrange(1, 30))
    data_ids = phonebook.IdSequence(rng, max(row.data_id for raw in book for row in raw.rows) + rng.randrange(1, 30))
    added = []
    for first in picked:
        raw = phonebook.RawContact(raw_ids.take(), first.contact_id)
        raw.account_id = phonebook.GOOGLE_ACCOUNT
        raw.sourceid = "%x" % rng.getrandbits(60)
        raw.display_name, raw.display_name_alt = first.display_name, first.display_name_alt
        raw.fate, raw.deleted_at_ms = first.fate, first.deleted_at_ms
        name = first.rows[0]
        raw.rows.append(phonebook.DataRow(data_ids.take(), raw.raw_contact_id, schema.NAME, name.values))
        phones = [row for row in first.rows if row.mimetype == schema.PHONE]
        plans = _plans_of(phones[0]) if phones else ["fr", "us"]
        for _ in range(1 + (rng.random() < 0.4)):
            typed, ptype, label, e164 = people.make_phone(rng, plans)
            raw.rows.append(phonebook.DataRow(data_ids.take(), raw.raw_contact_id, schema.PHONE,
                                              [typed, ptype, label, e164]))
        address, etype, label = people.make_email(rng, name.data(2), name.data(3), raw.raw_contact_id)
        raw.rows.append(phonebook.DataRow(data_ids.take(), raw.raw_contact_id, schema.EMAIL,
                                          [address, etype, label, None]))
        if rng.random() < 0.5:
            company, otype, label, title = people.make_organization(rng)
            raw.rows.append(phonebook.DataRow(data_ids.take(), raw.raw_contact_id, schema.ORGANIZATION,
                                              [company, otype, label, title]))
        added.append(raw)
    book.extend(added)
    return added


def pick_edits(rng, book, removed_rows, count):
    """Chooses `count` numbers of live contacts that the user changes after they
    were written. Returns [(row, new values of data1..data4)]; the rows keep their
    old values until the writer applies the edit."""
    if count <= 0:
        return []
    removed = {row.data_id for row in removed_rows}
    rows = [row for raw in book if raw.fate == "live" for row in raw.rows
            if row.mimetype == schema.PHONE and row.data(4) and row.data_id not in removed]
    edits = []
    for row in sorted(rng.sample(rows, min(count, len(rows))), key=lambda r: r.data_id):
        typed, _, _, e164 = people.make_phone(rng, _plans_of(row))
        while e164 is None or typed == row.data(1):
            typed, _, _, e164 = people.make_phone(rng, _plans_of(row))
        # The type and label stay; the number changes.
        edits.append((row, [typed, row.data(2), row.data(3), e164]))
    return edits
