/*
 * Checks the texture registry against a real OpenGL context: sharing and counting of records,
 * masks, scaling, formats, flags, failed loads and the dump. One window and one archive of
 * generated pictures serve the whole suite, while the list of records is emptied after each test.
 * A test loads pictures by archive path, then compares the record's fields with what OpenGL
 * reports for the same texture. The list is global state, so the counts and null-list checks hold
 * only because each test starts without records.
 */
#include "OpenGL/TextureManager.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace fixtures;
using namespace support;

namespace
{
class TextureManager : public testing::Test
{
protected:
    // Builds the window before the archive and the pictures; they are made once because the tests
    // only read them. The picture sizes and colours chosen here are the numbers the tests below
    // expect.
    static void SetUpTestSuite()
    {
        s_gl = std::make_unique<GlWindow>();
        s_archive = std::make_unique<TestArchive>();
        s_archive->Write("Textures/a.tga", MakeTga(300, 200, {24, false, false}, RedOverBlue(200)));
        // The mask has the same 300x200 size as a.tga, which a mask needs to be accepted. Its left
        // 150 columns are 0 and the rest 255.
        s_archive->Write("Textures/a_mask.tga", MakeTga(300, 200, {8, true, true},
                                                        [](int x, int) {
                                                            return Rgba{uint8_t(x < 150 ? 0 : 255), 0, 0, 0};
                                                        }));
        s_archive->Write("Textures/alpha.tga", MakeTga(64, 64, {32, true, false}));
        // Red is x * 4 and green y * 4, so a texel tells its own position; the largest value, 63 *
        // 4 = 252, still fits a byte. Alpha is 255 throughout.
        s_archive->Write("Textures/opaque.tga",
                         MakeTga(64, 64, {32, true, false},
                                 [](int x, int y) {
                                     return Rgba{uint8_t(x * 4), uint8_t(y * 4), 7, 255};
                                 }));
        // The right half is 200 and not 255, so alpha taken from this mask can't be confused with
        // the opaque alpha stored in opaque.tga.
        s_archive->Write("Textures/opaque_a.tga", MakeTga(64, 64, {8, true, false},
                                                          [](int x, int) {
                                                              return Rgba{uint8_t(x < 32 ? 0 : 200), 0, 0, 0};
                                                          }));
        s_archive->Write("Textures/square.tga", MakeTga(256, 256, {24, true, false}));
        s_archive->Write("Pictures/000.jpg", MakeJpeg(300, 200, RedOverBlue(200)));
        // Half of the file is kept: it still begins with a header, but the picture data ends
        // early.
        Bytes cut = MakeTga(64, 64, {24, false, false});
        cut.resize(cut.size() / 2);
        s_archive->Write("Textures/cut.tga", cut);
        // A JPEG file starts with the bytes FF D8, so a run of FF fails although the extension
        // promises a picture.
        s_archive->Write("Textures/junk.jpg", Bytes(500, 0xff));
    }
    static void TearDownTestSuite()
    {
        s_archive.reset();
        s_gl.reset();
    }
    // Runs even when an ASSERT ends a test early, so tests may leave records behind. It has to
    // come before the window goes, because deleting textures needs the OpenGL context.
    void TearDown() override { textures::ReleaseAll(); }

    // The defaults ask for no mask, no flags and no compression, so a test spells out only what it
    // varies. A successful call adds a user to the record, which stays in the registry's hands:
    // tests never delete the pointer.
    static IOpenGLTexture* Load(const char* name, const char* alpha = nullptr, GLenum format = GL_FORMAT_RGB,
                                uint32_t flags = 0, bool canCompress = false)
    {
        return textures::Load(name, alpha, format, flags, canCompress);
    }

    // Static because googletest makes a new fixture object for each test, while these must last
    // from the first test to the last.
    static std::unique_ptr<GlWindow> s_gl;
    static std::unique_ptr<TestArchive> s_archive;
};
std::unique_ptr<GlWindow> TextureManager::s_gl;
std::unique_ptr<TestArchive> TextureManager::s_archive;

// Leaves the texture bound, which the scaling test relies on when it reads the texels back. A
// level that was never defined gives width 0.
GLint TextureLevelValue(const IOpenGLTexture* texture, int level, GLenum what)
{
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
    return value;
}

GLint TextureValue(const IOpenGLTexture* texture, GLenum what)
{
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &value);
    return value;
}

