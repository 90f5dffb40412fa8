#pragma once
// The open-addressing tables the trigger passes find their pairs in: a power-of-two vector of
// entries, each with a 64-bit `key` that is 0 when the entry is empty, probed linearly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::KeyTable {

inline std::size_t Hash(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  return static_cast<std::size_t>(key);
}

/// The slot holding key, or the empty slot where it would go.
template <class Entry>
std::size_t Find(const std::vector<Entry>& table, std::uint64_t key) {
  const std::size_t mask = table.size() - 1;
  std::size_t i = Hash(key) & mask;
  while (table[i].key != 0 && table[i].key != key) i = (i + 1) & mask;
  return i;
}

/// Empties slot. Backward shift: entries after the hole that probed past it move into it, so no
/// probe of a present key ever meets an empty slot before reaching it.
template <class Entry>
void Erase(std::vector<Entry>& table, std::size_t slot) {
  const std::size_t mask = table.size() - 1;
  std::size_t hole = slot;
  for (std::size_t i = (slot + 1) & mask; table[i].key != 0; i = (i + 1) & mask) {
    std::size_t home = Hash(table[i].key) & mask;
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      table[hole] = table[i];
      hole = i;
    }
  }
  table[hole] = Entry{};
}

}  // namespace engine::KeyTable
