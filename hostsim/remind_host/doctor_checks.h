// What the doctor's checks share: the tally that prints their lines, and what each check is
// handed (the host's libraries and routines, the module, the two connections).
#pragma once
#include <windows.h>
#include <mysql.h>

#include <map>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "remind_host/doctor.h"

namespace doctor {

class Checks {
 public:
  void Pass(const std::string& what);
  void Fail(const std::string& what, const std::string& reason, const std::string& fix);
  int Finish() const;

 private:
  int count_ = 0, failed_ = 0;
};

using Libraries = std::map<std::string, HMODULE>;

struct Context {
  Context(Checks& tally, const DoctorHost& host) : checks(tally), how(host) {}
  Checks& checks;
  const DoctorHost& how;
  Libraries libraries;
  contract::HostRoutines routines;  // each null when its library or export is missing
  HMODULE module = nullptr;
  MYSQL* host = nullptr;  // the connection the module is handed
  MYSQL* checker = nullptr;  // the doctor's own, gbk, for what the host's session must not colour
  std::string employee;  // GBK: whom the dry post goes to

  Handle connection() const { return reinterpret_cast<Handle>(host); }
};

// A check of the connected set-up; each prints its own lines.
using Check = void (*)(Context& c);

// The host routines' contracts, one check each (doctor_routines.cpp).
void CheckMultiQuery(Context& c);
void CheckSingleQuery(Context& c);
void CheckExecute(Context& c);
void CheckTransactions(Context& c);
void CheckConfig(Context& c);

std::string U(const std::string& gbk);  // for printing
// The first row of a statement on any connection; empty when it failed or gave none.
std::vector<std::string> FirstRow(MYSQL* mysql, const std::string& sql, std::string* error = nullptr);
// The server's error of the connection's last statement, as "error N: text".
std::string ServerError(MYSQL* mysql);

}  // namespace doctor
