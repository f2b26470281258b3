// The crowd under Wine: one crowd_worker.exe per employee, each loading the real DLL with its own
// connection and its real window open, all released together by a named event.
#pragma once
#include <string>

#include "support/crowd.h"

namespace crowd {

// Runs workers processes of action against database (seeded already). Each worker's exit status
// is its Ending.
Tally RunWine(Action action, int workers, const std::string& database);

}  // namespace crowd
