// The recipe reader: any bytes give a whole recipe or one message, never a crash; a recipe read
// writes back to JSON that reads as the same recipe.
#include <cstdlib>

#include "fuzz_common.h"
#include "platform/recipe_json.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QString error;
  const std::optional<Recipe> r =
      RecipeFromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
  if (!r) {
    if (error.isEmpty() || error.contains(u'\n')) std::abort();
    return 0;
  }
  const std::optional<Recipe> again = RecipeFromJson(RecipeToJson(*r), &error);
  if (!again || !(*again == *r)) std::abort();
  return 0;
}
