// Every file the game can ask for exists after the build, and every picture decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "tests/tools/ContentImage.h"
#include "tools/assetgen/manifest.h"

namespace {

using content_test::assetPath;

std::string readFile(const std::string& name) {
    return fileText(assetPath(name));
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ContentManifest, EveryNamedFileIsPresentAndReadable) {
    std::vector<std::string> missing, broken;
    for (const std::string& name : assetgen::assetManifest()) {
        const std::string bytes = readFile(name);
        if (bytes.empty()) {
            missing.push_back(name);
            continue;
        }
        bool good = true;
        if (endsWith(name, ".png"))
            good = content_test::Image(name).ok();
        else if (endsWith(name, ".jpg"))
            good = bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
        else if (endsWith(name, ".mp3"))  // an MPEG frame sync, no ID3 tag in front
            good = uint8_t(bytes[0]) == 0xFF && (uint8_t(bytes[1]) & 0xE0) == 0xE0;
        else if (endsWith(name, ".plist"))
            good = bytes.find("<plist") != std::string::npos;
        if (!good) broken.push_back(name);
    }
    std::string list;
    for (const std::string& name : missing) list += " " + name;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing in " << PINWHEEL_ASSET_DIR << ":"
                                 << list;
    list.clear();
    for (const std::string& name : broken) list += " " + name;
    EXPECT_TRUE(broken.empty()) << "unreadable:" << list;
}

// Without the encoder's Info frame players keep its delay and padding, and the music loop
// would pause at every pass.
TEST(ContentManifest, SoundsCarryTheirGaplessInfo) {
    for (const char* name : {"lumora_mainsound.mp3", "Tap.mp3", "Particle_sound.mp3"}) {
        const std::string head = readFile(name).substr(0, 400);
        EXPECT_NE(head.find("Info"), std::string::npos) << name;
        EXPECT_EQ(head.find("ID3"), std::string::npos) << name;
    }
}

TEST(ContentManifest, FormattedNamesCoverEveryCarAndItem) {
    const std::vector<std::string> names = assetgen::assetManifest();
    auto has = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (const char* name :
         {"Level_screen_car_8.png", "dust_car_1.png", "dust_8-2.png",
          "carcolor_8_btn_3_decorate_10.png", "cartire_1_btn_1_decorate_10.png",
          "car_1_btn_3_decorate_10.png", "carstiker_1_btn_2_decorate_10.png", "Dress_up_btn_6.png",
          "Language_title_11.png", "Language_1.png", "boy10.png", "girl1.png", "Bird-5.png",
          "Loading-4.png", "Game_4.jpg", "lumora_mainsound.mp3"})
        EXPECT_TRUE(has(name)) << name;
}

// The screens take a car's pictures from its layout row and the generator spells its own list:
// a slip in a row (a typo, or a row copied from the car above) names a file the generator never
// writes, or another car's.
TEST(ContentManifest, EveryCarRowNamesGeneratedPicturesOfItsOwn) {
    const std::vector<std::string> names = assetgen::assetManifest();
    const std::set<std::string> generated(names.begin(), names.end());
    std::set<std::string> named;
    for (int car = 1; car <= cars::kCars; ++car) {
        const cars::Pictures& row = cars::layoutOf(car)->pictures;
        std::vector<std::string> files = {row.body.file, row.dust.file, row.stripDust.file};
        for (int n = 1; n <= 10; ++n) {
            files.push_back(assetgen::formatName(row.paints.file, n));
            files.push_back(assetgen::formatName(row.tyres.file, n));
        }
        for (const std::string& file : files) {
            EXPECT_EQ(generated.count(file), 1u) << "car " << car << ": " << file;
            EXPECT_TRUE(named.insert(file).second) << "car " << car << " shares " << file;
        }
    }
}

}  // namespace
