"""The truth a deep scan is measured against, written beside the database as
contacts2.db.deep.json (format in README.md): every deleted raw contact with
all of its values, every live contact's earlier values, and for each value
whether its bytes still survive in the database's files."""

import json
import os

import schema
import survival as survival_module

FORMAT = "contactsgen-deep-1"
SUFFIX = ".deep.json"


def _code(text):
    # Type codes are stored as text ('2'); the truth gives them as numbers.
    return int(text) if text is not None and text.isdigit() else None


def _phone(row, values, survival):
    number, ptype, label, normalized = values[:4]
    return {"number": number, "type": _code(ptype), "label": label, "normalized": normalized,
            "survives": survival.survives(number)}


def _email(row, survival):
    return {"address": row.data(1), "type": _code(row.data(2)), "label": row.data(3),
            "survives": survival.survives(row.data(1))}


def deleted_contact(raw, survival):
    name_row = next((row for row in raw.rows if row.mimetype == schema.NAME), None)
    org_row = next((row for row in raw.rows if row.mimetype == schema.ORGANIZATION), None)
    given = name_row.data(2) if name_row else None
    family = name_row.data(3) if name_row else None
    company = org_row.data(1) if org_row else None
    title = org_row.data(4) if org_row else None
    return {
        "raw_contact_id": raw.raw_contact_id,
        "contact_id": raw.contact_id,
        "name": raw.display_name,
        "given": given,
        "family": family,
        "display_name_source": raw.source,
        "phones": [_phone(row, row.values, survival) for row in raw.rows if row.mimetype == schema.PHONE],
        "emails": [_email(row, survival) for row in raw.rows if row.mimetype == schema.EMAIL],
        "organization": {"company": company, "title": title} if org_row else None,
        "deleted_at": raw.deleted_at_ms,
        "survives": {"name": survival.survives(raw.display_name), "given": survival.survives(given),
                     "family": survival.survives(family), "company": survival.survives(company),
                     "title": survival.survives(title)},
    }


def earlier_values(book, removed_rows, edits_before, survival):
    """Per live raw contact: numbers it had before an edit (`edits_before`: [(row,
    old data1..data4)]) or before the user removed them (`removed_rows`)."""
    by_raw = {}
    for row, old in edits_before:
        by_raw.setdefault(row.raw_contact_id, []).append((row.data_id, old))
    for row in removed_rows:
        by_raw.setdefault(row.raw_contact_id, []).append((row.data_id, row.values[:4]))
    out = []
    for raw in book:
        if raw.raw_contact_id not in by_raw or raw.fate == "deleted":
            continue
        olds = sorted(by_raw[raw.raw_contact_id], key=lambda item: item[0])
        out.append({"raw_contact_id": raw.raw_contact_id, "name": raw.display_name,
                    "phones": [_phone(None, values, survival) for _, values in olds], "emails": []})
    return out


def _asked_about(book, removed_rows, edits_before):
    """Every value the truth says survives or not, to search for in one pass."""
    for raw in book:
        if raw.fate == "deleted":
            yield raw.display_name
            for row in raw.rows:
                yield row.data(1)
                if row.mimetype == schema.NAME:
                    yield from (row.data(2), row.data(3))
                elif row.mimetype == schema.ORGANIZATION:
                    yield row.data(4)
    for row in removed_rows:
        yield row.data(1)
    for _, old in edits_before:
        yield old[0]


def write(db, book, removed_rows, edits_before):
    values = set(_asked_about(book, removed_rows, edits_before))
    values.update(data1 for _, _, data1 in survival_module.read_deleted_rows(db))
    survival = survival_module.Survival(db, [v for v in values if isinstance(v, str)])
    truth = {
        "format": FORMAT,
        "files": [os.path.basename(path) for path in survival.files],
        "deleted": [deleted_contact(raw, survival) for raw in book if raw.fate == "deleted"],
        "earlier": earlier_values(book, removed_rows, edits_before, survival),
        "data_rows": survival_module.data_row_survival(db, survival),
    }
    with open(db + SUFFIX, "w", encoding="utf-8", newline="\n") as out:
        json.dump(truth, out, ensure_ascii=False, indent=1, sort_keys=True)
        out.write("\n")
    return truth
