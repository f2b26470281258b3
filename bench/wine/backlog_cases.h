// show_bench.exe's long-backlog cases (backlog_cases.cpp). Answers how many pages differed from
// what the load of all columns showed, the walk's failure counted as one.
#pragma once

int BacklogCases();