// The count runs 1, 2, 3 through the loads and 4 through Find, so four releases are needed before
// the texture is deleted.
TEST_F(TextureManager, SharedByNameRegardlessOfCaseAndCountedDownToDeletion)
{
    IOpenGLTexture* first = Load("Textures\\a.tga");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(Load("Textures\\a.tga"), first);
    // Asks for another format and for mipmaps, yet must get the existing record as it is.
    EXPECT_EQ(Load("TEXTURES\\A.TGA", nullptr, GL_FORMAT_RGBA4444, TEX_MIPMAPS), first);
    EXPECT_EQ(first->refCount, 3);
    EXPECT_EQ(first->internalFormat, GL_FORMAT_RGB) << "a second request changes nothing";
    EXPECT_EQ(first->flags, 0u);
    // A successful Find counts as a user too and needs a Release of its own.
    EXPECT_EQ(textures::Find("textures\\a.TGA", nullptr), first);
    EXPECT_EQ(first->refCount, 4);
    ASSERT_EQ(GetTextureList()->size(), 1u);

    // Kept apart because the record, and with it first->glName, is gone after the last Release.
    GLuint glName = first->glName;
    ASSERT_TRUE(glIsTexture(glName));
    for (int users = 3; users > 0; --users)
    {
        textures::Release("Textures\\A.tga", nullptr);
        ASSERT_EQ(first->refCount, users);
    }
    textures::Release("textures\\a.tga", nullptr);
    EXPECT_FALSE(glIsTexture(glName));
    EXPECT_EQ(GetTextureList(), nullptr) << "the list goes with its last record";
    // There is no list at this point: Release must do nothing and Find must return null.
    textures::Release("Textures\\a.tga", nullptr);
    EXPECT_EQ(textures::Find("Textures\\a.tga", nullptr), nullptr);
}

// A record is identified by picture name and mask name together, both compared without regard to
// case.
TEST_F(TextureManager, AlphaMaskMakesASecondRecordOfTheSameName)
{
    IOpenGLTexture* plain = Load("Textures\\a.tga");
    IOpenGLTexture* masked = Load("Textures\\a.tga", "Textures\\a_mask.tga");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(masked, nullptr);
    EXPECT_NE(plain, masked);
    EXPECT_FALSE(plain->alphaName.has_value());
    EXPECT_EQ(masked->alphaName, "Textures\\a_mask.tga");
    EXPECT_EQ(plain->dataFormat, GLenum(GL_RGB));
    EXPECT_EQ(masked->dataFormat, GLenum(GL_RGBA));
    EXPECT_EQ(textures::Find("textures\\A.tga", "TEXTURES\\a_MASK.tga"), masked);
    EXPECT_EQ(textures::Find("Textures\\a.tga", nullptr), plain);
    EXPECT_EQ(textures::Find("Textures\\a.tga", "Textures\\other.tga"), nullptr);

    // The masked record has two users, one from Load and one from the Find that matched; the Find
    // with other.tga failed and added none. The second Release therefore removes it.
    textures::Release("Textures\\a.tga", "Textures\\a_mask.tga");
    textures::Release("Textures\\a.tga", "Textures\\a_mask.tga");
    EXPECT_EQ(textures::Find("Textures\\a.tga", "Textures\\a_mask.tga"), nullptr);
    EXPECT_EQ(textures::Find("Textures\\a.tga", nullptr), plain) << "the record without mask stays";
}

// The missing mask doesn't fail the load here, as it does for a picture without alpha. The record
// is filed without a mask name.
TEST_F(TextureManager, PictureWithAlphaOfItsOwnIgnoresTheMaskFile)
{
    IOpenGLTexture* texture = Load("Textures\\alpha.tga", "Textures\\no_such_mask.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->alphaName.has_value());
    EXPECT_EQ(texture->dataFormat, GLenum(GL_RGBA));
}

// A panel picture saved with an alpha channel of its own (all opaque) beside its mask: the mask decides.
TEST_F(TextureManager, MaskInTheArchiveGivesTheAlphaOverThePicturesOwn)
{
    // TEX_SYSMEMCOPY keeps the pixels in the record after upload, so the combined alpha can be
    // read directly.
    IOpenGLTexture* texture =
        Load("Textures\\opaque.tga", "Textures\\opaque_a.tga", GL_FORMAT_RGB, TEX_SYSMEMCOPY);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->alphaName, "Textures\\opaque_a.tga");
    ASSERT_EQ(texture->dataFormat, GLenum(GL_RGBA));
    ASSERT_EQ(texture->pixels.size(), 64u * 64u * 4u);
    // The outer columns and both sides of the mask's edge: x = 31 must give red 124 with alpha 0,
    // x = 32 red 128 with alpha 200.
    for (int x : {0, 31, 32, 63})
    {
        const uint8_t* texel = &texture->pixels[(10 * 64 + x) * 4];
        EXPECT_EQ(texel[0], x * 4) << x;
        EXPECT_EQ(texel[3], x < 32 ? 0 : 200) << x;
    }
}

