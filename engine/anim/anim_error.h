#pragma once
// Malformed animation data (clips, controllers, curves). Loading is the one place the engine throws:
// the message reads "file: json.path: expected ..." so a content author can find the fault directly.
#include <stdexcept>
#include <string>

namespace engine {

class AnimDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
