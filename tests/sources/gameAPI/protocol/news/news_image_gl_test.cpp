// The news' pictures as materials on a real renderer: the picture at hand makes the item
// active and its material, in the plain and in the @2x picture mode.

#include <gtest/gtest.h>

#include "graphics/Material.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "news.pb.h"
#include "sources/gameAPI/protocol/news/news.h"
#include "tests/native/graphics/GraphicsFixture.h"

namespace {

namespace news = gameAPI::news;
using namespace test::images;

constexpr int64_t kNow = 1'700'000'000;

class NewsImageTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        news::setClock({[] { return kNow; }, [] { return kNow; }});
    }
    void TearDown() override {
        news::clear();
        news::setClock({});
        TextureLoader::setNeed2x(false);
        GraphicsTest::TearDown();
    }
    static game_logic::news::NewsServiceResponse answer() {
        game_logic::news::NewsServiceResponse a;
        auto* n = a.add_news();
        n->set_name("a");
        n->set_start_timestamp(static_cast<uint32_t>(kNow - 10));
        n->set_end_timestamp(static_cast<uint32_t>(kNow + 10));
        n->mutable_title()->set_text("t");
        n->mutable_message()->set_text("m");
        for (auto scale : {game_logic::news::SCALE_2X, game_logic::news::SCALE_1X}) {
            auto* image = n->add_images();
            image->set_scale(scale);
            image->set_url("https://127.0.0.1/unused.png");
        }
        return a;
    }
};

TEST_F(NewsImageTest, ThePictureAtHandBecomesTheItemsMaterial) {
    struct Case {
        bool need2x;
        const char* file;
        uint32_t pixels;
        uint32_t width;  // an @2x picture counts half its pixels
    };
    for (const Case& c : {Case{false, "news/a.png", 40, 40}, Case{true, "news/a@2x.png", 120, 60}}) {
        TextureLoader::setNeed2x(c.need2x);
        put(c.file, encodePNG(Picture::solid(c.pixels, c.pixels / 2, 10, 20, 30), 2));
        news::applyResponse(answer());
        ASSERT_EQ(news::getNumActiveNews(), 1) << c.file;
        Material* m = news::createNewsImage("a");
        ASSERT_NE(m, nullptr) << c.file;
        EXPECT_EQ(m->getWidth(), c.width) << c.file;
        m->release();
        EXPECT_EQ(news::createNewsImage("b"), nullptr);
    }
}

}  // namespace
