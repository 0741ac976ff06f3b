#pragma once
// Reading outside JSON (stories, saved state) with a bound on its nesting: the parse
// itself is iterative, but copying, comparing or writing the tree recurses, so a tree
// nested tens of thousands deep would exhaust the stack after the parse.

#include <nlohmann/json.hpp>
#include <string_view>

namespace ink::detail {

// Far above what a story's containers (each an array, often inside a named object) or a
// saved state need, far below what the stack holds.
constexpr int kMaxJsonDepth = 512;

enum class JsonRead { Ok, Invalid, TooDeep };

// `out` holds the document after Ok and is discarded otherwise; never throws.
JsonRead readJson(std::string_view text, nlohmann::ordered_json& out);

}  // namespace ink::detail
