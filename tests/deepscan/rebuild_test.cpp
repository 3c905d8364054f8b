// The rebuild as a pure step over pieces: grouping, linking by data _id,
// live values, earlier values, each value once, clean text only.
#include <gtest/gtest.h>

#include "deepscan/rebuild.h"
#include "tests/deepscan/mini_phone.h"

namespace {

using namespace cdv::deep;
using cdvtest::Lookup;

DataPiece Row(int64_t raw, Mime mime, std::string data1, std::optional<std::string> data2 = std::nullopt,
              std::optional<int64_t> dataId = std::nullopt) {
  DataPiece p;
  p.rawContactId = raw;
  p.mime = mime;
  p.data1 = std::move(data1);
  p.data2 = std::move(data2);
  p.dataId = dataId;
  p.source = "data:freeblock";
  return p;
}

TEST(Rebuild, GroupsByRawContactAndNeverJoinsTwo) {
  Pieces pieces;
  DataPiece name = Row(5, Mime::kName, "Ana Ruiz", "Ana");
  name.data3 = "Ruiz";
  pieces.data = {name, Row(5, Mime::kPhone, "600 111 222", "2"), Row(6, Mime::kPhone, "600 333 444", "1"),
                 Row(5, Mime::kEmail, "ana@x.example", "2"), Row(5, Mime::kOrganization, "Acme")};
  pieces.data.back().data4 = "CTO";
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].rawContactId, 5);
  EXPECT_EQ(out[0].name, "Ana Ruiz");
  EXPECT_EQ(out[0].given, "Ana");
  EXPECT_EQ(out[0].family, "Ruiz");
  ASSERT_EQ(out[0].phones.size(), 1u);
  EXPECT_EQ(out[0].phones[0].label, "Mobile");
  ASSERT_EQ(out[0].emails.size(), 1u);
  EXPECT_EQ(out[0].emails[0].label, "Work Email");
  EXPECT_EQ(out[0].company, "Acme");
  EXPECT_EQ(out[0].title, "CTO");
  EXPECT_EQ(out[1].rawContactId, 6);
  EXPECT_EQ(out[1].name, "") << "a name is never borrowed from another raw contact";
  ASSERT_EQ(out[1].phones.size(), 1u);
  EXPECT_EQ(out[1].phones[0].number, "600 333 444");
}

TEST(Rebuild, IndexEntriesJoinThroughTheirDataIdOnlyWhenTheTieIsUnambiguous) {
  Pieces pieces;
  pieces.indexValues = {{900, Mime::kPhone, "+1 555 0100", "data_mimetype_data1_index:wal"},
                        {901, Mime::kPhone, "+1 555 0101", "data_mimetype_data1_index:wal"},
                        {902, Mime::kEmail, "nobody@x.example", "data_mimetype_data1_index:wal"}};
  pieces.links = {{900, 7, "phone_lookup:wal"}, {901, 7, "phone_lookup:wal"}, {901, 8, "data_raw_contact_id:wal"}};
  pieces.rawContacts = {{7, std::string("Grace Hopper"), std::nullopt, "raw_contacts:gap"}};
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 1u) << "901 names two raw contacts, 902 none";
  EXPECT_EQ(out[0].name, "Grace Hopper");
  ASSERT_EQ(out[0].phones.size(), 1u);
  EXPECT_EQ(out[0].phones[0].number, "+1 555 0100");
  EXPECT_EQ(out[0].sources,
            (std::vector<std::string>{"data_mimetype_data1_index:wal", "phone_lookup:wal", "raw_contacts:gap"}));
}

