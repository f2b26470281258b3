// The employee lists of the reminder table: ,a,b, with a membership test and a splitting rule
// that the recipient filter and the acknowledgement rely on.
#pragma once
#include <string>
#include <vector>

#include "db/session.h"

namespace db {

// ",E," occurs in "," + list + ",".
bool IsMember(const std::string& list, const std::string& employee);
// Items between commas, in order: a leading comma yields an empty first item, a trailing
// comma no item after it (",a," -> "", "a"; "a,b," -> "a", "b").
std::vector<std::string> SplitCommaList(const std::string& list);
// The SQL test that employee (escaped here for the session) is a member of column, e.g. `收件人`.
std::string MemberCondition(const Session& session, const char* column, const std::string& employee);

}  // namespace db
