// The ,a,b, employee lists: membership and splitting here, so that the posting's filter, the
// window's query and the acknowledgement agree on what a list holds.
#include "db/comma_list.h"

#include "db/db_statements.h"
#include "db/escape.h"
#include "db/statement.h"

namespace db {

bool IsMember(const std::string& list, const std::string& employee) {
  return ("," + list + ",").find("," + employee + ",") != std::string::npos;
}

std::vector<std::string> SplitCommaList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) {
      items.push_back(list.substr(start));
      break;
    }
    items.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

std::string MemberCondition(const Session& session, const char* column, const std::string& employee) {
  return Fill(sql::kMemberOf, {Quoted(session, "," + employee + ","), column});
}

}  // namespace db
