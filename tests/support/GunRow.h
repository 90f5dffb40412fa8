#pragma once
// Gun data the fixtures author by level, one row a level.
#include <string>
#include <vector>

#include "platform/assets/Content.h"

namespace test {

/// One gun level's values, in the order of the data asset's fields.
struct GunRow {
  float distance, reloadOffset, reload, damage, delay;
  int idle, attack, aim;
};

/// Provides rows[i] as the "GunData" asset pathPrefix + i.
inline void ProvideGunRows(const std::string& pathPrefix, const std::vector<GunRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const GunRow& g = rows[i];
    engine::Content::Provide(pathPrefix + std::to_string(i), {{"type", "GunData"},
                                                              {"AttackDistance", g.distance},
                                                              {"AttackReloadTimeOffset", g.reloadOffset},
                                                              {"AttackReloadTime", g.reload},
                                                              {"AttackDamage", g.damage},
                                                              {"AttackAnimDelay", g.delay},
                                                              {"AnimationIdle", g.idle},
                                                              {"AnimationAttack", g.attack},
                                                              {"AnimationAim", g.aim},
                                                              {"BulletType", "Single"}});
  }
}

}  // namespace test
