#pragma once
// Something that can show an advertisement on request.

namespace game {

class IBaseAds {
 public:
  virtual ~IBaseAds() = default;
  // Shows an advertisement now if one is ready.
  virtual void RequestAds() = 0;
};

}  // namespace game
