#pragma once
// Opening store and web links from the ads components. Every link goes through the platform's
// allow-listed opener; a world without a platform still checks the link, so a bad one is logged alike.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game::promotion {

inline constexpr std::string_view android_details_prefix = "https://play.google.com/store/apps/details?id=";
inline constexpr std::string_view ios_app_prefix = "https://apps.apple.com/app/id";

// Whether the link passed the check (and, with a platform, was handed to its opener).
bool open_link(engine::World& world, std::string_view url);

// The store page of package `id` for the running platform: the Android store on Android and the
// desktop, the iOS store on iPhone. Empty on other platforms.
std::string store_page(const engine::World& world, std::string_view id);

// Opens store_page(id) when there is one.
void open_store_page(engine::World& world, std::string_view id);

}  // namespace game::promotion
