/*
 * Loads one texture through the real device, finds it again under another spelling of its name,
 * and follows its reference count until the device's destruction empties the texture list.
 */
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/Pixels.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace support;

namespace
{
TEST(DeviceTextures, CompressionFollowsTheDeviceAndDestructionFreesEveryRecord)
{
    TestArchive archive;
    archive.Write("Textures/a.tga", MakeTga(64, 32, {24, false, false}));
    auto screen = std::make_unique<DeviceWindow>();
    COpenGLDevice* device = GetDevice();
    IOpenGLTexture* texture = device->LoadTexture("Textures\\a.tga", nullptr, GL_FORMAT_RGB565, TEX_COMPRESS);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ((texture->flags & TEX_COMPRESS) != 0, device->hasTextureCompression);
    EXPECT_EQ(texture->internalFormat, device->hasTextureCompression ? 0x84EDu : GL_FORMAT_RGB565);
    // The lookup ignores case and takes a reference of its own: LoadTexture's one and this one
    // make the 2 that the dump below prints.
    EXPECT_EQ(device->FindTexture("TEXTURES\\A.TGA", nullptr), texture);
    EXPECT_EQ(texture->refCount, 2);

    support::LogCapture log(support::LogCapture::Slot::SECONDARY);
    device->DumpTextureList();
    ASSERT_EQ(log.texts.size(), 4u);
    EXPECT_NE(log.texts[3].find("(no alpha, 64x32,ref(2)"), std::string::npos) << log.texts[3];

    // One of the two references stays, so the record can still be read here and is left for the
    // device to free.
    device->ReleaseTexture("Textures\\a.tga", nullptr);
    EXPECT_EQ(texture->refCount, 1);
    screen.reset();
    EXPECT_EQ(GetTextureList(), nullptr) << "the device takes every record with it";
}
} // namespace
