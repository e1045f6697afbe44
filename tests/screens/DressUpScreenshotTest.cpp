// What the child sees of the wash bay, drawn by the software renderer and
// compared with reviewed pictures in tests/data/screens/.
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DressUpFixture.h"
#include "engine/render/Screenshot.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// Half the design canvas: enough to see every part, small to keep.
constexpr int kWidth = 512, kHeight = 384;

class DressUpScreenshotTest : public DressUpTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        DressUpTest::SetUp();
        if (!realContent()) GTEST_SKIP() << "the generated content is not built";
    }

    // Compares the frame with tests/data/screens/<name>.png.
    // PINWHEEL_UPDATE_REFERENCES=1 writes the reference instead; a mismatch
    // leaves the frame and a picture of the difference in the build folder.
    void expectLooksLike(const std::string& name) {
        engine::SurfacePtr frame = engine::renderScreenshot(kWidth, kHeight);
        ASSERT_TRUE(frame);
        std::string reference = std::string(PINWHEEL_TEST_DATA_DIR) + "/screens/" + name + ".png";
        fs::path out = fs::path(PINWHEEL_BINARY_DIR) / "screen-screenshots";
        fs::create_directories(out);
        std::string actual = (out / (name + ".png")).string();
        engine::savePng(frame.get(), actual);
        const char* update = std::getenv("PINWHEEL_UPDATE_REFERENCES");
        if (update && std::string(update) == "1") {
            fs::create_directories(fs::path(reference).parent_path());
            ASSERT_TRUE(engine::savePng(frame.get(), reference));
            return;
        }
        engine::SurfacePtr expected(IMG_Load(reference.c_str()));
        ASSERT_TRUE(expected) << "no reference " << reference
                              << " (PINWHEEL_UPDATE_REFERENCES=1 writes it); this frame is in "
                              << actual;
        // Small differences in blending are allowed; a part out of place is not.
        engine::ImageComparison same =
            engine::compareImages(frame.get(), expected.get(), 12, 0.002);
        if (!same) {
            engine::SurfacePtr diff = engine::differenceImage(frame.get(), expected.get(), 12);
            if (diff) engine::savePng(diff.get(), (out / (name + ".diff.png")).string());
        }
        EXPECT_TRUE(same) << name << ": " << same.message << "; frame in " << actual;
    }

    std::string shot(const char* moment) const {
        return "wash-bay-car" + std::to_string(GetParam()) + "-" + moment;
    }
};

TEST_P(DressUpScreenshotTest, StartMidSoapDecoratedAndMidDriveOff) {
    const int car = GetParam();
    Dress_up* screen = open(car);
    step(30);
    expectLooksLike(shot("start"));

    // Half the points soaped, the finger still down on the car.
    std::vector<Vec2> path = sweep(kSoapTool, car);
    harness().touchDown(path.front());
    for (size_t i = 1; i < path.size() / 2; ++i) harness().touchMove(path[i]);
    advance(1.0);
    expectLooksLike(shot("mid-soap"));
    harness().touchUp(path[path.size() / 2 - 1]);

    washAndSettle(car);
    advance(3.0);  // the success sparkle has faded
    for (auto [category, n] : {std::pair{1, 3}, std::pair{2, 5}, std::pair{3, 7}}) {
        tap(screen->toolButton(category)->getPosition());
        tap(onScreen(screen->itemButton(category, n)));
    }
    advance(2.0);
    expectLooksLike(shot("decorated"));

    tap(screen->nextButton()->getPosition());
    advance(5.0);
    expectLooksLike(shot("mid-drive-off"));
}

INSTANTIATE_TEST_SUITE_P(TwoCars, DressUpScreenshotTest, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int>& c) {
                             return "Car" + std::to_string(c.param);
                         });

}  // namespace
