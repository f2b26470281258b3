// The module's version, written once: the information text, the location reports and the DLL's
// version resource all take it from here. Plain macros only, since the resource compiler reads
// this file too. The text's fields are the numbers, zero-padded, and the release's month and day.
#pragma once

#define REMIND_VERSION_MAJOR 2
#define REMIND_VERSION_MINOR 0
#define REMIND_VERSION_BUILD 0
#define REMIND_VERSION_REVISION 7
#define REMIND_VERSION_TEXT "2.0.00.07.0116"
#define REMIND_RELEASE_DATE "2007-01-16"
#define REMIND_MODULE_NUMBER "012提醒"
#define REMIND_MODULE_NAME "提醒"