// Each side goes up to the next power of two, 300 to 512 and 200 to 256. Both file types run
// through the same checks, so the two decoders must agree on row order.
TEST_F(TextureManager, ScalesToPowersOfTwoKeepingTheSourceSizeAndTopRowFirst)
{
    for (const char* name : {"Textures\\a.tga", "Pictures\\000.jpg"})
    {
        IOpenGLTexture* texture = Load(name, nullptr, GL_FORMAT_RGB, TEX_SYSMEMCOPY);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->width, 512u);
        EXPECT_EQ(texture->height, 256u);
        EXPECT_EQ(texture->sourceWidth, 300u);
        EXPECT_EQ(texture->sourceHeight, 200u);
        EXPECT_EQ(texture->pixels.size(), 512u * 256u * 3u);
        EXPECT_EQ(TextureLevelValue(texture, 0, GL_TEXTURE_WIDTH), 512);
        EXPECT_EQ(TextureLevelValue(texture, 0, GL_TEXTURE_HEIGHT), 256);

        std::vector<uint8_t> texels(512 * 256 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads OpenGL's own copy, not the record's pixels. The texture is still bound by the
        // TextureLevelValue calls above.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        // Row 5 of 256 falls near source row 4, in the red part, and row 250 near source row 195,
        // in the blue. The limits 230 and 25 leave room for JPEG loss.
        const uint8_t* top = &texels[(5 * 512 + 100) * 3];
        const uint8_t* bottom = &texels[(250 * 512 + 100) * 3];
        EXPECT_GT(top[0], 230) << name;
        EXPECT_LT(top[2], 25) << name;
        EXPECT_GT(bottom[2], 230) << name;
        EXPECT_LT(bottom[0], 25) << name;
    }
}

TEST_F(TextureManager, ScalingStopsAtTheMaximumSizeAndLeavesPowersOfTwo)
{
    // These records are made by hand and stay out of the list, so only the scaling itself is
    // tested. The picture is one flat value, which must survive whatever way the texels are
    // averaged.
    IOpenGLTexture big;
    big.width = big.height = 2048;
    big.dataFormat = GL_RGB;
    big.pixels.assign(2048 * 2048 * 3, 0x40);
    ASSERT_TRUE(big.ScaleToPowerOfTwo(1024));
    EXPECT_EQ(big.width, 1024u);
    EXPECT_EQ(big.height, 1024u);
    EXPECT_EQ(big.pixels.size(), 1024u * 1024u * 3u);
    EXPECT_EQ(big.pixels[12345], 0x40);

    IOpenGLTexture square;
    square.width = square.height = 256;
    square.dataFormat = GL_RGBA;
    square.pixels.assign(256 * 256 * 4, 7);
    // An unchanged address shows that the buffer was neither replaced nor reallocated.
    const uint8_t* before = square.pixels.data();
    ASSERT_TRUE(square.ScaleToPowerOfTwo(1024));
    EXPECT_EQ(square.pixels.data(), before) << "a power-of-two picture is not scaled";

    // No pixels were given, so there is nothing to scale and the call must report failure.
    IOpenGLTexture empty;
    EXPECT_FALSE(empty.ScaleToPowerOfTwo(1024));
}

// Without alpha the requested format is kept. With alpha, from the picture or from a mask, a
// format that can hold it takes its place: a request for GL_FORMAT_RGB565 becomes GL_RGBA4.
TEST_F(TextureManager, InternalFormatFollowsTheAlphaOfThePicture)
{
    struct
    {
        const char* name;
        const char* alpha;
        GLenum requested;
        GLenum expected;
    } cases[] = {
        {"Textures\\alpha.tga", nullptr, GL_FORMAT_RGBA4444, GL_RGBA8},
        {"Textures\\alpha.tga", nullptr, GL_FORMAT_RGB565, GL_RGBA4},
        {"Textures\\a.tga", "Textures\\a_mask.tga", GL_FORMAT_RGB, GL_RGBA8},
        {"Textures\\a.tga", nullptr, GL_FORMAT_RGB565, GL_FORMAT_RGB565},
        {"Textures\\a.tga", nullptr, GL_FORMAT_RGB332, GL_FORMAT_RGB332},
    };
    for (const auto& c : cases)
    {
        IOpenGLTexture* texture = Load(c.name, c.alpha, c.requested);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->internalFormat, c.expected) << c.name << " as " << c.requested;
        // Asks the driver as well, so the record can't claim a format the texture doesn't have.
        EXPECT_EQ(GLenum(TextureLevelValue(texture, 0, GL_TEXTURE_INTERNAL_FORMAT)), c.expected) << c.name;
        // The last two rows load the same picture without a mask. If the first record stayed, the
        // second load would return it with its old format.
        textures::ReleaseAll();
    }
}

