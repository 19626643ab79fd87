/*
 * Checks when a text picture is worth keeping, which parts of its key tell two pictures apart, and
 * which pictures leave a full cache. A first sighting only leaves a mark; the picture itself gets
 * in through Store and is looked up with Find. KeyOf fills every key the same way, so keys differ
 * just where a test means them to.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/qt/TextPictureCache.h"

namespace platform {
namespace {

TextPictureCache::Key KeyOf(const std::string& text, float x = 10.0F) {
    TextPictureCache::Key key;
    key.layout.text = text;
    key.layout.fontKey = "default";
    key.layout.pixelSize = 84.0F;
    key.color = 0xFFFFFFFFU;
    key.rect = engine::Rect{x, 20.0F, 300.0F, 100.0F};
    return key;
}

TEST(TextPictureCacheTest, APictureIsMadeOnTheSecondSightingAndFoundByItsWholeKey) {
    TextPictureCache cache;
    const std::string title{"Kelvara"};
    EXPECT_FALSE(cache.SeenBefore(KeyOf(title)));
    EXPECT_TRUE(cache.SeenBefore(KeyOf(title)));
    // Sightings put no picture in the cache, so Find stays empty until Store.
    EXPECT_EQ(cache.Find(KeyOf(title)), nullptr);
    cache.Store(KeyOf(title), QImage{8, 8, QImage::Format_ARGB32_Premultiplied}, QPoint{3, 4});
    // The key's text is copied: a view of another buffer with the same text finds it.
    const std::string again{"Kelvara"};
    const TextPictureCache::Picture* found{cache.Find(KeyOf(again))};
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->topLeft, (QPoint{3, 4}));
    EXPECT_EQ(cache.Find(KeyOf(title, 10.5F)), nullptr) << "half a pixel away places the glyphs differently";
    TextPictureCache::Key recoloured{KeyOf(title)};
    recoloured.color = 0xFFFF0000U;
    EXPECT_EQ(cache.Find(recoloured), nullptr);
}

TEST(TextPictureCacheTest, TheLeastRecentlyUsedGoFirstWithinTheBudget) {
    TextPictureCache cache;
    std::vector<std::string> texts;
    for (std::size_t i{0}; i < TextPictureCache::MaxPictures + 10; ++i) {
        texts.push_back("label " + std::to_string(i));
    }
    for (std::size_t i{0}; i < texts.size(); ++i) {
        // The Find after each Store renews text 0. With ten texts too many, texts 1 to 10 are the
        // ones dropped.
        cache.Store(KeyOf(texts[i]), QImage{4, 4, QImage::Format_ARGB32_Premultiplied}, QPoint{});
        // The first one stays in use all along.
        ASSERT_NE(cache.Find(KeyOf(texts[0])), nullptr) << i;
    }
    EXPECT_EQ(cache.size(), TextPictureCache::MaxPictures);
    EXPECT_EQ(cache.Find(KeyOf(texts[1])), nullptr) << "the oldest unused one went";
    EXPECT_NE(cache.Find(KeyOf(texts.back())), nullptr);

    // One picture over the byte budget pushes out all the others but stays.
    const std::string huge{"huge"};
    // At 4 bytes a pixel this is 4096 * 4096 * 4 = 67108864 bytes.
    cache.Store(KeyOf(huge), QImage{4096, 4096, QImage::Format_ARGB32_Premultiplied}, QPoint{});
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_NE(cache.Find(KeyOf(huge)), nullptr);
}

}  // namespace
}  // namespace platform
