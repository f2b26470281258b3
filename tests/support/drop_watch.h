// The test database goes with its process however the process ends: returning from main drops it
// at exit, and a watch of each platform's own drops it when the process is interrupted, stopped,
// killed or aborts (a failed assertion) before that, so no run leaves a database behind.
#pragma once
#include <string>

#include "support/test_database.h"

namespace testdb {

// The number that makes the database's name this process's own, and that the watch waits on.
std::string ProcessNumber();
// Starts watching over the database name; at most once a process.
void WatchDatabase(const Settings& settings, const std::string& name);
// The drop at exit has been done.
void EndWatch();

}  // namespace testdb
