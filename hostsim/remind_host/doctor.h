// The doctor: a host set-up checked the way the module will meet it. remind-host runs it on the
// stand-in host; remind-doctor.exe, in the release bundle, on an integrator's own host.
#pragma once
#include <mysql.h>

#include <string>
#include <vector>

#include "remind_host/connection_settings.h"

// How the doctor's program meets its host: how the connection the module is handed is opened,
// and what it can tell of the message boxes the module asked for (nothing, for a host of its own).
struct DoctorHost {
  MYSQL* (*connect)(const Connection& c, std::string& error);
  void (*disconnect)(MYSQL* mysql);
  void (*clearMessages)();  // may be null
  std::vector<std::string> (*messages)();  // may be null
};

// One line per check, ✔ or ✘ with the reason and the fix; 1 when any check failed.
int RunDoctor(const Options& o, const DoctorHost& how);