TEST(Rebuild, LiveValuesStayOutAndOldOnesAreEarlier) {
  LiveState live;
  live.contacts[3] = {"Live Name", {"111"}, {}};
  live.dataOwner.Add(3000, 3);
  Pieces pieces;
  pieces.data = {Row(3, Mime::kPhone, "111", "2"), Row(3, Mime::kPhone, "222", "2"), Row(3, Mime::kName, "Old Name")};
  // The index entry of the row before an edit: same data _id, old value.
  pieces.indexValues = {{3000, Mime::kPhone, "333", "data_mimetype_data1_index:freeblock"},
                        {3000, Mime::kPhone, "111", "data_mimetype_data1_index:freeblock"}};
  const auto out = Rebuild(pieces, live);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, RebuiltKind::kEarlier);
  EXPECT_EQ(out[0].name, "Live Name");
  ASSERT_EQ(out[0].phones.size(), 2u);
  EXPECT_EQ(out[0].phones[0].number, "222");
  EXPECT_EQ(out[0].phones[1].number, "333");

  Pieces onlyLive;
  onlyLive.data = {Row(3, Mime::kPhone, "111", "2")};
  EXPECT_TRUE(Rebuild(onlyLive, live).empty());
}

// A damaged data tree can give its rows out of _id order, or one _id twice:
// the later row counts, as it would in a walk that overwrote the earlier.
TEST(Rebuild, LiveRowsOutOfOrderOrRepeated) {
  LiveState live;
  live.contacts[2] = {"Two", {}, {}};
  live.contacts[3] = {"Three", {}, {}};
  live.dataOwner.Add(3000, 2);
  live.dataOwner.Add(2000, 2);
  live.dataOwner.Add(3000, 3);
  live.dataOwner.Seal();
  EXPECT_EQ(live.dataOwner.Find(2000), 2);
  EXPECT_EQ(live.dataOwner.Find(3000), 3);
  EXPECT_FALSE(live.dataOwner.Find(2500).has_value());
  Pieces pieces;
  pieces.indexValues = {{3000, Mime::kPhone, "333", "data_mimetype_data1_index:freeblock"}};
  const auto out = Rebuild(pieces, live);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rawContactId, 3);
  EXPECT_EQ(out[0].kind, RebuiltKind::kEarlier);
}

TEST(Rebuild, EachValueOnceAndOnlyCleanText) {
  Pieces pieces;
  pieces.data = {Row(9, Mime::kPhone, "555 1234"),       // no type yet
                 Row(9, Mime::kPhone, "555 1234", "0"),  // the same number with its custom type
                 Row(9, Mime::kPhone,
                     "555\x01"
                     "9999",
                     "2"),                                             // a control character
                 Row(9, Mime::kEmail, "bad\xC3(@x.example", "1"),      // not UTF-8
                 Row(9, Mime::kEmail, "\xED\xA0\x80@x.example", "1"),  // a surrogate
                 Row(9, Mime::kName, "Line\nBreak")};
  pieces.data[1].data3 = "Boat";
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].phones.size(), 1u);
  EXPECT_EQ(out[0].phones[0].type, 0);
  EXPECT_EQ(out[0].phones[0].label, "Boat");
  EXPECT_TRUE(out[0].emails.empty());
  EXPECT_EQ(out[0].name, "");
}

// data2 read from bytes a later cell wrote over the row's end is no type.
TEST(Rebuild, ATypeCodeIsDecimalTextOrUnknown) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"2", 2}, {"17", 17}, {"\r", std::nullopt}, {" 2", std::nullopt}, {"2\x01", std::nullopt}, {"", std::nullopt}};
  for (const auto& [data2, type] : cases) {
    Pieces pieces;
    pieces.data = {Row(9, Mime::kPhone, "555 1234", std::string(data2))};
    const auto out = Rebuild(pieces, {});
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].phones.size(), 1u);
    EXPECT_EQ(out[0].phones[0].type, type) << testing::PrintToString(data2);
  }
}

