// The kill record as a damaged or hand-edited save may hold it: parsing never fails, keeps whole
// entries only, and what it keeps is saved and read back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/flow/EnemyField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using game::EnemyField;
  const std::string record(reinterpret_cast<const char*>(data), size);
  const auto entries = EnemyField::EncryptStringToIntArray(record);
  // The shortest entry, "0:0;", takes four characters.
  if (entries.size() * 4 > size) std::abort();
  if (EnemyField::EncryptStringToIntArray(EnemyField::KillRecordText(entries)) != entries) std::abort();
  return 0;
}
