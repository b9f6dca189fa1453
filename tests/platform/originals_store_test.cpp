#include "platform/originals_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "core/image.h"
#include "platform/jpeg_codec.h"
#include "platform/recipe_json.h"

using namespace halvane;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A saved edit: a small JPEG whose recipe names `original` (none when empty).
QByteArray SavedEdit(const std::string& original) {
  Image image(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) image.SetPixel32(x, y, {std::uint8_t(x * 15), std::uint8_t(y * 20), 80, 255});
  image.Apply();
  Recipe recipe;
  recipe.filters = {Filter({0.8f, 0.1f, 0.1f, 1.f}, 0.3f)};
  recipe.original = original;
  SaveMetadata metadata;
  metadata.recipeJson = original.empty() ? QByteArray() : RecipeToJson(recipe);
  QString error;
  return EncodeSaveJpeg(image, metadata, &error);
}

class OriginalsStoreTest : public ::testing::Test {
 public:
  QTemporaryDir dir;
  QString folder = dir.path() + "/data/originals";  // made on the first keep
  OriginalsStore store{folder};
  const QByteArray photoA = QByteArrayLiteral("\xFF\xD8 photo A with its EXIF");
  const QByteArray photoB = QByteArray(100000, 'b');
};

}  // namespace

// Kept under its content name, whole; a second edit of the same photo shares the one file.
TEST_F(OriginalsStoreTest, KeepsEachPhotoOnceUnderItsContentName) {
  const QString a = store.Keep(photoA);
  ASSERT_EQ(a, OriginalsStore::NameFor(photoA));
  EXPECT_TRUE(OriginalsStore::IsName(a));
  EXPECT_EQ(ReadAll(store.PathOf(a)), photoA);
  EXPECT_EQ(store.Keep(photoA), a);
  const QString b = store.Keep(photoB);
  EXPECT_NE(a, b);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file stays";
  EXPECT_EQ(store.SpaceUsed(), photoA.size() + photoB.size());

  // A file of the right name but cut short (a crash of an older version) is written again.
  ASSERT_TRUE(Write(store.PathOf(b), photoB.left(10)));
  EXPECT_EQ(store.Keep(photoB), b);
  EXPECT_EQ(ReadAll(store.PathOf(b)), photoB);
}

// Only content names lead to a file: a recipe from outside cannot name a path.
TEST_F(OriginalsStoreTest, NamesOtherThanContentNamesLeadNowhere) {
  store.Keep(photoA);
  ASSERT_TRUE(Write(dir.path() + "/data/secret", "x"));
  for (const QString& name : {QString(), QStringLiteral("../secret"), QStringLiteral(".."),
                              OriginalsStore::NameFor(photoA).toUpper(), OriginalsStore::NameFor(photoA) + "/",
                              QString(64, u'g')}) {
    EXPECT_FALSE(OriginalsStore::IsName(name)) << name.toStdString();
    EXPECT_TRUE(store.PathOf(name).isEmpty()) << name.toStdString();
  }
  EXPECT_TRUE(store.PathOf(OriginalsStore::NameFor(photoB)).isEmpty()) << "a name never kept";
}

// One nothing refers to goes; one referred to, or kept since the look began, stays.
TEST_F(OriginalsStoreTest, RemovesWhatNothingRefersTo) {
  const QString a = store.Keep(photoA), b = store.Keep(photoB);
  const QDateTime began = QDateTime::currentDateTimeUtc().addSecs(5);
  EXPECT_EQ(store.RemoveUnreferenced({a}, began), 1);
  EXPECT_TRUE(store.Has(a));
  EXPECT_FALSE(store.Has(b));

  const QString c = store.Keep(QByteArray("kept while the look ran"));
  EXPECT_EQ(store.RemoveUnreferenced({}, QDateTime::currentDateTimeUtc().addSecs(-60)), 0);
  EXPECT_TRUE(store.Has(c));
  EXPECT_EQ(store.RemoveAll(), 2);
  EXPECT_EQ(store.SpaceUsed(), 0);
}

// A folder that cannot be made (here a file is in its way) keeps nothing, and says why.
TEST_F(OriginalsStoreTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysWhy) {
  ASSERT_TRUE(Write(dir.path() + "/blocked", "a file"));
  OriginalsStore blocked(dir.path() + "/blocked/originals");
  QString error;
  EXPECT_TRUE(blocked.Keep(photoA, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(blocked.SpaceUsed(), 0);
}

// The album's saved edits name their originals; an unreadable file leaves the answer unknown.
TEST_F(OriginalsStoreTest, TheAlbumsEditsNameTheirOriginals) {
  const std::string a = OriginalsStore::NameFor(photoA).toStdString();
  ASSERT_TRUE(Write(dir.path() + "/edit.jpg", SavedEdit(a)));
  ASSERT_TRUE(Write(dir.path() + "/plain.jpg", SavedEdit({})));
  ASSERT_TRUE(Write(dir.path() + "/picture.png", "\x89PNG not a JPEG"));
  const std::optional<QSet<QString>> named =
      OriginalsReferencedBy({dir.path() + "/edit.jpg", dir.path() + "/plain.jpg", dir.path() + "/picture.png"});
  ASSERT_TRUE(named);
  EXPECT_EQ(*named, QSet<QString>{QString::fromStdString(a)});
  EXPECT_EQ(RecipeOfJpegFile(dir.path() + "/edit.jpg")->original, a);
  EXPECT_FALSE(RecipeOfJpegFile(dir.path() + "/plain.jpg"));
  EXPECT_FALSE(OriginalsReferencedBy({dir.path() + "/edit.jpg", dir.path() + "/gone.jpg"}));
}
