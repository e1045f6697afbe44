#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Decoder.h"
#include "engine/image/ImageHeader.h"
#include "engine/image/TextureCache.h"

namespace {

namespace fs = std::filesystem;

// Two asset folders with images written by SDL2_image itself.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("pinwheel-images-" + std::to_string(getpid()));
        fs::create_directories(root_ / "first");
        fs::create_directories(root_ / "second");
        writeImage(root_ / "first" / "wide.png", 37, 11);
        writeImage(root_ / "second" / "photo.jpg", 64, 48);
        writeImage(root_ / "second" / "wide.png", 5, 5);  // hidden by the first folder
        std::ofstream(root_ / "first" / "corrupt.png") << "\x89PNG\r\n\x1a\n not really";
    }
    void TearDown() override { fs::remove_all(root_); }

    static void writeImage(const fs::path& path, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 90, 255));
        int rc = path.extension() == ".jpg" ? IMG_SaveJPG(s, path.c_str(), 90)
                                            : IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        ASSERT_EQ(rc, 0) << IMG_GetError();
    }

    fs::path root_;
};

TEST_F(TextureCacheTest, ReadsPixelSizesOfPngAndJpegFromTheFirstFolderThatHasThem) {
    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string(), (root_ / "second").string()});

    struct Case {
        const char* file;
        int width, height;
        const char* folder;
    };
    for (const Case& c : {Case{"wide.png", 37, 11, "first"}, Case{"photo.jpg", 64, 48, "second"}}) {
        SCOPED_TRACE(c.file);
        engine::TextureRef t = images.find(c.file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->file, c.file);
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->height, c.height);
        EXPECT_EQ(fs::path(t->path), root_ / c.folder / c.file);
        EXPECT_EQ(images.find(c.file), t);  // cached: same texture

        SDL_Surface* s = images.pixels(*t);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.width);
        EXPECT_EQ(s->h, c.height);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureCacheTest, AMissingOrCorruptImageIsNullAndLoggedOncePerName) {
    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string()});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images.find("missing.png"), nullptr);
        EXPECT_EQ(images.find("corrupt.png"), nullptr);
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "image: cannot load \"missing.png\": not found");
    EXPECT_EQ(log.lines()[1].rfind("image: cannot load \"corrupt.png\": ", 0), 0u)
        << log.lines()[1];

    engine::Texture foreign{"wide.png", "", 37, 11, engine::newTextureId()};
    EXPECT_EQ(images.pixels(foreign), nullptr);  // not one of ours
}

TEST_F(TextureCacheTest, DecodesImagesHeldInMemoryOnce) {
    std::ifstream in(root_ / "first" / "wide.png", std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), {});

    engine::LogCapture log;
    engine::TextureCache images(std::vector<std::string>{});
    engine::TextureRef t = images.addEncoded("spark.plist#texture", png);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 37);
    EXPECT_EQ(t->height, 11);
    EXPECT_NE(images.pixels(*t), nullptr);
    EXPECT_EQ(images.addEncoded("spark.plist#texture", {}), t);
    EXPECT_EQ(images.find("spark.plist#texture"), t);

    EXPECT_EQ(images.addEncoded("broken", {1, 2, 3}), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Only PNG and JPEG are read: SDL_image's guessing among all its formats once
// sent damaged bytes to its XCF reader, which asked for terabytes.
TEST_F(TextureCacheTest, PicturesInOtherFormatsAreRefusedWithALogLine) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_SaveBMP(s, (root_ / "first" / "bitmap.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::vector<unsigned char> xcf = {'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' '};
    xcf.resize(80, 0x16);

    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string()});
    EXPECT_EQ(images.find("bitmap.png"), nullptr);
    EXPECT_EQ(images.addEncoded("layers.xcf", xcf), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "image: cannot load \"bitmap.png\": not a PNG or JPEG picture");
    EXPECT_EQ(log.lines()[1], "image: cannot load \"layers.xcf\": not a PNG or JPEG picture");
}

