// The stand-in host inside a native test process: the four host libraries and the eight
// sibling modules answered in-process by name, and the host's files.
#pragma once
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "platform/system.h"

// openHostLibrary knows hostbase.dll, hostcommon.dll, hostutil.dll and hosttheme.dll;
// openPath answers for a path ending in a sibling module's file name unless the setting
// sibling.present.<file name> is "0"; find maps GBK export names to the routines.
const DynLib& HostsimDynLib();
// runDirectory() is the setting run_dir (default: a temporary directory holding theme/);
// paths may use '\\', read as '/'. Sibling module files exist as sibling.present says.
const Files& HostsimFiles();

// Native builds have no reminder window of their own: what should happen when the setting
// close_on_position asks for one to close (e.g. the headless ui's close request). nullptr: nothing.
void HostsimOnCloseRequest(void (*handler)(void* context), void* context);
