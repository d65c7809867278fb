// What a lost GL context asks of the engine, on the recording backend: textures get their pixels
// back from their files (a shared page from its pictures' files), pixels made in memory are kept,
// programs compile again and get their uniforms, and a render target, kept or halfway through its
// bands, is made again and gives the same picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory named after the test and makes it the only search path, so a
// name such as "big.png" can only mean a file that the test itself wrote.
class ContextResetTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = fs::path(GLIMMER_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Cleared here rather than in TearDown, so pictures left by an earlier run cannot be read
        // by this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Files is shared by the whole process, so its paths are kept before they are replaced and
        // TearDown puts them back for the tests that follow.
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir.string() + "/"});
    }
    void TearDown() override {
        Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    // As a backend does: takes the pixels, notes its handle and drops the CPU copy.
    void upload(Texture* t) {
        // A failed ASSERT leaves only this helper, not the calling test: the handle is then not
        // set and the pixels are not dropped.
        ASSERT_FALSE(t->pixelsForUpload().empty()) << t->name();
        // Any handle but 0 would do, since 0 is what a texture must report once its context is
        // lost.
        t->setBackendHandle(&backend, 1);
        t->dropPixels();
    }

    fs::path dir;
    std::vector<std::string> savedPaths;
};

TEST_F(ContextResetTest, TexturesGetTheirPixelsBackFromTheirFilesAndMadeOnesKeepThem) {
    testing_support::writePicture((dir / "big.png").string(), 300, 200, Color4B(200, 100, 50, 255));
    testing_support::writePicture((dir / "small.png").string(), 8, 6, Color4B(10, 20, 250, 255));
    Texture* big = stage().textures().add("big.png");
    Texture* small = stage().textures().add("small.png");
    Texture* page = small->pixelSource();
    ASSERT_NE(page, small) << "a small picture goes on a shared page";
    // Copied before the uploads drop the CPU side. The small picture's pixels are on its page, so
    // the page is what gets uploaded and compared.
    const Image bigPixels = big->pixelsForUpload(), pagePixels = page->pixelsForUpload();
    upload(big);
    upload(page);
    // With both CPU copies gone, the pixels compared after the reset have to be read again from
    // the files.
    EXPECT_TRUE(big->image().pixels.empty());
    EXPECT_TRUE(page->image().pixels.empty());

    backend.contextReset();
    EXPECT_EQ(big->backendHandle(), 0u) << "the handle belonged to the lost context";
    EXPECT_EQ(big->pixelsForUpload().pixels, bigPixels.pixels);
    EXPECT_EQ(page->pixelsForUpload().pixels, pagePixels.pixels);

    // This texture has no file to be read from, so dropPixels() in upload() must leave its pixels
    // in place, even with no context lost.
    RefPtr<Texture> made(Texture::createFromImage(testing_support::solidImage(4, 4, Color4B(1, 2, 3, 255)), "made"));
    const Image madePixels = made->pixelsForUpload();
    upload(made.get());
    EXPECT_EQ(made->pixelsForUpload().pixels, madePixels.pixels) << "nothing else could give them back";
}

TEST_F(ContextResetTest, APictureGoneFromDiskSinceItsUploadDrawsNothingAndSaysSo) {
    testing_support::writePicture((dir / "gone.png").string(), 300, 200, Color4B(200, 100, 50, 255));
    testing_support::writePicture((dir / "grown.png").string(), 300, 200, Color4B(200, 100, 50, 255));
    Texture* gone = stage().textures().add("gone.png");
    Texture* grown = stage().textures().add("grown.png");
    upload(gone);
    upload(grown);
    fs::remove(dir / "gone.png");
    // One pixel wider is enough to be refused. Both files were good when first uploaded, so only
    // reading them again can fail.
    testing_support::writePicture((dir / "grown.png").string(), 301, 200, Color4B(200, 100, 50, 255));
    backend.contextReset();
    EXPECT_TRUE(gone->pixelsForUpload().empty());
    EXPECT_TRUE(grown->pixelsForUpload().empty());
    EXPECT_TRUE(log.sink.contains("texture 'gone.png' could not be read again after the GL context was lost: file not found"))
        ;
    EXPECT_TRUE(log.sink.contains("'grown.png' could not be read again after the GL context was lost: its size changed"))
        ;
    // Its size stays what was laid out; only its pixels are missing.
    EXPECT_EQ(grown->width(), 300);
}

