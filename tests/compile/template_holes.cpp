// Compiled three ways by ctest (tests/CMakeLists.txt): as it is it must compile; with
// REMIND_WRONG_TEXT or REMIND_WRONG_PIECES it must not, and the compiler must say why.
#include "db/statement.h"

namespace {

constexpr db::Template<2> kTwoHoles{"select `?` from t where `id`=?"};

#ifdef REMIND_WRONG_TEXT
constexpr db::Template<2> kThreeHolesStatedTwo{"select `?` from t where `?`=?"};
#endif

}  // namespace

std::string Statement() {
#ifdef REMIND_WRONG_PIECES
  return db::Fill(kTwoHoles, {"name"});
#else
  return db::Fill(kTwoHoles, {"name", "1"});
#endif
}
