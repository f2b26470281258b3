// The test connections' session as the module's question hears it (gbk, backslash escapes), for
// composing the very statements the module sends; db::Session() is the unasked one, whose text
// values are hex literals. Native tests, Wine tests and benchmarks share it.
#pragma once
#include "db/session.h"

namespace testdb {

inline const db::Session kGbkSession{true, db::Charset::Gbk, false, 0};

}  // namespace testdb
