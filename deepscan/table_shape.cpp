/*
 * Turns the CREATE TABLE and CREATE INDEX text from sqlite_master into TableShapes: column names,
 * the storage classes each column may hold under SQLite's affinity rules, the rowid alias column
 * and the least record width. Items splits the column list at its top-level commas, Words breaks
 * one item into words, and AffinityClasses maps the declared type to classes. An index shape takes
 * each column's classes from its table's shape and ends with the rowid. ShapeLearner counts the
 * serial types of live records per column, and finish keeps the most frequent one as the column's
 * usual type.
 */
#include "deepscan/table_shape.h"

#include <algorithm>
#include <cctype>

namespace cdv::deep {
namespace {

// Names and keywords are compared case-insensitively by upper-casing both sides byte by byte.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The words of one column definition, quotes removed from names.
std::vector<std::string> Words(std::string_view def) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < def.size()) {
    const char c = def[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const size_t end = def.find(close, i + 1);
      const size_t stop = end == std::string_view::npos ? def.size() : end;
      words.emplace_back(def.substr(i + 1, stop - i - 1));
      i = stop + 1;
    } else if (c == '(') {
      // A type's size or a constraint's expression: skip to its close.
      int depth = 0;
      for (; i < def.size(); ++i) {
        if (def[i] == '(') ++depth;
        if (def[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else {
      size_t end = i;
      while (end < def.size() && !std::isspace(static_cast<unsigned char>(def[end])) && def[end] != '(') ++end;
      words.emplace_back(def.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// The comma-separated items between the statement's first '(' and its match.
std::optional<std::vector<std::string_view>> Items(std::string_view sql) {
  const size_t open = sql.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> items;
  int depth = 0;
  char quote = 0;
  size_t start = open + 1;
  // Starting at the first '(' puts depth at 1 inside the column list, so commas in nested groups
  // or quotes do not split items: "(a INTEGER, b NUMERIC(5,2))" gives "a INTEGER" and " b
  // NUMERIC(5,2)". An unbalanced list returns nullopt.
  for (size_t i = open; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        items.push_back(sql.substr(start, i - start));
        return items;
      }
    } else if (c == ',' && depth == 1) {
      items.push_back(sql.substr(start, i - start));
      start = i + 1;
    }
  }
  return std::nullopt;
}

// SQLite's column affinity rules, as the classes a value of it is stored as.
uint8_t AffinityClasses(const std::string& type) {
  // INT is tested first, so "BIGINT" is an integer type. Integer-like columns may also hold reals,
  // text-like ones may hold blobs, and an empty type or BLOB allows every class.
  if (type.find("INT") != std::string::npos) return kClassInt | kClassReal;
  if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
      type.find("TEXT") != std::string::npos)
    return kClassText | kClassBlob;
  if (type.empty() || type.find("BLOB") != std::string::npos) return kClassInt | kClassReal | kClassText | kClassBlob;
  if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
      type.find("DOUB") != std::string::npos)
    return kClassInt | kClassReal;
  return kClassInt | kClassReal | kClassText | kClassBlob;  // NUMERIC
}

bool StartsWithWord(const std::string& upperSql, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return upperSql.compare(0, n, word) == 0;
}

}  // namespace

// Linear, case-insensitive search in which the first match wins; -1 when the name is absent.
int TableShape::column(std::string_view columnName) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (Upper(columns[i]) == Upper(columnName)) return static_cast<int>(i);
  return -1;
}

std::optional<TableShape> ParseCreateTable(std::string_view name, std::string_view sql) {
  std::string head = Upper(sql.substr(0, sql.find('(')));
  head.erase(0, head.find_first_not_of(" \t\r\n"));
  // "CREATE TABLE ... AS SELECT" has no column list to read, so it yields no shape.
  if (!StartsWithWord(head, "CREATE TABLE") || head.find(" AS ") != std::string::npos) return std::nullopt;
  const auto items = Items(sql);
  if (!items) return std::nullopt;
  TableShape shape;
  shape.name = std::string(name);
  for (std::string_view item : *items) {
    const std::vector<std::string> words = Words(item);
    if (words.empty()) continue;
    const std::string first = Upper(words[0]);
    // Table constraints are items of the list, not columns.
    if (first == "CONSTRAINT" || first == "PRIMARY" || first == "UNIQUE" || first == "CHECK" || first == "FOREIGN")
      continue;
    std::string type;
    bool notNull = false, primaryKey = false;
    bool inType = true;
    for (size_t w = 1; w < words.size(); ++w) {
      const std::string u = Upper(words[w]);
      // The type is made of the words before the first constraint keyword, so "TEXT NOT NULL
      // DEFAULT ''" gives the type TEXT.
      if (u == "NOT" || u == "NULL" || u == "PRIMARY" || u == "KEY" || u == "REFERENCES" || u == "DEFAULT" ||
          u == "COLLATE" || u == "UNIQUE" || u == "CHECK" || u == "CONSTRAINT" || u == "GENERATED" || u == "AS")
        inType = false;
      if (inType) type += (type.empty() ? "" : " ") + u;
      if (u == "NOT" && w + 1 < words.size() && Upper(words[w + 1]) == "NULL") notNull = true;
      if (u == "PRIMARY") primaryKey = true;
    }
    uint8_t classes = AffinityClasses(type);
    if (!notNull) classes |= kClassNull;
    // An INTEGER PRIMARY KEY column is the rowid itself, and its record slot holds NULL. For
    // example, "_id INTEGER PRIMARY KEY AUTOINCREMENT" gives rowidColumn 0 and only kClassNull.
    if (primaryKey && type == "INTEGER") {
      shape.rowidColumn = static_cast<int>(shape.columns.size());
      classes = kClassNull;
    }
    shape.columns.push_back(words[0]);
    shape.allowed.push_back(classes);
  }
  if (shape.columns.empty()) return std::nullopt;
  shape.minWidth = 1;
  shape.usualType.assign(shape.columns.size(), 0);
  return shape;
}

std::optional<TableShape> ParseCreateIndex(std::string_view name, std::string_view sql, const TableShape& table) {
  const std::string upper = Upper(sql);
  // Items are read from " ON " onward, so the first '(' opens the indexed column list. A column
  // the table lacks, such as an expression, rejects the whole index.
  if (upper.find("CREATE") == std::string::npos || upper.find("INDEX") == std::string::npos) return std::nullopt;
  const size_t on = upper.find(" ON ");
  if (on == std::string::npos) return std::nullopt;
  const auto items = Items(sql.substr(on));
  if (!items) return std::nullopt;
  TableShape shape;
  shape.name = std::string(name);
  shape.isIndex = true;
  for (std::string_view item : *items) {
    const std::vector<std::string> words = Words(item);
    if (words.empty()) return std::nullopt;
    const int c = table.column(words[0]);
    if (c < 0) return std::nullopt;
    shape.columns.push_back(table.columns[c]);
    // In an index entry the rowid alias is stored as its integer value, not as NULL.
    shape.allowed.push_back(c == table.rowidColumn ? uint8_t{kClassInt} : table.allowed[c]);
  }
  // Every index entry ends with its row's rowid, and every column is present, so minWidth is the
  // full count.
  shape.columns.push_back("rowid");
  shape.allowed.push_back(kClassInt);
  shape.minWidth = static_cast<uint32_t>(shape.columns.size());
  shape.usualType.assign(shape.columns.size(), 0);
  return shape;
}

void ShapeLearner::add(const std::vector<uint64_t>& serialTypes) {
  // After wantsMore turns false, further rows are ignored.
  if (!wantsMore()) return;
  ++m_rows;
  ++m_shape.widthsSeen[static_cast<uint32_t>(serialTypes.size())];
  for (size_t i = 0; i < serialTypes.size() && i < m_counts.size(); ++i) {
    auto& c = m_counts[i];
    // A few distinct types per column is all that is worth learning.
    if (c.size() < 64 || c.count(serialTypes[i])) ++c[serialTypes[i]];
  }
}

void ShapeLearner::finish() {
  for (size_t i = 0; i < m_counts.size() && i < m_shape.usualType.size(); ++i) {
    const auto best = std::max_element(m_counts[i].begin(), m_counts[i].end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // A column with no counts keeps usualType 0.
    if (best != m_counts[i].end()) m_shape.usualType[i] = best->first;
  }
}

}  // namespace cdv::deep