// A row whose type column a later cell overwrote may have lost its value's
// last character too: that value stays out when another row of the contact
// holds it whole, and counts as it is when none does.
TEST(Rebuild, ValueOfARowWithItsEndOverwritten) {
  const struct {
    const char* what;
    std::vector<DataPiece> rows;
    std::vector<std::string> emails;
  } cases[] = {
      {"a whole copy beside it",
       {Row(9, Mime::kEmail, "ann@mail.example", "1"), Row(9, Mime::kEmail, "ann@mail.exampl]", "\xef\xbf\xbd")},
       {"ann@mail.example"}},
      {"cut, with a whole copy",
       {Row(9, Mime::kEmail, "ann@mail.exampl", "\r"), Row(9, Mime::kEmail, "ann@mail.example")},
       {"ann@mail.example"}},
      {"no other copy", {Row(9, Mime::kEmail, "ann@mail.exampl]", "\r")}, {"ann@mail.exampl]"}},
      {"its type whole: two addresses",
       {Row(9, Mime::kEmail, "ann@mail.example"), Row(9, Mime::kEmail, "ann@mail.exampl", "2")},
       {"ann@mail.example", "ann@mail.exampl"}},
  };
  for (const auto& c : cases) {
    Pieces pieces;
    pieces.data = c.rows;
    const auto out = Rebuild(pieces, {});
    ASSERT_EQ(out.size(), 1u) << c.what;
    std::vector<std::string> emails;
    for (const RebuiltEmail& e : out[0].emails) emails.push_back(e.address);
    EXPECT_EQ(emails, c.emails) << c.what;
  }
}

// An entry whose header survived whole can still have had its last bytes,
// its _id, changed by a later cell. When the records of that _id show
// another row (a data row of another kind; phone_lookup's checked records
// holding another number, or any number for an entry that is none;
// name_lookup tying a name or e-mail row to a number's _id), the entry is
// left out.
TEST(Rebuild, IndexEntryContradictedByTheRecordsOfItsId) {
  const std::string n = "+14255550101";
  const IndexValuePiece number{900, Mime::kPhone, "+1 425-555-0101", "data_mimetype_data1_index:freeblock"};
  const IndexValuePiece company{900, Mime::kOrganization, "Umbrella SA", "data_mimetype_data1_index:wal"};
  const struct {
    const char* what;
    IndexValuePiece entry;
    std::vector<LinkPiece> links;
    std::vector<DataPiece> rows;
    bool kept;
  } cases[] = {
      {"phone_lookup holds the same number", number, {Lookup(900, 7, "phone_lookup:gap", n, "1010555")}, {}, true},
      {"phone_lookup holds another number",
       number,
       {Lookup(900, 7, "phone_lookup:gap", "+14255550199", "9910555")},
       {},
       false},
      {"name_lookup ties the _id", number, {{900, 7, "name_lookup:gap"}}, {}, false},
      {"a data row of the _id is a company", company, {}, {Row(7, Mime::kOrganization, "Umbrella SA", {}, 900)}, true},
      {"a data row of the _id is a number", company, {}, {Row(7, Mime::kPhone, n, "2", 900)}, false},
      {"phone_lookup holds a number for the _id",
       company,
       {Lookup(900, 7, "phone_lookup:gap", n, "1010555")},
       {},
       false},
  };
  for (const auto& c : cases) {
    Pieces pieces;
    pieces.indexValues = {c.entry};
    pieces.links = c.links;
    pieces.links.push_back({901, 7, "phone_lookup:gap"});
    pieces.data = c.rows;
    pieces.rawContacts = {{7, std::string("Ann Lee"), std::nullopt, "raw_contacts:gap"}};
    const auto out = Rebuild(pieces, {});
    ASSERT_EQ(out.size(), 1u) << c.what;
    bool found = out[0].company == c.entry.data1;
    for (const RebuiltPhone& p : out[0].phones) found = found || p.number == c.entry.data1;
    EXPECT_EQ(found, c.kept) << c.what;
  }
}

// A raw_contacts row that lost its _id but says its contact was named by a
// value names the contact holding exactly that value, and no other.
TEST(Rebuild, NamedByOwnValueOnlyWhenARawContactRowSaysSo) {
  Pieces pieces;
  pieces.data = {Row(41, Mime::kPhone, "555 0001", "2"),    Row(41, Mime::kEmail, "a@x.example", "1"),
                 Row(42, Mime::kEmail, "b@x.example", "1"), Row(43, Mime::kPhone, "555 0003", "2"),
                 Row(44, Mime::kOrganization, "Initech"),   Row(44, Mime::kPhone, "555 0004", "2")};
  pieces.valueNames = {"555 0001", "b@x.example", "Initech", "555 0004"};
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].name, "555 0001");
  EXPECT_EQ(out[1].name, "b@x.example");
  EXPECT_EQ(out[2].name, "") << "no row names a contact by 555 0003";
  EXPECT_EQ(out[3].name, "Initech") << "the company comes before a number";
}

