#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/recipe.h"

namespace halvane {

// A recipe's JSON form (docs/recipe.md): {"halvane-recipe": 1, "mode": "splash", ...}, indented,
// every field written, numbers as they round-trip exactly.
QByteArray RecipeToJson(const Recipe& recipe);

// A recipe read from its JSON form, of this version or an older one, whole or not at all: a file
// of a newer version, or one that is not JSON, lacks a field it needs or holds a value out of its
// range, gives nullopt and one line in `error` saying why ("the recipe is damaged: filters[2].spread
// must be a number from 0 to 1"). Keys this version does not know are left alone.
std::optional<Recipe> RecipeFromJson(const QByteArray& bytes, QString* error);

// The largest file RecipeFromJson takes: far past any recipe (25 filters, thousands of strokes).
inline constexpr qsizetype kMaxRecipeBytes = 64 * 1024 * 1024;

}  // namespace halvane
