#pragma once
// The one access point to the SDK seams the game calls.
#include "platform/device/AdMediationSdk.h"
#include "platform/device/AttributionSdk.h"
#include "platform/device/GeneralAnalyticsSdk.h"
#include "platform/device/PublisherAnalyticsSdk.h"
#include "platform/device/SocialNetworkSdk.h"

namespace engine {

/// The five seams, not owned.
struct Sdks {
  AdMediationSdk* adMediation = nullptr;
  AttributionSdk* attribution = nullptr;
  SocialNetworkSdk* socialNetwork = nullptr;
  GeneralAnalyticsSdk* generalAnalytics = nullptr;
  PublisherAnalyticsSdk* publisherAnalytics = nullptr;

  /// The installed seams, else the local ones of the running engine, which record every call in
  /// its data directory's event log. Throws DeviceError when there are neither.
  static const Sdks& Current();
  /// Replaces the seams (real SDKs, a test's own); nullptr goes back to the engine's local ones.
  static void Install(const Sdks* sdks);
};

}  // namespace engine