// Index entries whose header a freeblock overwrote: the text's length came
// from where the block ended, which a later cell may have cut short.
TEST(Rebuild, OverwrittenIndexEntriesKeptOnlyWithProofOfTheirEnd) {
  struct Case {
    const char* what;
    IndexValuePiece entry;
    bool kept;
  };
  auto entry = [](int64_t id, Mime mime, const char* text, bool endProven) {
    return IndexValuePiece{id, mime, text, "data_mimetype_data1_index:freeblock", true, endProven};
  };
  const Case cases[] = {
      {"an e-mail whose _id begins with a byte no address holds", entry(801, Mime::kEmail, "a@x.example", true), true},
      {"an e-mail with no proof and no other copy", entry(802, Mime::kEmail, "b@x.exam", false), false},
      {"an e-mail a data row holds whole", entry(803, Mime::kEmail, "c@x.example", false), true},
      {"a name a raw_contacts record shows", entry(804, Mime::kName, "Ada Byron", false), true},
      {"a number whose end is proven", entry(805, Mime::kPhone, "+1 425 555 0101", true), true},
      {"a number whose end is proven but phone_lookup holds another number for its _id",
       entry(806, Mime::kPhone, "+1 425 555 0102", true), false},
      {"a number phone_lookup confirms", entry(807, Mime::kPhone, "+1 425 555 0103", false), true},
      {"a number whose last digits the min_match index holds for its _id",
       entry(812, Mime::kPhone, "+1 425 555 0104", false), true},
      {"a number cut short: the min_match index holds other last digits for its _id",
       entry(812, Mime::kPhone, "+1 425 555 01", false), false},
      {"an e-mail whose _id name_lookup ties to a deleted contact", entry(808, Mime::kEmail, "d@x.example", false),
       true},
      {"a name whose _id name_lookup ties to a deleted contact", entry(809, Mime::kName, "Alan Turing", false), true},
      {"a name a sort-key entry holds", entry(810, Mime::kName, "Edsger Dijkstra", false), true},
      {"a name a sort-key entry ending in the same number holds: one run of bytes read two ways",
       entry(811, Mime::kName, "Tho", false), false},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    pieces.links = {{c.entry.dataId, 70, "data_raw_contact_id:freeblock"},
                    {808, 70, "name_lookup:freeblock"},
                    {809, 70, "name_lookup_index:freeblock"},
                    Lookup(812, 70, "phone_lookup_min_match_index:freeblock", std::nullopt, "4010555")};
    pieces.sortKeys = {{70, "Edsger Dijkstra", "raw_contact_sort_key1_index:freeblock"},
                       {811, "Tho", "raw_contact_sort_key1_index:freeblock"}};
    pieces.data = {Row(71, Mime::kEmail, "c@x.example", "1")};
    pieces.sortKeyNames["Ada Byron"] = {"Ada Byron"};
    pieces.lookupNumbers.emplace(806, "+14255550999");
    pieces.lookupNumbers.emplace(807, "+14255550103");
    pieces.indexValues = {c.entry};
    const auto out = Rebuild(pieces, {});
    const bool kept = !out.empty() && out[0].rawContactId == 70 &&
                      (out[0].name == c.entry.data1 || !out[0].emails.empty() || !out[0].phones.empty());
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

// A data row whose number is no text was read from the wrong bytes: its
// raw_contact_id ties the row's _id when nothing else does, but does not
// take it from the phone_lookup row that ties it to another contact. A row
// read as text does.
TEST(Rebuild, MisreadDataRowDoesNotOutvoteALinkOfItsId) {
  for (const bool misread : {true, false}) {
    Pieces pieces;
    pieces.data = {
        Row(1282, Mime::kPhone, misread ? std::string("\x01\x02\x08") : std::string("+7 900 000-00-00"), "2", 11582)};
    pieces.links = {{11582, 1374, "phone_lookup:freeblock"}};
    pieces.indexValues = {{11582, Mime::kPhone, "+966 53 438 1718", "data_mimetype_data1_index:freeblock"}};
    const auto out = Rebuild(pieces, {});
    const RebuiltContact* tied = nullptr;
    for (const RebuiltContact& c : out)
      if (c.rawContactId == 1374) tied = &c;
    if (misread) {
      ASSERT_NE(tied, nullptr);
      ASSERT_EQ(tied->phones.size(), 1u);
      EXPECT_EQ(tied->phones[0].number, "+966 53 438 1718");
    } else {
      EXPECT_EQ(tied, nullptr) << "two pieces disagree: the entry goes to neither";
    }
  }
}

// Rows tied only through neighbouring data _ids make the contact's
// confidence medium; the tie itself is the neighbour rules' (their own test).
TEST(Rebuild, NeighbourTiesLowerTheConfidence) {
  Pieces pieces;
  pieces.indexValues = {{600, Mime::kName, "Grace Hopper", "data_mimetype_data1_index:gap"},
                        {601, Mime::kPhone, "+1 555 0100", "data_mimetype_data1_index:gap"},
                        {602, Mime::kPhone, "+1 555 0101", "data_mimetype_data1_index:gap"},
                        {610, Mime::kPhone, "+1 555 0110", "data_mimetype_data1_index:gap"}};
  pieces.links = {{600, 7, "name_lookup:gap"}, {602, 7, "phone_lookup:gap"}, {610, 8, "phone_lookup:gap"}};
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "Grace Hopper");
  ASSERT_EQ(out[0].phones.size(), 2u) << "601 lies between two rows of 7";
  EXPECT_EQ(out[0].confidence, Confidence::kMedium);
  EXPECT_EQ(out[1].confidence, Confidence::kHigh);
}

// A number only an entry of the index on normalized_number holds: nothing
// checks its record, so its ids must fit the data _ids around them. Rows of
// raw contacts 40 (_id 400) and 44 (_id 420) are tied by checked records.
TEST(Rebuild, LoneIndexNumberTakenOnlyWhereItsIdsFit) {
  struct Case {
    const char* what;
    LinkPiece entry;
    bool taken;
  };
  const Case cases[] = {
      {"between its neighbours' rows", {410, 42, "phone_lookup_index:gap", "+4915112345678"}, true},
      {"a raw contact after the row above", {410, 45, "phone_lookup_index:gap", "+4915112345678"}, false},
      {"more raw contacts below than _ids", {402, 43, "phone_lookup_index:gap", "+4915112345678"}, false},
      {"seven characters could be a min_match", {410, 42, "phone_lookup_index:gap", "8765432"}, false},
      {"no dialable number", {410, 42, "phone_lookup_index:gap", "+49 151"}, false},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    pieces.links = {{400, 40, "phone_lookup:gap", "+4915100000400", "0040000"},
                    {420, 44, "phone_lookup:gap", "+4915100000420", "0240000"},
                    c.entry};
    pieces.sortKeys = {{42, "Jan Novák", "raw_contact_sort_key1_index:gap"}};
    bool taken = false;
    for (const RebuiltContact& contact : Rebuild(pieces, {}))
      for (const RebuiltPhone& p : contact.phones)
        if (p.number == *c.entry.normalizedNumber) taken = contact.rawContactId == c.entry.rawContactId;
    EXPECT_EQ(taken, c.taken) << c.what;
  }
  // A distant raw contact below leaves too wide a span to fit in.
  Pieces wide;
  wide.links = {{300, 10, "phone_lookup:gap", "+4915100000300", "0030000"},
                {420, 44, "phone_lookup:gap", "+4915100000420", "0240000"},
                {410, 42, "phone_lookup_index:gap", "+4915112345678"}};
  for (const RebuiltContact& contact : Rebuild(wide, {}))
    EXPECT_TRUE(contact.phones.empty() || contact.phones[0].number != "+4915112345678");
}

// A live contact's name row is its first row: the rows before it, after a
// deleted contact's row, are that deleted contact's.
TEST(Rebuild, RowsBeforeALiveContactsNameRowBelongToTheContactBefore) {
  for (const bool nameRowKnown : {true, false}) {
    LiveState live;
    live.contacts[9] = {"Live Nine", {}, {}};
    live.dataOwner.Add(120, 9);
    live.dataOwner.Seal();
    if (nameRowKnown) live.nameRows.insert(120);
    Pieces pieces;
    pieces.links = {{110, 8, "phone_lookup:freeblock", "+15550110", "0110555"}};
    pieces.indexValues = {{111, Mime::kEmail, "eight@x.example", "data_mimetype_data1_index:freeblock"}};
    const auto out = Rebuild(pieces, live);
    const RebuiltContact* eight = nullptr;
    for (const RebuiltContact& c : out)
      if (c.rawContactId == 8) eight = &c;
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->emails.size(), nameRowKnown ? 1u : 0u)
        << (nameRowKnown ? "no raw contact was created between 8 and 9" : "9's first row may have been lost");
  }
}

