#include "GlCalls.h"
#include "RenderFixture.h"

#include "OpenGL/Font.h"
#include "OpenGL/Image2D.h"
#include "OpenGL/SharedState.h"
#include "show/ScreenFade.h"

namespace render
{
namespace
{
using glcalls::GlCallLog;
using glstate::Known;

const Rgb CLEAR{0, 0, 64};

// Every state the shared mirror claims to know is what OpenGL holds; returns how many it knows, so
// that a mirror which knows nothing cannot pass for a truthful one.
int ExpectMirrorHolds(const char* step)
{
    static constexpr GLenum NAMES[glstate::CAPABILITY_COUNT] = {
        GL_LIGHTING,  GL_BLEND, GL_ALPHA_TEST,   GL_TEXTURE_2D,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
        GL_CULL_FACE, GL_FOG,   GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,   GL_TEXTURE_COORD_ARRAY};
    int known = 0;
    for (int c = 0; c < glstate::CAPABILITY_COUNT; ++c)
    {
        const Known belief = glstate::IsEnabled(glstate::Capability(c));
        if (belief == Known::UNKNOWN)
            continue;
        ++known;
        EXPECT_EQ(bool(glIsEnabled(NAMES[c])), belief == Known::ON)
            << step << ": capability 0x" << std::hex << NAMES[c];
    }
    GLint value = 0, second = 0;
    if (const GLenum mode = glstate::MatrixMode())
    {
        ++known;
        glGetIntegerv(GL_MATRIX_MODE, &value);
        EXPECT_EQ(GLenum(value), mode) << step << ": matrix mode";
    }
    GLenum source = 0, destination = 0;
    if (glstate::BlendFunc(source, destination))
    {
        ++known;
        glGetIntegerv(GL_BLEND_SRC, &value);
        glGetIntegerv(GL_BLEND_DST, &second);
        EXPECT_EQ(GLenum(value), source) << step << ": blend source";
        EXPECT_EQ(GLenum(second), destination) << step << ": blend destination";
    }
    GLenum function = 0;
    float reference = 0.0f, actual = 0.0f;
    if (glstate::AlphaFunc(function, reference))
    {
        ++known;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
        glGetFloatv(GL_ALPHA_TEST_REF, &actual);
        EXPECT_EQ(GLenum(value), function) << step << ": alpha function";
        EXPECT_EQ(actual, reference) << step << ": alpha reference";
    }
    if (glstate::TwoSidedLighting() != Known::UNKNOWN)
    {
        ++known;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
        EXPECT_EQ(value != 0, glstate::TwoSidedLighting() == Known::ON) << step << ": two-sided lighting";
    }
    return known;
}

TEST(SharedState, ASetReachesOpenGLOnlyWhenTheValueIsNotKnown)
{
    Device();
    glstate::Forget();
    GlCallLog log;
    for (int i = 0; i < 2; ++i)
    {
        glstate::SetEnabled(glstate::BLEND, true);
        glstate::SetEnabled(glstate::NORMAL_ARRAY, true);
        glstate::SetMatrixMode(GL_TEXTURE);
        glstate::SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glstate::SetAlphaFunc(GL_GREATER, 0.0f);
    }
    EXPECT_EQ(log.Count("glEnable", GL_BLEND), 1);
    EXPECT_EQ(log.Count("glEnableClientState", GL_NORMAL_ARRAY), 1);
    EXPECT_EQ(log.Count("glMatrixMode", GL_TEXTURE), 1);
    EXPECT_EQ(log.Count("glBlendFunc"), 1);
    EXPECT_EQ(log.Count("glAlphaFunc"), 1);

    // Another value is a change; after Forget every value is issued again; what a caller did itself
    // and recorded is not.
    log.Clear();
    glstate::SetAlphaFunc(GL_GREATER, 0.5f);
    glstate::Forget();
    glstate::SetEnabled(glstate::BLEND, true);
    glstate::SetMatrixMode(GL_TEXTURE);
    glInterleavedArrays(GL_T2F_V3F, 0, nullptr);
    glstate::RecordInterleavedArrays(GL_T2F_V3F);
    glstate::SetEnabled(glstate::TEXCOORD_ARRAY, true);
    glstate::SetEnabled(glstate::NORMAL_ARRAY, true); // the interleaved arrays turned the normals off
    EXPECT_EQ(log.Count("glAlphaFunc"), 1);
    EXPECT_EQ(log.Count("glEnable", GL_BLEND), 1);
    EXPECT_EQ(log.Count("glMatrixMode", GL_TEXTURE), 1);
    EXPECT_EQ(log.Count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 0);
    EXPECT_EQ(log.Count("glEnableClientState", GL_NORMAL_ARRAY), 1);
    EXPECT_GT(ExpectMirrorHolds("after the calls"), 5);
    glstate::SetMatrixMode(GL_MODELVIEW);
    glstate::SetEnabled(glstate::BLEND, false);
}

TEST_F(RendererTest, MeshesAfterTheFirstLoadTheirMatricesWithoutSettingTheModeAgain)
{
    GL3D_MATERIAL* material = AddMaterial(1, 1, 0);
    for (int i = 0; i < 6; ++i)
        AddQuad(material, -400 + 160.0f * i, 0, DEPTH, 40);
    RenderFrame();
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glLoadMatrixf"), 7); // the projection and the six quads
    EXPECT_EQ(log.Count("glMatrixMode", GL_MODELVIEW), 1);
    // The frame before left the texture matrix current: projection, modelview, texture.
    EXPECT_EQ(log.Count("glMatrixMode"), 3);
}

// The second quad's pass loads a texture matrix, which changes the matrix mode and back in the middle
// of the meshes: the quads after it must still get their matrices (which place them) as modelviews.
TEST_F(RendererTest, QuadsAfterATextureMatrixStayInPlace)
{
    m_textures.push_back(MakeTexture(4, [](int, int) { return 0xFFFFFFFFu; }));
    GL3D_MATERIAL* plain = AddMaterial(1, 1, 0);
    GL3D_MATERIAL* moving = AddMaterial(0, 1, 1);
    Pass(moving).texture = m_textures.back().get();
    Pass(moving).hasTextureMatrix = 1;
    Pass(moving).textureMatrix.m[12] = 0.5f;
    const float xs[] = {-300, -100, 100, 300};
    for (int i = 0; i < 4; ++i)
        AddQuad(i == 1 ? moving : plain, 0, 0, DEPTH, 40)->nodeMatrix.m[12] = xs[i];
    for (int frame = 0; frame < 2; ++frame)
    {
        RenderFrame();
        for (int i = 0; i < 4; ++i)
        {
            const Rgb expected = i == 1 ? Rgb{0, 255, 255} : Rgb{255, 255, 0};
            const Rgb seen = ReadPixel(512 + int(xs[i]), 384);
            EXPECT_PRED3(Near, seen, expected, 3) << "frame " << frame << ", quad " << i << ": " << seen;
            EXPECT_PRED3(Near, ReadPixel(512 + int(xs[i]) + 60, 384), CLEAR, 0) << "frame " << frame;
        }
    }
}

// A frame of every kind of group, the control panel's kind of picture, text and the screen fade, then
// the same frame again: after each step the shared mirror holds only what OpenGL holds, the 2D drawing
// leaves the modelview current, and the frame after the 2D drawing draws as the first one did.
TEST_F(RendererTest, AfterPicturesTextAndFadeTheMirrorHoldsWhatOpenGLHolds)
{
    m_textures.push_back(MakeTexture(8, [](int, int) { return 0xFF8040FFu; }));
    IOpenGLTexture* texture = m_textures.back().get();
    GL3D_MATERIAL* opaque = AddMaterial(1, 1, 1);
    Pass(opaque).texture = texture;
    GL3D_MATERIAL* glass = AddMaterial(0, 1, 0);
    Pass(glass).opacity = 0.5f;
    glass->flags |= GL3D_MATERIAL_TWOSIDED;
    GL3D_MATERIAL* moving = AddMaterial(1, 1, 1);
    Pass(moving).texture = texture;
    Pass(moving).hasTextureMatrix = 1;
    AddQuad(opaque, -200, 0, DEPTH, 50);
    AddQuad(glass, 0, 0, DEPTH, 50);
    AddQuad(moving, 200, 0, DEPTH, 50);

    CImage2D picture;
    picture.texture = texture;
    picture.width = picture.height = 64;
    picture.SetScreenSize(float(WIDTH), float(HEIGHT));
    CFont font;
    ASSERT_TRUE(font.Create("Tahoma", 8, 0, 0, 0));
    font.UploadTexture();
    CScreenFade fade;
    static constexpr float WHITE[4] = {1, 1, 1, 1};

    std::vector<Rgb> first;
    for (int round = 0; round < 2; ++round)
    {
        RenderFrame();
        EXPECT_GT(ExpectMirrorHolds("after the frame"), 8);
        std::vector<Rgb> seen;
        for (int x : {312, 512, 712})
            seen.push_back(ReadPixel(x, 384));
        if (round == 0)
            first = seen;
        else
            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_PRED3(Near, seen[i], first[i], 0) << "quad " << i << ": " << seen[i];

        picture.Begin2D(CImage2D::BLEND_ALPHA);
        picture.Draw(0, 0);
        picture.End2D();
        ExpectMirrorHolds("after the picture");
        EXPECT_EQ(glstate::MatrixMode(), GLenum(GL_MODELVIEW));
        // The picture at the top left (y down), in its texture's colour: the orthographic projection
        // went to the projection matrix, not to the texture matrix the frame left current.
        EXPECT_PRED3(Near, ReadPixel(32, HEIGHT - 32), (Rgb{255, 128, 64}), 3) << ReadPixel(32, HEIGHT - 32);
        EXPECT_PRED3(Near, ReadPixel(100, HEIGHT - 32), CLEAR, 0) << ReadPixel(100, HEIGHT - 32);

        font.BeginText();
        font.DrawText(0.5f, 0.1f, WHITE, "Mirror", 0);
        font.EndText();
        ExpectMirrorHolds("after the text");
        fade.Draw();
        ExpectMirrorHolds("after the fade");
    }
    picture.texture = nullptr; // the test's texture, not the manager's
}
} // namespace
} // namespace render
