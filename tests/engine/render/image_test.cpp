/*
 * Checks that PNG files written to disk come back with the same size and pixels, that unusable
 * input yields an empty result and a log line, and that flipping reverses row order. Each PNG test
 * builds its file name with temp_path, whose process id keeps simultaneous runs apart, and deletes
 * the file itself.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("sky_render_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(Png, RoundTripKeepsEveryPixelAndRowOrder) {
  Log log;
  PixelImage img(5, 3);
  // Red varies with x, green with y and alpha with x, so swapped rows, columns or channels would
  // show. The largest products, 4 * 50 and 2 * 100, still fit a byte.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      img.set(x, y,
              {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
               static_cast<std::uint8_t>(255 - x)});
  const auto path = temp_path("roundtrip.png");
  ASSERT_TRUE(write_png(img, path, log));
  const auto back = read_png(path, log);
  std::filesystem::remove(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Png, BadFilesLogOneLineAndReturnNothing) {
  Log log;
  LogCapture capture(log);
  const auto path = temp_path("garbage.png");
  std::ofstream(path) << "not a png at all";
  EXPECT_FALSE(read_png(path, log));
  EXPECT_FALSE(read_png(temp_path("missing.png"), log));
  EXPECT_FALSE(write_png(PixelImage{}, path, log));
  std::filesystem::remove(path);
  // One line for each of the three failing calls; stopping here keeps the index below in range.
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_NE(capture.lines()[0].find(path), std::string::npos);
}

TEST(PixelImage, FlipRowsSwapsTopAndBottom) {
  PixelImage img(2, 3);
  img.set(1, 0, {1, 2, 3, 4});
  img.set(0, 1, {9, 9, 9, 9});
  flip_rows(img);
  EXPECT_EQ(img.at(1, 2), glm::u8vec4(1, 2, 3, 4));
  EXPECT_EQ(img.at(0, 1), glm::u8vec4(9, 9, 9, 9));
  // This pixel came from the untouched (1, 2), so it also pins the default fill to opaque black.
  EXPECT_EQ(img.at(1, 0), glm::u8vec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace engine
