// Interface tables are filled slot by slot, by name; a slot left out stays null and would be found
// only when it is called. EverySlotFilled is the check every table's maker and its twin pass.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

template <class Table>
bool EverySlotFilled(const Table& table) {
  using Slot = void (*)();
  static_assert(std::is_trivially_copyable_v<Table> && sizeof(Table) % sizeof(Slot) == 0, "a table of pointers only");
  unsigned char bytes[sizeof(Table)];
  std::memcpy(bytes, &table, sizeof bytes);
  const unsigned char empty[sizeof(Slot)] = {};
  for (std::size_t at = 0; at < sizeof bytes; at += sizeof(Slot))
    if (std::memcmp(bytes + at, empty, sizeof(Slot)) == 0) return false;
  return true;
}
