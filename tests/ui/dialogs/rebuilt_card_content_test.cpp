// The contact card's lines for the deep scan's contacts, from hand-made
// rebuilt contacts.
#include "ui/dialogs/rebuilt_card_content.h"

#include <gtest/gtest.h>

#include "fake_measurer.h"
#include "ui/dialogs/text_wrap.h"

namespace {

using cdv::CardContent;
using cdv::deep::RebuiltContact;

// Flattens each line as "label|value" plus a newline, so one string comparison checks the order,
// the labels and the values together; a value that holds its own newlines, such as the deletion
// time or the found-in phrases, shows them inside that entry.
std::u16string Lines(const CardContent& card) {
  std::u16string out;
  for (const cdv::CardLine& line : card.lines) out += line.label + u"|" + line.value + u"\n";
  return out;
}

TEST(RebuiltCard, ShowsTheWholeContactWithItsDeletionTimeAndWhereItWasFound) {
  RebuiltContact c;
  c.rawContactId = 42;
  c.name = "Zoë Ødegård";
  c.company = std::string("Nordlys AS");
  c.title = std::string("Skipper");
  // Phone labels pass through as given; the last phone has an empty label and is expected as
  // "|777", while an email with an empty label is expected to fall back to "Email".
  c.phones = {{"+47 912 34 567", 2, "Mobile"}, {"22 00 11 00", 3, "Work"}, {"555", 0, "Boat"}, {"777", {}, ""}};
  c.emails = {{"zoe@nordlys.no", 2, "Work Email"}, {"z@x.no", {}, ""}};
  // Five sources give three phrases, in order of first appearance: both data freeblock and gap
  // become "deleted data rows", the two write-ahead-log sources merge into one phrase whatever
  // their table, and the raw_contacts freeblock becomes "deleted contact rows".
  c.sources = {"data:freeblock", "data:gap", "phone_lookup:wal", "raw_contacts:freeblock", "data:wal"};
  std::tm deleted{};
  // std::tm counts years from 1900 and months from 0, so these fields give 2013-11-18 14:05:09 on
  // the card.
  deleted.tm_year = 2013 - 1900;
  deleted.tm_mon = 10;
  deleted.tm_mday = 18;
  deleted.tm_hour = 14;
  deleted.tm_min = 5;
  deleted.tm_sec = 9;

  // The deletion time goes by pointer; the next test passes nullptr for an unknown time.
  const CardContent card = cdv::RebuiltCardContent(c, &deleted);
  EXPECT_EQ(card.name, u"Zoë Ødegård");
  EXPECT_EQ(card.organization[0], u"Nordlys AS");
  EXPECT_EQ(card.organization[1], u"Skipper");
  // Only two organization fields are set on the contact, so the third slot is expected to stay
  // empty.
  EXPECT_EQ(card.organization[2], u"");
  EXPECT_EQ(Lines(card),
            u"Mobile|+47 912 34 567\n"
            u"Work|22 00 11 00\n"
            u"Boat|555\n"
            u"|777\n"
            u"Work Email|zoe@nordlys.no\n"
            u"Email|z@x.no\n"
            u"Deleted:|2013-11-18\n14:05:09\n"
            u"Found in:|deleted data rows,\nthe write-ahead log,\ndeleted contact rows\n");
}

TEST(RebuiltCard, AnUnknownNameOrTimeOrSourceShowsNoInventedValue) {
  RebuiltContact c;
  c.phones = {{"0800 111", 2, "Mobile"}};
  // Nothing but one phone is set, and the time is null: the card is expected to show a fixed
  // placeholder name and no Deleted or Found in lines.
  const CardContent card = cdv::RebuiltCardContent(c, nullptr);
  EXPECT_EQ(card.name, u"No Name");
  EXPECT_EQ(card.organization[0], u"");
  EXPECT_EQ(Lines(card), u"Mobile|0800 111\n");
}

TEST(RebuiltCard, SourcesInWords) {
  struct Case {
    std::vector<std::string> sources;
    std::u16string words;
  } cases[] = {
      {{"data:freeblock"}, u"deleted data rows"},
      {{"data:page", "data:gap"}, u"deleted data rows"},
      {{"data_mimetype_data1_index:freelist"}, u"free database pages"},
      {{"raw_contacts:journal", "name_lookup:freeblock", "deleted_contacts:gap"},
       u"the rollback journal,\ndeleted lookup rows,\ndeletion records"},
      // Indexes count as their tables; pieces of the current file name the file.
      {{"data_mimetype_data1_index:freeblock", "data:main", "phone_lookup_min_match_index:gap", "data:freeblock",
        "raw_contact_sort_key1_index:page"},
       u"deleted data rows,\nthe database file,\ndeleted lookup rows,\ndeleted contact rows"},
      {{"some_new_table:gap"}, u"deleted some new table rows"},
      {{}, u""},
  };
  // The phrases are joined with a comma and a newline, and an empty source list gives an empty
  // string.
  for (const Case& c : cases) EXPECT_EQ(cdv::FoundInText(c.sources), c.words);
}

// The card breaks values between characters at its column's width. Whatever
// that width and however wide a line break measures, the "Found in:" block
// shows one phrase after another with no empty line between them.
TEST(RebuiltCard, FoundInBlockHasNoEmptyLineAtAnyColumnWidth) {
  // These six sources give six different phrases, so each prefix taken below adds one more line to
  // the block.
  const std::vector<std::string> sources = {"data:freeblock",           "phone_lookup:gap", "raw_contacts:wal",
                                            "deleted_contacts:journal", "data:main",        "x:freelist"};
  for (size_t count = 1; count <= sources.size(); ++count) {
    const std::u16string text = cdv::FoundInText(std::vector<std::string>(sources.begin(), sources.begin() + count));
    // 0 makes the line break measure as nothing; 6 makes it as wide as every other character of
    // this measurer.
    for (const int breakWidth : {0, 6}) {
      cdv::testing::FakeMeasurer measurer(6, 14);
      measurer.SetWidth(u'\n', breakWidth);
      // Every whole width from 20 to 200 is tried, so each point where a phrase exactly fills a
      // line is reached.
      for (int width = 20; width <= 200; ++width) {
        const cdv::WrappedText wrapped = cdv::WrapByCharacters(text, width, measurer);
        std::u16string shown;
        for (const cdv::WrapPiece& piece : wrapped.pieces) {
          const std::u16string line = text.substr(piece.start, piece.length);
          // A piece made only of CR and LF characters would draw as an empty line.
          ASSERT_NE(line.find_first_not_of(u"\r\n"), std::u16string::npos)
              << "empty line at width " << width << " in " << count << " phrases";
          shown += line;
        }
        // The pieces joined again must equal the text, so no character is lost or repeated.
        EXPECT_EQ(shown, text);
      }
    }
  }
}

TEST(RebuiltCard, EarlierValuesFollowTheLiveLinesMarkedAsEarlier) {
  CardContent card;
  card.name = u"Ada";
  card.lines.push_back({u"Mobile", u"+1 555 0100"});
  RebuiltContact edited;
  edited.kind = cdv::deep::RebuiltKind::kEarlier;
  edited.phones = {{"+1 555 0199", 2, "Mobile"}, {"0123", {}, ""}};
  edited.emails = {{"old@example.org", 1, "Home Email"}};
  // Earlier lines are appended after the card's live lines; each value is labelled "Earlier:", and
  // its type label follows in parentheses on a new line only when the earlier value has one.
  cdv::AddEarlierLines(card, {&edited});
  EXPECT_EQ(Lines(card),
            u"Mobile|+1 555 0100\n"
            u"Earlier:|+1 555 0199\n(Mobile)\n"
            u"Earlier:|0123\n"
            u"Earlier:|old@example.org\n(Home Email)\n");
}

}  // namespace