TEST_F(ContextResetTest, AKeptTargetAndOneHalfwayThroughItsBandsAreMadeAgainWithTheSamePicture) {
    Scene* scene = Scene::create();
    Sprite* square = Sprite::createWithTexture(
        Texture::createFromImage(testing_support::solidImage(40, 30, Color4B(255, 0, 0, 255)), "square"));
    square->setPosition(50, 40);
    scene->addChild(square);
    stage().runScene(scene);
    RefPtr<RenderTarget> target(RenderTarget::create(96, 64));
    // Spreads the drawing over four frames, which gives the loss a place to fall between two
    // bands.
    target->setDrawingFrames(4);
    // Draws the scene into the target and reads it back. The loss comes before the frame with the
    // given index: 0 loses the surface before any band is drawn, 2 after two bands, and -1 matches
    // no band, so nothing is lost.
    auto picture = [&](int lossAfterBands) {
        target->begin(true);
        target->visit(scene);
        target->end();
        // end() only starts the work; each frame moves it on until the target is no longer busy.
        for (int band = 0; target->isBusy(); ++band) {
            if (band == lossAfterBands) backend.contextReset();
            frames(1);
        }
        Image img;
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a lambda that returns a
        // value.
        EXPECT_TRUE(target->readPixels(img));
        return img;
    };
    const Image plain = picture(-1);
    ASSERT_EQ(plain.width, 96);
    // Rows are stored from the top while y counts up from the bottom: y 40 is row 64 - 1 - 40 =
    // 23, so the pixel is 23 * 96 + 50 = 2258 and its red byte is at 9032. Without this check,
    // pictures that were all blank would pass as equal.
    ASSERT_EQ(plain.pixels[(size_t(64 - 1 - 40) * 96 + 50) * 4], 255) << "the square is in the picture";

    const size_t before = backend.targetCount();
    EXPECT_EQ(picture(0).pixels, plain.pixels) << "a kept target, its surface lost before drawing";
    EXPECT_EQ(picture(2).pixels, plain.pixels) << "lost after two of the four bands";
    // The target made again replaces the lost one; a count that grew would mean that both were
    // kept.
    EXPECT_EQ(backend.targetCount(), before);
    // One for each call that asked for a loss. It also shows that the target was still busy when
    // the chosen band came round.
    EXPECT_EQ(backend.contextResets(), 2u);
    EXPECT_TRUE(log.sink.contains("RenderTarget: 96x64 target made again after the GL context was lost")) ;
}

TEST_F(ContextResetTest, ProgramsCompileAgainInTheNewContextAndGetTheirUniforms) {
    Program* p = Program::create("test.hue", Program::stockVertexSource(), "precision mediump float;void main(){}");
    ProgramState* state = ProgramState::create(p);
    // The value comes from a callback, so it can be asked for again when the program is compiled
    // anew.
    state->setUniformCallback("u_hue", [](ProgramState&, UniformSink& sink, const std::string& name) {
        sink.setFloat(name, 0.5f);
    });
    Scene* scene = Scene::create();
    Sprite* doll = Sprite::createWithTexture(
        Texture::createFromImage(testing_support::solidImage(4, 4, Color4B(9, 9, 9, 255)), "doll"));
    doll->setProgramState(state);
    scene->addChild(doll);
    stage().runScene(scene);
    frames(1);
    ASSERT_EQ(backend.compileCount(), 1u);
    // A copy, so what the backend records later cannot change it.
    const auto uploads = backend.uniformUploads;
    // Two empty records would also compare equal at the end.
    ASSERT_FALSE(uploads.empty());

    backend.contextReset();
    frames(1);
    // The count runs on across the reset: one compile in each context.
    EXPECT_EQ(backend.compileCount(), 2u) << "the lost context's program is compiled again";
    EXPECT_EQ(backend.uniformUploads, uploads);
}

}  // namespace
