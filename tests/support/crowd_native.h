// The crowd natively: one forked process per employee, each with its own connection, the real
// core with the headless window and the in-process stand-in host. All of them open their windows
// first and are released together by closing a pipe.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/crowd.h"

namespace crowd {

// One process of a group: what it does, as whom, with which settings of its stand-in host.
struct Worker {
  Action action = Action::kAck;
  std::string employee;
  std::vector<std::pair<std::string, std::string>> settings;
};

// Workers forked at once, each in session isolation (empty: the server's default), their windows
// open, waiting for Release. The rows must be seeded. Waits for every worker when it goes.
class Group {
 public:
  Group(const std::vector<Worker>& workers, const std::string& isolation = std::string());
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;
  void Release();
  // Each worker's Ending, in the workers' order; -1 for one that did not end by exit.
  std::vector<int> Wait();

 private:
  std::vector<int> children_;
  int go_ = -1;
};

// Runs workers processes of action against the fixture's database (testdb), each in session
// isolation (empty: the server's default). The rows must be seeded.
Tally RunNative(Action action, int workers, const std::string& isolation = std::string());

}  // namespace crowd
