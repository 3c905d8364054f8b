/*
 * Builds what a contact's card shows. A deleted record takes its name and number from its carved
 * line. A live record takes its name, then every data row with its id, filed as organization,
 * phone or email.
 */
#include "contacts/card_content.h"

#include "contacts/carved_records.h"
#include "contacts/display_names.h"
#include "contacts/list_walk.h"
#include "contacts/mime_types.h"
#include "contacts/type_labels.h"
#include "base/codepage.h"

namespace cdv {
namespace {

void FillOnce(std::u16string& line, const char* value) {
  // Keeps the first non-empty value, so later organization rows fill only the fields still blank.
  if (line.empty()) line = Widen(value);
}

}  // namespace

CardContent BuildCardContent(const ContactRecord& record, DataRecord* data, MimeTypeRecord* mimeTypes) {
  CardContent card;
  if (record.deleted != 0) {
    const auto parts = SplitCarvedLine(record.name);
    // A deleted record whose line has no TAB gives an empty card.
    if (parts) {
      card.name = AnsiToUtf16(parts->name);
      card.lines.push_back({u"Mobile:", AnsiToUtf16(parts->number)});
    }
    return card;
  }

  card.name = CardName(record);
  ForEachRecord(data, [&](DataRecord& row) {
    if (row.rawContactId != record.id) return;
    switch (KindOfMimeType(FindLastMimeType(row, mimeTypes))) {
      case RowKind::Organization:
        FillOnce(card.organization[0], row.data1);
        FillOnce(card.organization[1], row.data5);
        FillOnce(card.organization[2], row.data6);
        break;
      case RowKind::Phone: card.lines.push_back({PhoneTypeLabel(ReadTypeCode(row.data2)), Widen(row.data1)}); break;
      case RowKind::Email: {
        const char16_t* label = EmailTypeLabel(ReadTypeCode(row.data2));
        // An empty label falls back to Email.
        card.lines.push_back({*label ? label : u"Email", Widen(row.data1)});
        break;
      }
      case RowKind::Other: break;
    }
  });
  return card;
}

}  // namespace cdv
