#pragma once
// RGBA8 images with rows top-down (the first row is the top of the picture), and PNG files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  PixelImage() = default;
  PixelImage(int w, int h, glm::u8vec4 fill = {0, 0, 0, 255});

  bool empty() const { return width <= 0 || height <= 0; }
  glm::u8vec4 at(int x, int y) const;
  void set(int x, int y, glm::u8vec4 colour);
};

// Both log one line naming the file and return false / nothing on failure. read_png reads regular files
// only and refuses a picture wider or taller than max_image_side (engine/data/data_files.h).
bool write_png(const PixelImage& image, const std::string& path, const Log& log);
std::optional<PixelImage> read_png(const std::string& path, const Log& log);

// Turns bottom-up rows (as GL reads them) into top-down rows, in place.
void flip_rows(PixelImage& image);

}  // namespace engine
