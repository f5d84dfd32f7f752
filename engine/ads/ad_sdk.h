#pragma once
// What the game needs of an ad network's SDK, in the shape a real network's C/C++ SDK offers it:
// initialise with an app id, load an ad for a placement, ask whether it is ready, show it, and hear
// back through callbacks. A real SDK can replace a simulator behind this interface.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class AdFormat { interstitial, rewarded, banner };

// Where a loaded banner sits: along the screen's top or bottom edge (centred), or at a custom height.
enum class BannerPosition { bottom, top, custom };

struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& why)> failed;
  std::function<void()> shown;
  std::function<void()> closed;
  // Only when a rewarded video ran to its end; never for one closed early.
  std::function<void()> reward;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void initialise(std::string_view app_id, bool test_mode) = 0;
  virtual bool initialised() const = 0;
  // Starts loading (replacing any earlier ad of the placement). Callbacks run on the game thread.
  virtual void load(AdFormat format, std::string_view placement, AdCallbacks callbacks) = 0;
  virtual bool is_ready(std::string_view placement) const = 0;
  virtual bool is_loading(std::string_view placement) const = 0;
  // A full-screen ad (interstitial or rewarded video). False when the placement has nothing ready, is
  // a banner, or another full-screen ad is on screen.
  virtual bool show(std::string_view placement) = 0;
  virtual bool showing() const = 0;
  // A banner stays on screen beside the game (and under a full-screen ad) until hidden; showing it again
  // moves it. False when the placement holds no loaded banner.
  virtual bool show_banner(std::string_view placement, BannerPosition position) = 0;
  virtual void hide_banner(std::string_view placement) = 0;
  // Drops the placement's ad and its callbacks.
  virtual void discard(std::string_view placement) = 0;
};

}  // namespace engine
