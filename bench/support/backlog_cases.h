// show_bench's cases of long backlogs: other people's long rows, an employee's own 10,000 and
// 50,000 long unread rows in a table of 1,000,000, and paging through the 50,000. Each page is
// compared with what the load of all columns showed; the answer is the number of pages that differed.
#pragma once

struct ModuleState;

int BacklogCases(ModuleState& state);
