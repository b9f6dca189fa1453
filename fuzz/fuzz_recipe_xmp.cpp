// The recipe a JPEG's XMP carries: any bytes give a whole recipe or one line saying why, never a
// crash; a recipe read writes back into XMP that reads as the same recipe.
#include <cstdlib>

#include "fuzz_common.h"
#include "platform/recipe_json.h"
#include "platform/recipe_xmp.h"

using namespace halvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QString why;
  const std::optional<Recipe> r =
      ReadJpegRecipe(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &why);
  if (!r) {
    if (why.isEmpty() || why.contains(u'\n')) std::abort();
    return 0;
  }
  QByteArray jpeg("\xFF\xD8", 2);
  for (const QByteArray& s : RecipeXmpSegments(RecipeToJson(*r))) {
    const qsizetype length = s.size() + 2;
    jpeg.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF)).append(s);
  }
  jpeg.append("\xFF\xD9", 2);
  const std::optional<Recipe> again = ReadJpegRecipe(jpeg, &why);
  if (!again || !(*again == *r)) std::abort();
  return 0;
}