// Where compression isn't offered, TEX_COMPRESS is taken out of the record's flags and the format
// is chosen as for an ordinary load. TEX_CLAMP must survive in both cases.
TEST_F(TextureManager, CompressionOnlyWhereTheDeviceOffersIt)
{
    struct
    {
        const char* name;
        GLenum requested;
        bool canCompress;
        GLenum expected;
        bool flagSet;
    } cases[] = {
        {"Textures\\a.tga", GL_FORMAT_RGB565, false, GL_FORMAT_RGB565, false},
        {"Textures\\a.tga", GL_FORMAT_RGB565, true, 0x84ED, true},
        {"Textures\\alpha.tga", GL_FORMAT_RGBA, true, 0x84EE, true},
        {"Textures\\alpha.tga", GL_FORMAT_RGBA, false, GL_RGBA8, false},
    };
    for (const auto& c : cases)
    {
        IOpenGLTexture* texture = Load(c.name, nullptr, c.requested, TEX_COMPRESS | TEX_CLAMP, c.canCompress);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->internalFormat, c.expected) << c.name;
        EXPECT_EQ((texture->flags & TEX_COMPRESS) != 0, c.flagSet) << c.name;
        EXPECT_TRUE(texture->flags & TEX_CLAMP);
        EXPECT_TRUE(texture->uploaded);
        // Rows repeat a picture with a different canCompress, so each needs a fresh record.
        textures::ReleaseAll();
    }
}

