// Compiled by ctest (tests/CMakeLists.txt): as it is it must compile; with REMIND_WRONG_KIND a
// window handle passed where a result set is due must not.
#include "db/result_set.h"

std::int32_t Rows(ResultsHandle results, WindowHandle window) {
  static_cast<void>(window);
#ifdef REMIND_WRONG_KIND
  return db::RowCount(window);
#else
  return db::RowCount(results);
#endif
}