// Index entries that nothing ties to a raw contact, right after a name row:
// the provider writes a contact's rows one after another, name first, so
// they are that name row's contact's, up to a second phone (it may be the
// only row of a contact named by its number).
TEST(Rebuild, RowsRightAfterANameRowUpToASecondPhone) {
  struct Case {
    const char* what;
    std::vector<IndexValuePiece> entries;
    std::vector<LinkPiece> links;
    std::vector<DataPiece> rows;
    std::vector<SortKeyPiece> sortKeys;
    // Each contact as "raw id|name|numbers and addresses|company|confidence",
    // "?" for an unknown id.
    std::vector<std::string> expected;
  };
  auto entry = [](int64_t id, Mime mime, const char* text) {
    return IndexValuePiece{id, mime, text, "data_mimetype_data1_index:gap"};
  };
  const Case cases[] = {
      {"a name row and the phone after it: a contact of unknown id",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kPhone, "+1 425 555 0101")},
       {},
       {},
       {},
       {"?|Ada Byron|+1 425 555 0101||L"}},
      {"a second phone ends the run",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kPhone, "+1 425 555 0101"),
        entry(702, Mime::kPhone, "+1 425 555 0102")},
       {},
       {},
       {},
       {"?|Ada Byron|+1 425 555 0101||L"}},
      {"e-mails and a company after the first phone continue the run",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kPhone, "+1 425 555 0101"),
        entry(702, Mime::kEmail, "ada@x.example"), entry(703, Mime::kOrganization, "Acme"),
        entry(704, Mime::kPhone, "+1 425 555 0102")},
       {},
       {},
       {},
       {"?|Ada Byron|+1 425 555 0101 ada@x.example|Acme|L"}},
      {"e-mails and a company, in the order a contact's rows are written; a phone after them is not",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kEmail, "ada@x.example"),
        entry(702, Mime::kOrganization, "Acme"), entry(703, Mime::kPhone, "+1 425 555 0101")},
       {},
       {},
       {},
       {"?|Ada Byron|ada@x.example|Acme|L"}},
      {"an e-mail after a company is out of order",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kOrganization, "Acme"),
        entry(702, Mime::kEmail, "ada@x.example")},
       {},
       {},
       {},
       {}},
      {"a hole in the data _ids ends the run",
       {entry(700, Mime::kName, "Ada Byron"), entry(702, Mime::kPhone, "+1 425 555 0101")},
       {},
       {},
       {},
       {}},
      {"a value a sort key names is another contact's",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kEmail, "boss@x.example"),
        entry(702, Mime::kPhone, "+1 425 555 0101")},
       {},
       {},
       {{9, "boss@x.example", "raw_contact_sort_key1_index:gap"}},
       {}},
      {"a row of another raw contact ends the run",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kEmail, "ada@x.example"),
        entry(702, Mime::kPhone, "+1 425 555 0101")},
       {{702, 8, "phone_lookup:gap"}},
       {},
       {},
       {"8||+1 425 555 0101||H", "?|Ada Byron|ada@x.example||L"}},
      {"a name row tied to its raw contact takes the rows after it",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kPhone, "+1 425 555 0101")},
       {{700, 7, "name_lookup:gap"}},
       {},
       {},
       {"7|Ada Byron|+1 425 555 0101||L"}},
      {"a contact that already holds every value is not repeated",
       {entry(700, Mime::kName, "Ada Byron"), entry(701, Mime::kPhone, "+1 425 555 0101")},
       {},
       {Row(7, Mime::kName, "Ada Byron"), Row(7, Mime::kPhone, "+1 425 555 0101", "2")},
       {},
       {"7|Ada Byron|+1 425 555 0101||H"}},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    pieces.indexValues = c.entries;
    pieces.links = c.links;
    pieces.data = c.rows;
    pieces.sortKeys = c.sortKeys;
    std::vector<std::string> got;
    for (const RebuiltContact& contact : Rebuild(pieces, {})) {
      std::string values;
      for (const RebuiltPhone& p : contact.phones) values += (values.empty() ? "" : " ") + p.number;
      for (const RebuiltEmail& e : contact.emails) values += (values.empty() ? "" : " ") + e.address;
      const char* confidence = contact.confidence == Confidence::kHigh     ? "H"
                               : contact.confidence == Confidence::kMedium ? "M"
                                                                           : "L";
      got.push_back((contact.rawContactId ? std::to_string(*contact.rawContactId) : "?") + "|" + contact.name + "|" +
                    values + "|" + contact.company.value_or("") + "|" + confidence);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// A raw contact named by its number has that number, as typed, for its sort
// key. Read on the index's own page, a key that reads as a whole number
// gives the contact that number even when nothing else of it survives; read
// elsewhere (an older page image, where another index's entries can read as
// sort keys) it needs the min_match index to show it.
TEST(Rebuild, NumberSortKeyOnTheIndexsOwnPage) {
  struct Case {
    const char* what;
    std::vector<SortKeyPiece> keys;
    std::vector<std::string> expected;  // "raw id|name|numbers"
  };
  const char* own = "raw_contact_sort_key1_index:gap";
  const Case cases[] = {
      {"a number on the index's own page",
       {{9, "+33 6 78 95 39 35", own, true}},
       {"9|+33 6 78 95 39 35|+33 6 78 95 39 35"}},
      {"the same key read from an older page image", {{9, "+33 6 78 95 39 35", "raw_contact_sort_key1_index:wal"}}, {}},
      {"a date is no number", {{9, "12.05.2024", own, true}}, {}},
      {"a short number is no whole number", {{9, "112", own, true}}, {}},
      {"two numbers for one raw contact", {{9, "0601020304", own, true}, {9, "0605060708", own, true}}, {}},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    pieces.sortKeys = c.keys;
    std::vector<std::string> got;
    for (const RebuiltContact& contact : Rebuild(pieces, {})) {
      std::string numbers;
      for (const RebuiltPhone& p : contact.phones) numbers += (numbers.empty() ? "" : " ") + p.number;
      got.push_back(std::to_string(contact.rawContactId.value_or(0)) + "|" + contact.name + "|" + numbers);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// A company that several rows hold does not name a contact that lost its
// name: a raw_contacts row named by it may be any of them.
TEST(Rebuild, SharedCompanyNamesNobody) {
  Pieces pieces;
  pieces.data = {Row(51, Mime::kOrganization, "Initech"), Row(51, Mime::kPhone, "555 0051", "2"),
                 Row(52, Mime::kOrganization, "Initech"), Row(52, Mime::kPhone, "555 0052", "2")};
  pieces.valueNames = {"Initech"};
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "");
  EXPECT_EQ(out[1].name, "");
}

TEST(Rebuild, DeletionTimeThroughTheContactRow) {
  Pieces pieces;
  pieces.data = {Row(21, Mime::kPhone, "1", "1"), Row(22, Mime::kPhone, "2", "1"), Row(23, Mime::kPhone, "3", "1")};
  pieces.rawContacts = {{21, std::nullopt, 501, "raw_contacts:wal"}};
  pieces.contactRows = {{502, 22, "contacts:wal"}};
  pieces.deletions = {{501, 1000}, {502, 2000}};
  const auto out = Rebuild(pieces, {});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].deletedAtMs, 1000);
  EXPECT_EQ(out[1].deletedAtMs, 2000);
  EXPECT_FALSE(out[2].deletedAtMs.has_value());
}

}  // namespace