TEST_F(TextureManager, FlagsChooseMipmapsWrapAndTheSystemCopy)
{
    // Already 256x256, so no scaling is involved.
    IOpenGLTexture* plain = Load("Textures\\square.tga");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixels.capacity(), 0u) << "the pixel copy's memory is given back after upload";
    EXPECT_EQ(TextureValue(plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureValue(plain, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureValue(plain, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureValue(plain, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Width 0 means that level 1 doesn't exist: no mipmaps were built without the flag.
    EXPECT_EQ(TextureLevelValue(plain, 1, GL_TEXTURE_WIDTH), 0);

    IOpenGLTexture* mipmapped =
        Load("Textures\\alpha.tga", nullptr, GL_FORMAT_RGBA, TEX_MIPMAPS | TEX_CLAMP | TEX_SYSMEMCOPY);
    ASSERT_NE(mipmapped, nullptr);
    EXPECT_EQ(mipmapped->pixels.size(), 64u * 64u * 4u);
    EXPECT_EQ(TextureValue(mipmapped, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TextureValue(mipmapped, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(TextureValue(mipmapped, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(TextureLevelValue(mipmapped, 1, GL_TEXTURE_WIDTH), 32);
    // 64 halves to 1 in six steps, so level 6 is the last of a complete chain. The trilinear
    // filter needs that chain.
    EXPECT_EQ(TextureLevelValue(mipmapped, 6, GL_TEXTURE_WIDTH), 1);
}

// Covers a failing picture, a failing mask and a folder given as a name. A failed load must leave
// nothing behind, not even an empty list.
TEST_F(TextureManager, BadFilesGiveNoRecord)
{
    struct
    {
        const char* name;
        const char* alpha;
    } cases[] = {
        {"Textures\\missing.tga", nullptr},
        {"Textures\\cut.tga", nullptr},
        {"Textures\\junk.jpg", nullptr},
        {"Textures\\a.tga", "Textures\\missing_mask.tga"},
        {"Textures\\a.tga", "Textures\\cut.tga"},
        {"Textures\\a.tga", "Textures\\alpha.tga"}, // a mask of another size
        {"Textures", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Load(c.name, c.alpha), nullptr) << c.name << " with " << (c.alpha ? c.alpha : "no mask");
        // Holds for each row only because the rows before it left no record either.
        EXPECT_EQ(GetTextureList(), nullptr) << c.name;
    }
    EXPECT_EQ(Load(nullptr), nullptr);
}

TEST_F(TextureManager, DumpListsEveryRecordInCreationOrder)
{
    ASSERT_NE(Load("Textures\\a.tga"), nullptr);
    ASSERT_NE(Load("Textures\\a.tga", "Textures\\a_mask.tga"), nullptr);
    // Adds a second user to the first record, which must show as ref(2) and not as a third entry.
    ASSERT_NE(Load("Textures\\a.tga"), nullptr);
    // Set up after the loads, so that only the dump's lines are counted: three for the heading and
    // one for each of the two records.
    support::LogCapture log(support::LogCapture::Slot::SECONDARY);
    textures::Dump();
    std::string rule(63, '-');
    ASSERT_EQ(log.texts.size(), 5u);
    EXPECT_EQ(log.texts[0], rule);
    EXPECT_EQ(log.texts[1], " Dump texture list:");
    EXPECT_EQ(log.texts[2], rule);
    char expected[2][160];
    // The name is padded to 50 columns, and the size is the scaled 512x256, not the file's
    // 300x200.
    snprintf(expected[0], sizeof expected[0], "  1. %-50s (no alpha, 512x256,ref(2)", "Textures\\a.tga");
    snprintf(expected[1], sizeof expected[1], "  2. %-50s (Textures\\a_mask.tga, 512x256,ref(1)",
             "Textures\\a.tga");
    EXPECT_EQ(log.texts[3], expected[0]);
    EXPECT_EQ(log.texts[4], expected[1]);
}

// A record that joins after others left takes a node they left behind: it still goes at the end, and
// the list holds the records alive, each once.
TEST_F(TextureManager, RecordsJoiningAfterOthersLeftKeepTheCreationOrder)
{
    // The list goes from a, alpha, square to a, square when alpha leaves, then to a, square,
    // opaque. After a leaves and alpha returns it is square, opaque, alpha.
    ASSERT_NE(Load("Textures\\a.tga"), nullptr);
    ASSERT_NE(Load("Textures\\alpha.tga"), nullptr);
    IOpenGLTexture* square = Load("Textures\\square.tga");
    textures::Release("Textures\\alpha.tga", nullptr);
    IOpenGLTexture* opaque = Load("Textures\\opaque.tga");
    ASSERT_NE(opaque, nullptr);
    textures::Release("Textures\\a.tga", nullptr);
    IOpenGLTexture* alpha = Load("Textures\\alpha.tga");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(GetTextureList(), nullptr);
    const std::vector<IOpenGLTexture*> records(GetTextureList()->begin(), GetTextureList()->end());
    EXPECT_EQ(records, (std::vector<IOpenGLTexture*>{square, opaque, alpha}));
    EXPECT_EQ(textures::Find("Textures\\a.tga", nullptr), nullptr) << "a left the list with its last user";
}

// The record of a.tga has two users, and a single ReleaseAll must still destroy it and its
// texture.
TEST_F(TextureManager, ReleaseAllDestroysRecordsWhateverTheirUsers)
{
    IOpenGLTexture* a = Load("Textures\\a.tga");
    ASSERT_NE(a, nullptr);
    Load("Textures\\a.tga");
    ASSERT_NE(Load("Textures\\alpha.tga"), nullptr);
    GLuint name = a->glName;
    textures::ReleaseAll();
    EXPECT_EQ(GetTextureList(), nullptr);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(textures::Find("Textures\\a.tga", nullptr), nullptr);
}

// Tries a JPEG that the test's own encoder didn't make, and is skipped where the file isn't
// installed.
TEST_F(TextureManager, LoadsAPhotoFromADebianPackage)
{
    std::ifstream file("/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg", std::ios::binary);
    if (!file)
        GTEST_SKIP() << "libsndfile's documentation is not installed";
    // Copied into the archive because Load takes archive paths. It stays there until the suite
    // ends.
    s_archive->Write("Pictures/photo.jpg", Bytes(std::istreambuf_iterator<char>(file), {}));
    IOpenGLTexture* photo = Load("Pictures\\photo.jpg", nullptr, GL_FORMAT_RGB, TEX_MIPMAPS);
    ASSERT_NE(photo, nullptr);
    // The limit of 1048576 is far above ordinary photo sizes, so only the rounding to a power of
    // two matters. The expected size follows from the source size, whatever photo is installed.
    EXPECT_EQ(photo->width, PowerOfTwoSize(photo->sourceWidth, 1u << 20));
    EXPECT_EQ(photo->height, PowerOfTwoSize(photo->sourceHeight, 1u << 20));
    EXPECT_EQ(TextureLevelValue(photo, 0, GL_TEXTURE_WIDTH), GLint(photo->width));
}
} // namespace
