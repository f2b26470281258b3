// remind-host index create | fill | check | drop: the integrator's steps for the unread index.
#pragma once
#include "remind_host/arguments.h"

int RunIndex(const Options& o);
