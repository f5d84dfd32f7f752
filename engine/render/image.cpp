/*
 * Reads, writes and edits RGBA pixel buffers, using libpng's simplified API for the files. Pixels
 * are packed row after row with no padding, and the indexing, the PNG calls and the row flip all
 * rely on that. Failures to read or write are logged and returned, while bad coordinates are
 * caught only by assert.
 */
#include "engine/render/image.h"

#include <png.h>

#include <cassert>
#include <cstring>

#include "engine/data/data_files.h"

namespace engine {

PixelImage::PixelImage(int w, int h, glm::u8vec4 fill) : width(w), height(h) {
  assert(w >= 0 && h >= 0);
  pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &fill, 4);
}

glm::u8vec4 PixelImage::at(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  // Four bytes a pixel, row by row: (1, 2) in an image 3 wide starts at byte (2 * 3 + 1) * 4 = 28.
  // The cast makes the product size_t, so it does not overflow int.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void PixelImage::set(int x, int y, glm::u8vec4 colour) {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

bool write_png(const PixelImage& image, const std::string& path, const Log& log) {
  // libpng trusts the dimensions and would read past a buffer shorter than they imply.
  if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    log.error("png: refusing to write an empty or malformed image to " + path);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    log.error("png: cannot write " + path + ": " + png.message);
    return false;
  }
  return true;
}

std::optional<PixelImage> read_png(const std::string& path, const Log& log) {
  std::string why;
  const auto bytes = read_data_file(path, why);
  if (!bytes) {
    log.error("png: cannot read " + path + ": " + why);
    return std::nullopt;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
    log.error("png: cannot read " + path + ": " + png.message);
    return std::nullopt;
  }
  // The header alone may claim any size; nothing is allocated for a picture past the limit.
  if (png.width > png_uint_32(max_image_side) || png.height > png_uint_32(max_image_side)) {
    log.error("png: " + path + " is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
              " pixels, more than the limit of " + std::to_string(max_image_side) + " on a side");
    // A successful begin leaves libpng holding read state, so giving up before the finish call
    // must release it.
    png_image_free(&png);
    return std::nullopt;
  }
  // Begin filled in the file's own format; overwriting it before the finish call makes libpng
  // convert to RGBA, four bytes a pixel as the buffer expects.
  png.format = PNG_FORMAT_RGBA;
  PixelImage image(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    log.error("png: cannot decode " + path + ": " + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

void flip_rows(PixelImage& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Stops at the middle, or the rows would be swapped back. With height 5, rows 0 and 4 then 1 and
  // 3 change places and row 2 stays.
  for (int y = 0; y < image.height / 2; ++y) {
    std::uint8_t* a = &image.pixels[y * row];
    std::uint8_t* b = &image.pixels[(image.height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace engine
