/*
 * Expands one macro list at compile time into a count and two parallel arrays. The position in the
 * list is the index that ties them together: key_names[i], english[i] and the Word_is enumerator
 * of value i describe the same word. load_table walks key_names to put a file's words in this
 * order, and set_words falls back to english in the same order. Moving an entry therefore changes
 * the numeric value of the keys it passes, while the data files, which are looked up by key name,
 * still load.
 */
#pragma once
// The word keys of the shared word tables, in table order, each with its English word. Written once as
// an X-list so the key enumeration, the key names and the English table come from the same line.
#include <array>
#include <string_view>

// clang-format off
#define SKY_WORD_KEYS(X) \
  X(RateUs, "RATE US") X(MoreGames, "MORE GAMES") X(Play, "PLAY") X(Start, "START") \
  X(Settings, "SETTINGS") X(Store, "STORE") X(Sound, "SOUND") X(Music, "MUSIC") \
  X(Airstrike, "AIRSTRIKE") X(Medic, "MEDICKIT") X(Coins, "COINS") X(Buy, "BUY") \
  X(Upgrade, "UPGRADE") X(Clip, "CLIP") X(zoom, "ZOOM") X(damage, "GUN DAMAGE") \
  X(weaponselection, "WEAPON SELETION") X(characterselection, "CHARACTER SELETION") \
  X(loading, "LOADING") X(taptostart, "TAP TO START") X(Gamepause, "GAME PAUSE") X(next, "NEXT") \
  X(home, "HOME") X(restart, "RESTART") X(exit, "EXIT") X(quit, "QUIT") \
  X(LevelFailed, "LEVEL FAILED") X(LevelCompleted, "LEVEL COMPLETED") \
  X(RateUsForFutureUpdates, "RATE US FOR FUTURE UPDATES") X(Share, "SHARE") X(ShareUs, "SHARE US") \
  X(Coinsareaddedtoyourtotalcoins, "100 COINS ARE ADDED TO YOUR TOTAL COINS") \
  X(YourCoinsAreDoubledNow, "YOUR COINS ARE DOUBLED NOW") X(Victory, "VICTORY") X(Succes, "SUCCESS") \
  X(OUtOfCoins, "OUT OF COINS") X(NotEnoughCoins, "NOT ENOUGH COINS") X(Retry, "RETRY") \
  X(Continue, "CONTINUE") X(Pack, "PACK") X(back, "BACK") X(Download, "DOWNLOAD") \
  X(Privacy, "PRIVACY") X(Options, "OPTIONS") X(Enable, "ENABLE") X(Disable, "DISABLE") \
  X(LevelSelection, "LEVEL SELECTION") X(Equip, "EQUIP") X(Equiped, "EQUIPED") X(Grenade, "GRENADE") \
  X(Sensitivity, "SENSITIVITY") X(close, "CLOSE") X(Ok, "OK") X(Resume, "RESUME") \
  X(EnemiesKilled, "ENEMIES KILLED") X(Headshots, "HEADSHOTS") X(CoinsEarned, "COINS EARNED") \
  X(WeaponUpgrade, "WEAPON UPGRADE") X(Yes, "YES") X(No, "NO") X(Agree, "AGREE") X(Get, "GET") \
  X(Rocket, "ROCKET") X(open, "OPEN") X(pack1, "PACK 1") X(pack3, "PACK 3") X(pack5, "PACK 5") \
  X(cluster1, "CLUSTER 1") X(cluster3, "CLUSTER 3") X(cluster5, "CLUSTER 5") \
  X(Objectives, "OBJECTIVES") X(Health, "HEALTH") X(Power, "POWER") X(Deffence, "DEFENCE") \
  X(Unlocklevel, "UNLOCK LEVEL") X(lockedlevel, "LOCKED LEVEL") X(Level, "LEVEL") \
  X(languages, "LANGUAGES") X(DoYouEnjoytheGame, "DO YOU ENJOY THE GAME?") X(ON, "ON") X(OFF, "OFF") \
  X(CoinsShop, "COINS SHOP") X(ClipSize, "GUN CLIPSIZE") X(Stability, "GUN STABILITY") X(Done, "DONE") \
  X(LikeUsOnFacebook, "LIKE US ON FACEBOOK") \
  X(ShareThisGameWithYourFriends, "SHARE THIS GAME AND COMPETE WITH YOUR FRIENDS") \
  X(Purchase, "PURCHASE") X(Bundle1, "BUNDLE 1") X(Bundle3, "BUNDLE 3") X(Bundle5, "BUNDLE 5") \
  X(ItemShop, "ITEM SHOP") X(Properties, "PROPERTIES") \
  X(IncreaseYourHealthPower, "INCREASE YOUR HEALTH POWER!") \
  X(useRocketToDeferEnemies, "USE ROCKETS TO DEFER ENEMIES!") X(youLostTryAgain, "you lost, try again")
// clang-format on

namespace game::words {

// Each entry becomes +1 whatever its arguments, so a list of two entries would give 0 +1 +1 = 2.
#define SKY_WORD_COUNT_ONE(key, english) +1
// Being a constant expression, this can size the arrays below and the enum name table in
// language_changer.h, which keeps them in step with the list.
inline constexpr int count = 0 SKY_WORD_KEYS(SKY_WORD_COUNT_ONE);
#undef SKY_WORD_COUNT_ONE

// The key is turned into text exactly as spelt, case included: X(zoom, "ZOOM") gives "zoom", so a
// data file that writes "Zoom" has both a missing key and an unknown one.
#define SKY_WORD_NAME(key, english) std::string_view(#key),
inline constexpr std::array<std::string_view, count> key_names{SKY_WORD_KEYS(SKY_WORD_NAME)};
#undef SKY_WORD_NAME

// Takes the second argument instead, which may differ from the key: X(Medic, "MEDICKIT") is the
// tenth entry, so english[9] is "MEDICKIT" while key_names[9] is "Medic".
#define SKY_WORD_ENGLISH(key, english) std::string_view(english),
// The views point at string literals, which live for the whole run, so they can be copied freely;
// set_words builds its own strings from them.
inline constexpr std::array<std::string_view, count> english{SKY_WORD_KEYS(SKY_WORD_ENGLISH)};
#undef SKY_WORD_ENGLISH

}  // namespace game::words
