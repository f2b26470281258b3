// What the module relies on from each host routine, in words, by the routine's member in the
// contract; the reference prints one section per routine from it, with the contract's own name,
// library and signature, and fails when a routine of the contract has no entry.
#pragma once
#include <map>
#include <string>

struct HostContract {
  const char* sent;  // what the module passes
  const char* server;  // what the routine must do on the server
  const char* answer;  // what it must answer
  const char* left;  // what it must leave on the connection
  const char* wrong;  // what the module does when a host gets it wrong
  const char* missing;  // what the module does without the routine
};

const std::map<std::string, HostContract>& HostContracts();
