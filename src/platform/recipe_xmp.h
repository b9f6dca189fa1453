#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "core/recipe.h"

namespace halvane {

// The namespace of the XMP property a save's recipe is kept in (docs/recipe.md).
inline constexpr char kRecipeXmpNamespace[] = "https://halvane.invalid/ns/recipe/1.0/";

// The APP1 payloads (each with its XMP header, without marker and length) that carry a recipe's
// JSON: one standard XMP packet when it fits, else the packet pointing by xmpNote:HasExtendedXMP
// to the extended-XMP chunks that follow it. Empty for an empty `json`.
QList<QByteArray> RecipeXmpSegments(const QByteArray& json);

// The recipe kept in a JPEG's XMP, read from its bytes. nullopt when there is none or it cannot
// be read (a missing chunk, a damaged packet, a recipe RecipeFromJson refuses): one log line, and
// `why` says which ("there is no recipe in it", "the recipe is damaged: ...").
std::optional<Recipe> ReadJpegRecipe(QByteArrayView jpeg, QString* why = nullptr);

}  // namespace halvane