// What the renderer and the director rely on: pixels go once uploaded and
// come back from the source when asked for again (a file or the bytes of an
// embedded picture), a texture nothing holds goes at releaseUnused() and
// comes back as another texture, a held one stays.
TEST_F(TextureCacheTest, TexturesLiveWhileHeldAndPixelsUntilUploaded) {
    std::ifstream in(root_ / "second" / "wide.png", std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), {});
    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string()});

    struct Case {
        const char* name;
        bool embedded;
        int width;
    };
    for (const Case& c : {Case{"wide.png", false, 37}, Case{"spark.plist#texture", true, 5}}) {
        SCOPED_TRACE(c.name);
        auto load = [&] {
            return c.embedded ? images.addEncoded(c.name, png) : images.find(c.name);
        };
        engine::TextureRef held = load();
        ASSERT_NE(held, nullptr);
        const std::uint64_t firstId = held->id;
        ASSERT_NE(images.pixels(*held), nullptr);
        EXPECT_GE(images.pixelBytes(), static_cast<std::size_t>(c.width) * 4);

        images.uploaded(*held);
        EXPECT_EQ(images.pixelBytes(), 0u) << "pixels dropped once uploaded";
        SDL_Surface* again = images.pixels(*held);
        ASSERT_NE(again, nullptr) << "made again from the source";
        EXPECT_EQ(again->w, c.width);
        images.uploaded(*held);

        images.releaseUnused();
        EXPECT_EQ(load(), held) << "a held texture stays";
        held.reset();
        images.releaseUnused();
        EXPECT_TRUE(images.live().empty());
        EXPECT_EQ(images.pixels(engine::Texture{c.name, "", c.width, 0, firstId}), nullptr)
            << "a released texture has no pixels here any more";

        engine::TextureRef reloaded = load();
        ASSERT_NE(reloaded, nullptr);
        EXPECT_NE(reloaded->id, firstId) << "loaded again, it is another texture";
        EXPECT_EQ(reloaded->width, c.width);
        reloaded.reset();
        images.releaseUnused();
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// Released and loaded again, a texture is a new entry under the same name. A
// handle kept from the first (a renderer's copy made before a lost context)
// must neither take the new entry's pixels nor let them go as uploaded.
TEST_F(TextureCacheTest, AReleasedTexturesHandleLeavesTheNewEntryAlone) {
    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string()});
    engine::TextureRef first = images.find("wide.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(images.pixels(*first), nullptr);
    const engine::Texture stale = *first;
    first.reset();
    images.releaseUnused();

    engine::TextureRef again = images.find("wide.png");
    ASSERT_NE(again, nullptr);
    SDL_Surface* pixels = images.pixels(*again);
    ASSERT_NE(pixels, nullptr);
    const std::size_t held = images.pixelBytes();
    ASSERT_GT(held, 0u);

    EXPECT_EQ(images.pixels(stale), nullptr) << "the released texture has no pixels";
    images.uploaded(stale);
    EXPECT_EQ(images.pixelBytes(), held) << "the new entry keeps its pixels";
    EXPECT_EQ(images.pixels(*again), pixels) << "and they are not decoded again";
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// Sizes come from the header so that a scene is built without waiting for
// the decoding: they must be the decoded sizes, and anything else is no size.
TEST_F(TextureCacheTest, HeadersGiveTheDecodedSizeOrNone) {
    writeImage(root_ / "first" / "tall.jpg", 3, 700);
    std::ofstream(root_ / "first" / "text.png") << "just some words, not a picture at all";
    std::ofstream(root_ / "first" / "empty.jpg");
    struct Case {
        const char* file;
        bool sized;
    } cases[] = {{"first/wide.png", true},  {"second/photo.jpg", true},
                 {"first/tall.jpg", true},  {"first/corrupt.png", false},
                 {"first/text.png", false}, {"first/empty.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = (root_ / c.file).string();
        SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        int w = 0, h = 0;
        EXPECT_EQ(engine::imageSize(in, w, h), c.sized);
        SDL_RWclose(in);
        if (!c.sized) continue;
        SDL_Surface* decoded = IMG_Load(path.c_str());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(w, decoded->w);
        EXPECT_EQ(h, decoded->h);
        SDL_FreeSurface(decoded);
    }
}

// A file cut short after a sound header has the header's size, no pixels,
// and one log line when the pixels are asked for.
TEST_F(TextureCacheTest, AFileCutShortHasASizeButNoPixels) {
    fs::copy_file(root_ / "first" / "wide.png", root_ / "first" / "cut.png");
    fs::resize_file(root_ / "first" / "cut.png", 40);
    engine::LogCapture log;
    engine::TextureCache images({(root_ / "first").string()});
    engine::TextureRef cut = images.find("cut.png");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->width, 37);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(images.pixels(*cut), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("image: cannot load \"cut.png\": ", 0), 0u) << log.lines()[0];
}

// SDL_image's PNG reader reads a chunk that claims more than the file holds
// from nothing, for as long as it claims: a 600-byte picture whose chunk said
// two gigabytes held the decoder for minutes. Such a picture is refused before
// it is decoded, and so is one whose last chunk is cut short.
TEST_F(TextureCacheTest, APngChunkThatRunsPastTheEndIsRefusedUndecoded) {
    std::vector<unsigned char> whole;
    {
        std::ifstream in(root_ / "first" / "wide.png", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 33u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> huge(whole.begin(), whole.begin() + 33);  // signature and IHDR
    const unsigned char claim[] = {0x7f, 0xff, 0xff, 0xf0, 't', 'E', 'X', 't', 'a', 'b'};
    huge.insert(huge.end(), std::begin(claim), std::end(claim));
    huge.insert(huge.end(), whole.begin() + 33, whole.end());
    std::vector<unsigned char> cut(whole.begin(), whole.end() - 6);  // into IEND
    const Case cases[] = {{"a chunk that claims two gigabytes", huge},
                          {"a file cut short inside its last chunk", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        engine::TextureCache images;
        EXPECT_EQ(images.addEncoded("damaged.png", c.bytes), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("runs past the end"), std::string::npos) << log.lines()[0];
    }
    engine::TextureCache images;
    EXPECT_NE(images.addEncoded("whole.png", whole), nullptr) << "the whole picture still decodes";
}

// A worker thread that met a decoding error kept SDL's error text for that
// thread when it ended (the leak checker of the sanitizer build sees it).
TEST(DecoderTest, AWorkerThatMetAnErrorLeavesNothingBehind) {
    static const unsigned char garbage[] = "\x89PNG\r\n\x1a\n not really";
    {
        engine::Decoder decoder(1);
        engine::Decoder::JobRef job =
            decoder.submit([] { return SDL_RWFromConstMem(garbage, sizeof garbage); });
        // On the worker, not on this thread: take() would decode a queued job here.
        while (!decoder.done(job, nullptr)) std::this_thread::yield();
        std::string error;
        EXPECT_EQ(decoder.take(job, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// No renderer takes three bytes a pixel: SDL would widen such a picture while
// uploading it, on the main thread. Decoded pictures come four bytes a pixel,
// with the colours (and the alpha, where there is one) the file has.
TEST(DecoderTest, PicturesComeFourBytesAPixelWithTheirColours) {
    struct Case {
        const char* what;
        Uint32 format;  // of the picture saved
        bool jpeg;
        Uint8 alpha;
    };
    for (const Case& c : {Case{"opaque PNG", SDL_PIXELFORMAT_RGB24, false, 255},
                          Case{"PNG with alpha", SDL_PIXELFORMAT_RGBA32, false, 90},
                          Case{"JPEG", SDL_PIXELFORMAT_RGB24, true, 255}}) {
        SCOPED_TRACE(c.what);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, c.format);
        ASSERT_NE(picture, nullptr);
        // Left half one colour, right half another: a JPEG keeps them near enough.
        SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
        SDL_FillRect(picture, &left, SDL_MapRGBA(picture->format, 200, 40, 90, c.alpha));
        SDL_FillRect(picture, &right, SDL_MapRGBA(picture->format, 10, 220, 130, c.alpha));
        std::vector<unsigned char> bytes(1 << 16);
        SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
        int rc = c.jpeg ? IMG_SaveJPG_RW(picture, out, 0, 100) : IMG_SavePNG_RW(picture, out, 0);
        SDL_FreeSurface(picture);
        ASSERT_EQ(rc, 0) << IMG_GetError();
        bytes.resize(static_cast<size_t>(SDL_RWtell(out)));
        SDL_RWclose(out);

        SDL_Surface* decoded = engine::decodePicture(bytes);
        ASSERT_NE(decoded, nullptr) << IMG_GetError();
        EXPECT_EQ(decoded->format->BytesPerPixel, 4);
        EXPECT_EQ(engine::coverOf(decoded).opaque, c.alpha == 255);
        const int tolerance = c.jpeg ? 6 : 0;
        struct Probe {
            int x;
            Uint8 r, g, b;
        };
        for (const Probe& p : {Probe{2, 200, 40, 90}, Probe{13, 10, 220, 130}}) {
            ASSERT_EQ(SDL_LockSurface(decoded), 0);
            const Uint32 pixel = *reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(decoded->pixels) + 3 * decoded->pitch + p.x * 4);
            SDL_UnlockSurface(decoded);
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, decoded->format, &r, &g, &b, &a);
            EXPECT_NEAR(r, p.r, tolerance) << "at x " << p.x;
            EXPECT_NEAR(g, p.g, tolerance) << "at x " << p.x;
            EXPECT_NEAR(b, p.b, tolerance) << "at x " << p.x;
            EXPECT_EQ(a, c.alpha) << "at x " << p.x;
        }
        SDL_FreeSurface(decoded);
    }
}

// take() decodes a job no worker has started right where it is asked; the job
// must leave the queue then, or a worker decodes the picture a second time
// (and writes its result into a job already handed back).
TEST(DecoderTest, AJobTakenWhileQueuedIsDecodedOnce) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    std::vector<unsigned char> png(4096);
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    ASSERT_EQ(IMG_SavePNG_RW(picture, out, 0), 0) << IMG_GetError();
    png.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(picture);

    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false, goOn = false, lastRan = false;
    std::atomic<int> decodes{0};
    {
        engine::Decoder decoder(1);
        // The one worker is kept on another job until the picture is taken.
        decoder.submit([&]() -> SDL_RWops* {
            std::unique_lock<std::mutex> lock(mutex);
            busy = true;
            changed.notify_all();
            changed.wait(lock, [&] { return goOn; });
            return nullptr;
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return busy; });
        }
        engine::Decoder::JobRef job = decoder.submit([&] {
            ++decodes;
            return SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
        });
        std::string error;
        SDL_Surface* taken = decoder.take(job, &error);
        EXPECT_NE(taken, nullptr) << error;  // no ASSERT: the worker must be let go
        EXPECT_EQ(taken ? taken->w : 0, 6);
        SDL_FreeSurface(taken);

        // Whatever the worker would run is run before a job queued last.
        decoder.submit([&]() -> SDL_RWops* {
            std::lock_guard<std::mutex> lock(mutex);
            lastRan = true;
            changed.notify_all();
            return nullptr;
        });
        std::unique_lock<std::mutex> lock(mutex);
        goOn = true;
        changed.notify_all();
        changed.wait(lock, [&] { return lastRan; });
    }
    EXPECT_EQ(decodes.load(), 1);
}

// What a renderer may upload ahead: the textures a user holds, in the order
// they were loaded, each ready once its decoding is done (never waited for).
TEST_F(TextureCacheTest, HeldTexturesComeInLoadOrderAndAreReadyOnceDecoded) {
    engine::TextureCache images({(root_ / "first").string(), (root_ / "second").string()});
    const std::uint64_t before = images.loads();
    engine::TextureRef photo = images.find("photo.jpg");
    engine::TextureRef wide = images.find("wide.png");
    ASSERT_TRUE(photo && wide);
    EXPECT_EQ(images.loads(), before + 2);
    std::vector<engine::TextureRef> held = images.held();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], photo) << "loaded first, though its name sorts last";
    EXPECT_EQ(held[1], wide);

    ASSERT_NE(images.pixels(*photo), nullptr);
    EXPECT_TRUE(images.pixelsReady(*photo));
    images.uploaded(*photo);
    EXPECT_FALSE(images.pixelsReady(*photo)) << "dropped pixels are made again, not ready";

    wide.reset();
    held.clear();
    held = images.held();
    ASSERT_EQ(held.size(), 1u) << "a texture only the cache holds is not uploaded ahead";
    EXPECT_EQ(held[0], photo);
}

// Without threads (a browser page built without them) a picture must still
// come: decoded on the main thread when a renderer asks whether it is ready
// (so uploads ahead go on within their budget) or when its pixels are asked for.
TEST_F(TextureCacheTest, WithoutWorkersPicturesDecodeWhenAskedReadyOrForTheirPixels) {
    engine::TextureCache images({(root_ / "first").string(), (root_ / "second").string()}, 0);
    engine::TextureRef photo = images.find("photo.jpg");
    engine::TextureRef wide = images.find("wide.png");
    ASSERT_TRUE(photo && wide);
    EXPECT_EQ(images.pixelBytes(), 0u) << "nothing is decoded before it is asked for";

    EXPECT_TRUE(images.pixelsReady(*photo));
    EXPECT_EQ(images.pixelBytes(), 64u * 48u * 4u) << "only the one asked ready";
    SDL_Surface* photoPixels = images.pixels(*photo);
    ASSERT_NE(photoPixels, nullptr);
    EXPECT_EQ(photoPixels->w, 64);

    SDL_Surface* widePixels = images.pixels(*wide);
    ASSERT_NE(widePixels, nullptr);
    EXPECT_EQ(widePixels->w, 37) << "from the first folder";
}

}  // namespace
