// remind-host doctor: a host set-up checked the way the module will meet it.
#pragma once
#include "remind_host/arguments.h"

// One line per check, ✔ or ✘ with the reason and the fix; 1 when any check failed.
int RunDoctor(const Options& o);
