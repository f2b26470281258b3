// show_bench.exe's long-backlog cases (backlog_cases.cpp). Answers how many pages differed from
// what the load of all columns showed, the walk's failure counted as one.
#pragma once

int BacklogCases();

// show_bench.exe index: openings with the unread index among 100,000 and 1,000,000 rows, each
// beside the window alone (goal: within 20 ms of it). 1 when a page differs or a goal is missed.
int IndexCases();
