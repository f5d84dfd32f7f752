#pragma once
// The word tables' data: one file per language, "i18n/<table>.json" in the data folder, whose "words"
// object gives every word key (by name) its text in that language. The scene generators read the same
// files' "phrases" for the widgets that carry their own texts.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::words {

// The table components by language number - 1.
inline constexpr std::array<std::string_view, 9> table_names{
    "English", "Chinese", "Turkey", "Russia", "Arabic", "Spanish", "Vietniem", "Indonesia", "Japanese"};

std::filesystem::path table_file(std::string_view table);

// The table's words in key order. Throws engine::DataError naming the file and every key that is
// missing, unknown, empty or not a string.
std::vector<std::string> load_table(const std::filesystem::path& data_dir, std::string_view table);

// One line per problem over all nine tables; empty when every table is complete.
std::vector<std::string> check_tables(const std::filesystem::path& data_dir);

}  // namespace game::words
