// Rows tied to a raw contact only through the data _ids around them. Each
// case is a run of data _ids as the provider hands them out (a raw contact's
// rows one after another, its name row first); '-' marks an _id no piece
// shows.
#include <gtest/gtest.h>

#include "deepscan/neighbour_links.h"

namespace {

using namespace cdv::deep;

// One known _id: its owner (0 none), whether it is a name row, the raw
// contact its name's sort key names (0 none), and whether it is a live row.
struct Known {
  int64_t id;
  // 0 means no piece names an owner. The last case uses kConflictingOwner here for an _id tied to
  // two contacts.
  int64_t owner;
  bool isName;
  int64_t sortKeyOwner;
  // Live ids go to Seal as (id, owner) pairs instead of Add, and the test never writes their owner
  // into the slot.
  bool live = false;
};

// ties is compared as a whole map, so a missing tie, an extra tie or a different confidence all
// fail the case. An empty map means nothing may be tied.
struct Case {
  const char* what;
  std::vector<Known> ids;
  // Expected ties: _id -> (raw contact, confidence).
  std::map<int64_t, std::pair<int64_t, Confidence>> ties;
};

// Short names that keep the case tables below on few lines.
constexpr Confidence kMed = Confidence::kMedium;
constexpr Confidence kLow = Confidence::kLow;

class NeighbourLinks : public ::testing::TestWithParam<Case> {};

// Builds the slots in two passes. The first pass registers every id and seals them; the second
// pass sets each id's owner, name flag and sort-key owner. It then flattens LinkByNeighbours'
// result into _id -> (raw contact, confidence) for comparison.
TEST_P(NeighbourLinks, TiesOnlyWhatTheIdsProve) {
  const Case& c = GetParam();
  DataIdSlots slots;
  std::vector<std::pair<int64_t, int64_t>> live;
  for (const Known& k : c.ids) {
    if (k.live) live.emplace_back(k.id, k.owner);
    else slots.Add(k.id);
  }
  // Seal is called after every Add and before any slot is changed. The second loop then also looks
  // up the live ids handed to Seal.
  slots.Seal(live);
  for (const Known& k : c.ids) {
    DataIdSlot& slot = slots[k.id];
    // A live slot's owner stays whatever Seal gave it from the pair.
    if (!k.live) slot.owner = k.owner;
    slot.isName = k.isName;
    // A sortKeyOwner of 0 leaves namedBySortKey untouched rather than setting it to 0.
    if (k.sortKeyOwner) slot.namedBySortKey = k.sortKeyOwner;
  }
  const auto links = LinkByNeighbours(slots);
  std::map<int64_t, std::pair<int64_t, Confidence>> got;
  for (const auto& [id, link] : links) got[id] = {link.rawContactId, link.confidence};
  EXPECT_EQ(got, c.ties) << c.what;
}

// Take "holes in a run between 7 and 9". Only raw contact 8 can lie between 7 and 9, and the one
// name row seen, 111, begins it. So 111 and 113 go to 8, while 101, before that name row, stays
// with 7, all at low confidence. A tie from neighbours on both sides that name one contact, with
// no gap, is medium.
INSTANTIATE_TEST_SUITE_P(
    Cases, NeighbourLinks,
    ::testing::Values(
        Case{"rows between two rows of one contact are its own",
             {{100, 7, true, 0}, {101, 0, false, 0}, {102, 0, false, 0}, {103, 7, false, 0}},
             {{101, {7, kMed}}, {102, {7, kMed}}}},
        Case{"a hole between rows of one contact may hide another's name row: nothing is tied",
             {{100, 7, true, 0}, {101, 0, false, 0}, /* 102 - */ {103, 7, false, 0}},
             {}},
        Case{"holes in a run between 7 and 9 still leave one name row for 8",
             {{100, 7, true, 0},
              {101, 0, false, 0},
              /* 102..110 - */ {111, 0, true, 0}, /* 112 - */
              {113, 0, false, 0},
              /* 114..119 - */ {120, 9, true, 0}},
             {{101, {7, kLow}}, {111, {8, kLow}}, {113, {8, kLow}}}},
        Case{"a name row hidden in a hole leaves the count short: nothing is tied",
             {{100, 7, true, 0}, {101, 0, false, 0}, /* 102 - */ {103, 0, true, 0}, {104, 10, true, 0}},
             {}},
        Case{"a name row between two rows of one contact begins another contact",
             {{100, 7, false, 0}, {101, 0, true, 0}, {102, 7, false, 0}},
             {}},
        Case{"rows between two different contacts with nothing to count are nobody's",
             {{100, 7, true, 0}, {101, 0, false, 0}, {102, 9, true, 0}},
             {}},
        Case{"the only contact created between 7 and 9 is 8",
             {{100, 7, false, 0}, {101, 0, true, 0}, {102, 0, false, 0}, {103, 9, true, 0}},
             {{101, {8, kLow}}, {102, {8, kLow}}}},
        Case{"one name row for two contacts in between: one had no name row, nothing is tied",
             {{100, 7, false, 0}, {101, 0, true, 0}, {102, 0, false, 0}, {103, 10, true, 0}},
             {}},
        Case{"before the next contact's first row, rows are the last contact's",
             {{100, 7, true, 0}, {101, 0, false, 0}, {102, 8, true, 0}},
             {{101, {7, kLow}}}},
        Case{"the next contact's name row lies in the run when its row after the run is not its first",
             {{100, 7, false, 0}, {101, 0, false, 0}, {102, 0, true, 0}, {103, 8, false, 0}},
             {{101, {7, kLow}}, {102, {8, kLow}}}},
        Case{"a name whose sort key names 8, between contacts 7 and 9",
             {{90, 7, false, 0}, {100, 0, true, 8}, {101, 0, false, 0}, {110, 9, false, 0}},
             {{100, {8, kMed}}}},
        Case{"a sort key that does not fit the order of the ids around it ties nothing",
             {{90, 9, false, 0}, {100, 0, true, 8}, {110, 12, false, 0}},
             {}},
        Case{"a sort key with tied rows on one side only ties nothing", {{100, 0, true, 8}, {110, 9, false, 0}}, {}},
        Case{"a tie by sort key lets the rows after it be counted",
             {{90, 7, false, 0}, {99, 7, false, 0}, {100, 0, true, 8}, {101, 0, false, 0}, {102, 9, true, 0}},
             {{100, {8, kMed}}, {101, {8, kLow}}}},
        Case{"a name row right before a deleted contact's rows begins it",
             {{100, 0, true, 0}, {101, 7, false, 0}, {102, 7, false, 0}},
             {{100, {7, kMed}}}},
        Case{"a name row before a contact that has its own name row is not its",
             {{90, 7, true, 0}, {99, 0, false, 0}, {100, 0, true, 0}, {101, 7, false, 0}, {102, 7, false, 0}},
             {}},
        Case{"a name row before a contact with a single tied row ties nothing",
             {{100, 0, true, 0}, {101, 7, false, 0}},
             {}},
        Case{"a name row before a live contact's row ties nothing",
             {{100, 0, true, 0}, {101, 7, false, 0, true}, {102, 7, false, 0, true}},
             {}},
        Case{"a name row before the deleted rows of a live contact ties nothing",
             {{100, 0, true, 0}, {101, 7, false, 0}, {102, 7, false, 0}, {150, 7, false, 0, true}},
             {}},
        Case{"a name row inside a contact's rows is not its",
             {{99, 7, false, 0}, {100, 0, true, 0}, {101, 7, false, 0}},
             {}},
        Case{"ids that pieces tie to two contacts stop every run",
             {{100, 7, true, 0}, {101, 0, false, 0}, {102, kConflictingOwner, false, 0}, {103, 7, false, 0}},
             {}}));

}  // namespace
