// The slide show's picture loader on a real context: a worker decodes while the main thread goes on,
// the upload goes in bands, pictures that do not decode fail, and a slide show on it lets a cross-fade
// wait for a slow picture while its frames go on. A decoder that blocks until the test lets it go
// stands in for a slow disk.
#include "show/PictureLoader.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "OpenGL/Texture.h"
#include "OpenGL/TextureManager.h"
#include "show/SlideShow.h"
#include "support/GlWindow.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
using State = IPictureSource::State;

class PictureLoaderTest : public ::testing::Test
{
protected:
    PictureLoaderTest()
    {
        m_archive.Write("Pictures/000.png", fixtures::MakePng(64, 40, fixtures::RedOverBlue(40), false));
        m_archive.Write("Pictures/001.jpg", fixtures::MakeJpeg(32, 32, fixtures::RedOverBlue(32)));
        m_archive.Write("Pictures/002.jpg", {0xff, 0xd8, 0xff, 0xe0, 1, 2, 3});
    }
    ~PictureLoaderTest() override { textures::ReleaseAll(); }

    // Polls until the picture is no longer pending (a frame a millisecond); the state and the polls.
    State PollUntilDone(CPictureLoader& loader, const std::string& name, IOpenGLTexture*& texture, int& polls)
    {
        State state = State::Pending;
        for (polls = 0; polls < 5000 && state == State::Pending; ++polls)
        {
            state = loader.Poll(name, texture);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return state;
    }

    static std::vector<uint8_t> TexturePixels(const IOpenGLTexture& texture)
    {
        std::vector<uint8_t> read(size_t(texture.width) * texture.height * 3);
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, read.data());
        return read;
    }

    support::GlWindow m_context;
    support::TestArchive m_archive;
};

// A picture of 40 rows in bands of 8 takes five uploads, and the texture holds every row.
TEST_F(PictureLoaderTest, UploadsInBandsAndJoinsTheTextureList)
{
    CPictureLoader loader(SlidePictureDecoder(MaxTextureSize()), 8);
    IOpenGLTexture* texture = nullptr;
    int polls = 0;
    ASSERT_EQ(PollUntilDone(loader, "Pictures\\000.png", texture, polls), State::Ready);
    EXPECT_GE(polls, 5);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->uploaded);
    EXPECT_EQ(texture->refCount, 1);
    EXPECT_EQ(texture->sourceWidth, 64u);
    EXPECT_EQ(texture->height, 64u) << "40 rows become 64 at the power-of-two step";
    EXPECT_EQ(textures::Find("Pictures\\000.png", nullptr), texture);
    const std::vector<uint8_t> banded = TexturePixels(*texture);
    loader.Release(texture);
    loader.Release(texture);
    EXPECT_EQ(textures::Find("Pictures\\000.png", nullptr), nullptr);

    CPictureLoader whole(SlidePictureDecoder(MaxTextureSize()), 1000);
    ASSERT_EQ(whole.Await("Pictures\\000.png", texture), State::Ready);
    EXPECT_EQ(TexturePixels(*texture), banded) << "the bands make the same texture as one upload";
    whole.Release(texture);
}

TEST_F(PictureLoaderTest, APictureThatDoesNotDecodeFails)
{
    CPictureLoader loader(SlidePictureDecoder(MaxTextureSize()));
    IOpenGLTexture* texture = nullptr;
    int polls = 0;
    EXPECT_EQ(PollUntilDone(loader, "Pictures\\002.jpg", texture, polls), State::Failed);
    EXPECT_EQ(loader.Await("Pictures\\missing.jpg", texture), State::Failed);
    EXPECT_EQ(GetTextureList(), nullptr);
}

// A decoder that waits for the test: Poll answers at once while it works, the slide show's frames go
// on and its cross-fade waits; once the decoder is let go the cross-fade starts.
TEST_F(PictureLoaderTest, ACrossFadeWaitsForASlowPictureAndTheFramesDoNot)
{
    std::promise<void> letGo;
    std::shared_future<void> gate = letGo.get_future().share();
    PictureDecoder real = SlidePictureDecoder(MaxTextureSize());
    auto slow = [real, gate](const std::string& name)
    {
        if (name != "Pictures\\000.png")
            gate.wait();
        return real(name);
    };
    CSlideShow show;
    show.UsePictures({"Pictures\\000.png", "Pictures\\001.jpg"}, std::make_unique<CPictureLoader>(slow));
    GL3D_MATPASS slidePass, fadePass;
    GL3D_MESH fadeMesh;
    show.Start(&slidePass, &fadePass, &fadeMesh, 0, 1.0f);
    uint32_t now = 1000;
    for (int frame = 0; frame < 5000 && slidePass.texture == nullptr; ++frame)
    {
        show.Step(1.0f, now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(slidePass.texture, nullptr);
    for (int frame = 0; frame < 100; ++frame) // two seconds of 20 ms frames: the fade is due after one
    {
        now += 20;
        show.Step(1.0f, now);
        ASSERT_LT(show.CrossFade(), 0.0f);
    }
    EXPECT_FALSE(show.NextReady());
    letGo.set_value();
    for (int frame = 0; frame < 5000 && show.CrossFade() < 0.0f; ++frame)
    {
        now += 20;
        show.Step(1.0f, now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(show.CrossFade(), 0.0f);
    EXPECT_EQ(fadePass.texture->name, "Pictures\\001.jpg");
    show.Release();
}
} // namespace
