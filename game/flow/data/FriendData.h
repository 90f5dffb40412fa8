#pragma once
// One friend level's values.
#include "platform/assets/Content.h"

namespace Data::Friend {

class FriendData : public engine::DataAsset {
 public:
  /// Health and start health of a friend at this level.
  float Health = 0;

  void Describe(engine::Fields& f) override { f("Health", Health); }
};

}  // namespace Data::Friend
