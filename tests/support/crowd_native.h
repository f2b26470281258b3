// The crowd natively: one forked process per employee, each with its own connection, the real
// core with the headless window and the in-process stand-in host. All of them open their windows
// first and are released together by closing a pipe.
#pragma once
#include <string>

#include "support/crowd.h"

namespace crowd {

// Runs workers processes of action against the fixture's database (testdb), each in session
// isolation (empty: the server's default). The rows must be seeded.
Tally RunNative(Action action, int workers, const std::string& isolation = std::string());

}  // namespace crowd
