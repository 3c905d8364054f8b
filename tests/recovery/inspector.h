#pragma once
// Read access to the engine's internal state for the tests, through a class
// derived from it: a pointer to a protected member, taken in the derived
// class, may be applied to any engine.
#include "recovery/sqlite_parse.h"

class SqliteParseInspector {
 public:
  explicit SqliteParseInspector(SqliteParse& engine) : m_engine(engine) {}
  const std::vector<unsigned>& leafPages() const { return m_engine.*&Access::m_leafPages; }
  const std::map<unsigned, std::vector<unsigned>>& freeblockMap() const { return m_engine.*&Access::m_freeblockMap; }
  int rootPage() const { return m_engine.*&Access::m_rootPage; }
  int pageSize() const { return m_engine.*&Access::m_pageSize; }
  int dataColumnCount() const { return m_engine.*&Access::m_dataColumnCount; }
  int rawContactIdIndex() const { return m_engine.*&Access::m_rawContactIdIndex; }
  int data1Index() const { return m_engine.*&Access::m_data1Index; }
  size_t carvedContacts() const { return carvedContactRows().size(); }
  const std::vector<cdv::CarvedContact>& carvedContactRows() const { return m_engine.*&Access::m_carvedContacts; }
  int64_t getCellPage(int64_t offset, int64_t page) { return (m_engine.*&Access::getCellPage)(offset, page); }
  int getColunmcount() { return (m_engine.*&Access::getColunmcount)("data", "data1"); }
  int calculateDataWidth(unsigned type) { return (m_engine.*&Access::calculateDataWidth)(type); }
  int checkDataType(unsigned type) { return (m_engine.*&Access::checkDataType)(type); }

 private:
  // Never constructed: it only names the protected members.
  struct Access : SqliteParse {
    using SqliteParse::calculateDataWidth;
    using SqliteParse::checkDataType;
    using SqliteParse::getCellPage;
    using SqliteParse::getColunmcount;
    using SqliteParse::m_carvedContacts;
    using SqliteParse::m_data1Index;
    using SqliteParse::m_dataColumnCount;
    using SqliteParse::m_freeblockMap;
    using SqliteParse::m_leafPages;
    using SqliteParse::m_pageSize;
    using SqliteParse::m_rawContactIdIndex;
    using SqliteParse::m_rootPage;
  };

  SqliteParse& m_engine;
};
