// What the game scene needs of the interstitial advert behaviour: ask it to
// show its advert, and ask whether showing is in effect (adverts enabled
// and one has been loaded and shown), in which case the scene waits for the
// advert's closed event before it changes scene. The advert behaviour of
// the scene implements this.
#pragma once

#include "engine/core/component.h"

namespace Veltrane {

class InterstitialAdvert : public engine::Behaviour {
 public:
  virtual void ShowInterstitialAd() = 0;
  virtual bool IsShowEnabled() const = 0;

 protected:
  InterstitialAdvert() = default;
  InterstitialAdvert(const InterstitialAdvert&) = default;
};

}  // namespace Veltrane
