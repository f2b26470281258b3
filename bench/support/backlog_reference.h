// What the window showed before it kept only the ids, for the rows of one employee: the load query
// of all columns, streamed row by row on a connection of its own (a stored result of 3 GB would
// not fit), turned into the texts each page must show. show_bench compares every page with it.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct st_mysql;
struct st_mysql_res;

struct PageTexts {
  std::string counter, sender, time, content;
  std::int32_t id = 0;
};

class BacklogReference {
 public:
  // Opens its own connection to database (the test database's settings) and sends the query;
  // firstOnly asks for the first page alone (the rest would be read to the end on release).
  BacklogReference(const std::string& database, const std::string& employee, bool firstOnly = false);
  ~BacklogReference();
  BacklogReference(const BacklogReference&) = delete;
  BacklogReference& operator=(const BacklogReference&) = delete;
  std::int32_t total() const { return total_; }
  // The next page in id order; false after the last.
  bool Next(PageTexts& page);

 private:
  std::string Name(const std::string& sender);
  st_mysql* mysql_ = nullptr;
  st_mysql_res* result_ = nullptr;
  std::int32_t total_ = 0, row_ = 0;
  std::map<std::string, std::string> names_;
};
