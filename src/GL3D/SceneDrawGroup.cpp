/*
 * Draws one material group of a mesh with fixed-function OpenGL. DrawGroup sets the material
 * colours and then takes one of three ways: a wireframe, a single draw with the passes combined on
 * several texture units, or one draw per pass, each optionally followed by a bump pass multiplied
 * onto it. Most state goes through the shared g_stateCache, so what it records must stay in step
 * with the context. Helpers for single passes expect texture unit 0 to be active and the matrix
 * mode to be modelview, and the longer paths restore both before returning.
 */
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/MatPassNames.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "GL3D/StateCache.h"
#include "OpenGL/Extensions.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"

#include <algorithm>

namespace
{
using Cache = GL3D_STATECACHE;

// The pass's own blend function comes first. Without one, an alpha other than 1 selects ordinary
// transparency, and alpha 1 draws opaque: visibility 0.5 times opacity 1 gives 0.5 and so blends.
void ApplyBlending(const GL3D_MATPASS& pass, float alpha)
{
    Cache& cache = g_stateCache;
    if (pass.blendOn)
    {
        cache.SetEnabled(Cache::BLEND, true);
        cache.SetBlendFunc(pass.srcBlend, pass.dstBlend);
        // Fragments with alpha 0 are dropped before the depth test, so invisible parts of a
        // texture do not write depth and hide what is drawn behind them later.
        cache.SetAlphaTest(true, GL_GREATER, 0.0f);
    }
    else if (alpha != 1.0f)
    {
        cache.SetEnabled(Cache::BLEND, true);
        cache.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        cache.SetAlphaTest(true, GL_GREATER, 0.0f);
    }
    else
    {
        cache.SetEnabled(Cache::BLEND, false);
        cache.SetAlphaTest(false, 0, 0.0f);
    }
}

// Texturing on or off for one texture (none: off) on the active unit.
void ApplyTexture(const IOpenGLTexture* texture, uint32_t unit, bool withArray)
{
    Cache& cache = g_stateCache;
    if (!texture)
    {
        cache.SetEnabled(Cache::TEXTURE_2D, false, unit);
        return;
    }
    cache.SetEnabled(Cache::TEXTURE_2D, true, unit);
    // The wireframe path leaves the coordinate array alone. The other paths turn it on here and
    // off again if the mesh lacks coordinates.
    if (withArray)
        cache.SetClientArray(Cache::TEXCOORD_ARRAY, true, unit);
    cache.BindTexture(unit, texture->glName);
}

const IOpenGLTexture* PassTexture(const GL3D_MATPASS& pass)
{
    // The current frame's texture goes before the fixed one. If neither is set the result is null,
    // which makes ApplyTexture switch texturing off.
    return pass.currentFrameTexture ? pass.currentFrameTexture : pass.texture;
}

void ApplyTextureMatrix(const GL3D_MATPASS& pass, uint32_t unit)
{
    Cache& cache = g_stateCache;
    // Nothing to do when the pass has no matrix and the unit holds none from an earlier pass.
    // Otherwise the matrix or the identity is loaded.
    if (!pass.hasTextureMatrix && !cache.IsOn(Cache::TEXTURE_MATRIX, unit))
        return;
    glstate::SetMatrixMode(GL_TEXTURE);
    if (pass.hasTextureMatrix)
        glLoadMatrixf(pass.textureMatrix.m);
    else
        glLoadIdentity();
    glstate::SetMatrixMode(GL_MODELVIEW);
    // Records whether a matrix is left on the unit. Without this mark a later pass with no matrix
    // of its own would keep the old one.
    cache.Mark(Cache::TEXTURE_MATRIX, pass.hasTextureMatrix != 0, unit);
}

void ApplyTexGen(const GL3D_MATPASS& pass, uint32_t unit)
{
    g_stateCache.SetTexGen(unit, pass.tcGen);
    GLenum plane = 0;
    if (pass.tcGen == GL3D_TCGEN_EYE)
        plane = GL_EYE_PLANE;
    else if (pass.tcGen == GL3D_TCGEN_OBJECT)
        plane = GL_OBJECT_PLANE;
    if (!plane)
        return;
    // OpenGL transforms an eye plane by the inverse of the modelview matrix current at this call,
    // so the modelview must be set beforehand.
    glTexGenfv(GL_S, plane, pass.genPlaneS);
    glTexGenfv(GL_T, plane, pass.genPlaneT);
}

// The diffuse colour with the given alpha, as material and, for an unlit draw, as current colour;
// returns the alpha. A lit draw takes its colour and alpha from the material alone (the renderer uses
// no colour material), and each new current colour costs the driver the next draw's vertex state.
float ApplyColour(const float* diffuse, float alpha)
{
    // The fourth component of the diffuse colour is ignored in favour of the given alpha.
    // Returning that alpha lets the caller choose blending from the same value.
    const float colour[4] = {diffuse[0], diffuse[1], diffuse[2], alpha};
    g_stateCache.SetMaterial(GL_DIFFUSE, colour);
    if (!g_stateCache.IsOn(Cache::LIGHTING))
        glColor4fv(colour);
    return alpha;
}

// Texture, matrix, array and generation of one pass on unit 0.
void ApplyPassOnUnit0(const GL3D_MATPASS& pass, const GL3D_MESH& mesh)
{
    ApplyTexture(PassTexture(pass), 0, true);
    ApplyTextureMatrix(pass, 0);
    // Must follow ApplyTexture, which turns the array on whether or not the mesh has coordinates.
    if (!HasTexCoords(mesh))
        g_stateCache.DisableTexCoordArray(0);
    ApplyTexGen(pass, 0);
}

bool CanCombine(const COpenGLDevice* device, uint32_t passCount)
{
    // Both the capabilities and the loaded entry points are required, and a unit for every pass: 3
    // passes on 2 units do not combine.
    return device && device->hasMultitexture && device->hasTextureEnvCombine &&
           int(passCount) <= device->maxTextureUnits && glext::glActiveTextureARB &&
           glext::glClientActiveTextureARB;
}

bool HasRegisterCombiners(const COpenGLDevice& device)
{
    return device.hasRegisterCombiners && glext::glCombinerParameteriNV && glext::glCombinerInputNV &&
           glext::glCombinerOutputNV && glext::glFinalCombinerInputNV;
}

void SetCombinerSettings(const GL3D_MATPASS& pass)
{
    const struct
    {
        GLenum name;
        uint16_t value;
    } settings[] = {
        {GL_COMBINE_RGB_EXT, pass.combineFuncRgb},   {GL_COMBINE_ALPHA_EXT, pass.combineFuncAlpha},
        {GL_SOURCE0_RGB_EXT, pass.sourceRgb0},       {GL_SOURCE1_RGB_EXT, pass.sourceRgb1},
        {GL_SOURCE2_RGB_EXT, pass.sourceRgb2},       {GL_SOURCE0_ALPHA_EXT, pass.sourceAlpha0},
        {GL_SOURCE1_ALPHA_EXT, pass.sourceAlpha1},   {GL_SOURCE2_ALPHA_EXT, pass.sourceAlpha2},
        {GL_OPERAND0_RGB_EXT, pass.operandRgb0},     {GL_OPERAND1_RGB_EXT, pass.operandRgb1},
        {GL_OPERAND2_RGB_EXT, pass.operandRgb2},     {GL_OPERAND0_ALPHA_EXT, pass.operandAlpha0},
        {GL_OPERAND1_ALPHA_EXT, pass.operandAlpha1}, {GL_OPERAND2_ALPHA_EXT, pass.operandAlpha2},
    };
    // Texture environment calls act on the active unit, so the caller selects it first. The
    // combine settings below take effect only in this mode.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    for (const auto& setting : settings)
        glTexEnvf(GL_TEXTURE_ENV, setting.name, float(setting.value));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, pass.constantColor);
}

// The dot product of the bump map's normal (texture) with the light direction (primary colour).
void SetUpRegisterCombiners()
{
    glEnable(GL_REGISTER_COMBINERS_NV);
    glext::glCombinerParameteriNV(GL_NUM_GENERAL_COMBINERS_NV, 1);
    // Expanding maps 0..1 to -1..1, so 0.75 becomes 0.5. This undoes the packing done by
    // BumpColour.
    glext::glCombinerInputNV(GL_COMBINER0_NV, GL_RGB, GL_VARIABLE_A_NV, GL_TEXTURE0_ARB, GL_EXPAND_NORMAL_NV,
                             GL_RGB);
    glext::glCombinerInputNV(GL_COMBINER0_NV, GL_RGB, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV,
                             GL_EXPAND_NORMAL_NV, GL_RGB);
    // The first GL_TRUE asks for the dot product of A and B instead of their product per
    // component.
    glext::glCombinerOutputNV(GL_COMBINER0_NV, GL_RGB, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE,
                              GL_NONE, GL_TRUE, GL_FALSE, GL_FALSE);
    // The final combiner computes A*B + (1-A)*C + D. With A and C zero, D passes through alone,
    // and its unsigned mapping clamps negative dot products to black.
    glext::glFinalCombinerInputNV(GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    glext::glFinalCombinerInputNV(GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_RGB);
    glext::glFinalCombinerInputNV(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    glext::glFinalCombinerInputNV(GL_VARIABLE_D_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
}

void SetUpDot3Environment()
{
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    // DOT3 expands both inputs itself, as 4 times the sum of (a-0.5)*(b-0.5): two vectors of (0.5,
    // 0.5, 1) give 1.
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_DOT3_RGB_EXT);
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PRIMARY_COLOR_EXT);
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
}

bool BumpDataReady(const GL3D_MESH& mesh)
{
    // DrawBumpPass indexes these arrays up to vertexCount, so each must be at least that long. The
    // positions are a plain pointer and can only be tested for null.
    const size_t n = mesh.vertexCount;
    return mesh.hasTangents && mesh.currentPositions && mesh.tangents.size() >= n &&
           mesh.binormals.size() >= n && mesh.normals.size() >= n && mesh.bumpColours.size() >= n;
}
} // namespace

// Expresses the direction from vertex to light in the vertex's tangent space and packs it from
// -1..1 into 0..1. A light straight along the normal, with scale 1 and bias 0, gives (0.5, 0.5,
// 1). Scale and bias act on the normal component alone.
CVector3 BumpColour(const CVector3& light, const CVector3& position, const CVector3& tangent,
                    const CVector3& binormal, const CVector3& normal, float scale, float bias)
{
    CVector3 d = light - position;
    float length = Length(d);
    // A light exactly on the vertex has no direction. Any nonzero length avoids the division by
    // zero, and the zero vector then packs to 0.5 in the first two components.
    if (length == 0.0f)
        length = -1.0f;
    d = d * (1.0f / length);
    return {(Dot(d, tangent) + 1.0f) * 0.5f, (Dot(d, binormal) + 1.0f) * 0.5f,
            (Dot(d, normal) * scale + bias + 1.0f) * 0.5f};
}

bool HasTexCoords(const GL3D_MESH& mesh)
{
    // A shorter array would make OpenGL read past its end, so it counts as having no coordinates.
    // So does a mesh without vertices.
    return mesh.vertexCount && mesh.texCoords.size() >= mesh.vertexCount;
}

bool HasVertexColours(const GL3D_MESH& mesh)
{
    return mesh.vertexCount && mesh.colours.size() >= mesh.vertexCount;
}

// The strides are in bytes: 8 for two floats, 12 for three, and 16 for colours stored four floats
// apart of which three are read. OpenGL keeps the addresses and reads them at the draw, so the
// arrays must not be reallocated in between. The coordinate pointer goes to the active client
// unit.
void SetMeshPointers(const GL3D_MESH& mesh)
{
    if (HasTexCoords(mesh))
        glTexCoordPointer(2, GL_FLOAT, 8, mesh.texCoords.data());
    if (mesh.vertexLight && HasVertexColours(mesh))
        glColorPointer(3, GL_FLOAT, 16, mesh.colours.data());
    glVertexPointer(3, GL_FLOAT, 12, mesh.currentPositions);
    glNormalPointer(GL_FLOAT, 12, mesh.currentNormals);
}

void DrawGroupElements(const GL3D_MATGROUP& group)
{
    // Takes the smaller of the stated count and the whole triangles present: 5 triangles but 13
    // indices give min(15, 12) = 12, so 4 are drawn.
    const size_t count = std::min(size_t(group.triangleCount) * 3, group.indices.size() / 3 * 3);
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT, group.indices.data());
}

void GL3D_SCENE::DrawGroup(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group)
{
    const GL3D_MATERIAL* material = group->material;
    // The code below takes passes[0] for granted, so a group without a material or passes draws
    // nothing.
    if (!material || material->passes.empty())
        return;
    Cache& cache = g_stateCache;
    cache.SetMaterial(GL_AMBIENT, material->ambient);
    cache.SetMaterial(GL_SPECULAR, material->specular);
    cache.SetMaterial(GL_EMISSION, material->emission);

    // A wireframe uses the first pass alone and its plain texture, not the current animation
    // frame.
    if (material->flags & GL3D_MATERIAL_WIREFRAME)
    {
        const GL3D_MATPASS& pass = *material->passes[0];
        ApplyTexture(pass.texture, 0, false);
        cache.SetTexGen(0, pass.tcGen);
        ApplyBlending(pass, ApplyColour(material->diffuse, mesh->visibility * pass.opacity));
        glLineWidth(material->wireSize);
        mesh->DrawWireframe(*group, 1);
        return;
    }
    if (material->multiTexture && material->PassCount() > 1)
    {
        DrawGroupMultiTexture(device, mesh, group);
        return;
    }
    // Each pass draws the same triangles again, so how a later pass combines with the earlier ones
    // depends on its blend settings.
    for (const auto& passPointer : material->passes)
    {
        GL3D_MATPASS& pass = *passPointer;
        const float alpha = ApplyColour(material->diffuse, mesh->visibility * pass.opacity);
        ApplyTexture(PassTexture(pass), 0, true);
        ApplyTextureMatrix(pass, 0);
        ApplyBlending(pass, alpha);
        if (!HasTexCoords(*mesh))
            cache.DisableTexCoordArray(0);
        ApplyTexGen(pass, 0);
        // A display list carries its own geometry, so the array pointers are set only without one.
        if (group->displayList)
            glCallList(group->displayList);
        else
        {
            SetMeshPointers(*mesh);
            DrawGroupElements(*group);
        }
        // Comes after the pass's own draw, because it multiplies what is already in the frame
        // buffer.
        if (bumpMapping && pass.bumpTexture)
            DrawBumpPass(device, mesh, group, &pass);
    }
}

void GL3D_SCENE::DrawGroupMultiTexture(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group)
{
    const GL3D_MATERIAL& material = *group->material;
    const uint32_t passCount = material.PassCount();
    const GL3D_MATPASS& first = *material.passes[0];
    // There is a single draw, so its alpha and blending come from the first pass. When the units
    // cannot combine, that pass is also the only one drawn.
    ApplyBlending(first, ApplyColour(material.diffuse, mesh->visibility * first.opacity));
    if (!CanCombine(device, passCount))
    {
        ApplyPassOnUnit0(first, *mesh);
        SetMeshPointers(*mesh);
        DrawGroupElements(*group);
        return;
    }
    Cache& cache = g_stateCache;
    const bool textured = HasTexCoords(*mesh);
    for (uint32_t i = 0; i < passCount; ++i)
    {
        const GL3D_MATPASS& pass = *material.passes[i];
        // The client unit selects where the coordinate pointer and array go, the active unit where
        // texture, environment, matrix and generation go. Both must name the same unit.
        glext::glClientActiveTextureARB(GL_TEXTURE0_ARB + i);
        glext::glActiveTextureARB(GL_TEXTURE0_ARB + i);
        SetCombinerSettings(pass);
        ApplyTextureMatrix(pass, i);
        ApplyTexture(PassTexture(pass), i, true);
        if (!textured)
            cache.DisableTexCoordArray(i);
        ApplyTexGen(pass, i);
        // Repeated per unit for the coordinate pointer, which each client unit keeps separately.
        // The other pointers are merely set again to the same values.
        SetMeshPointers(*mesh);
    }
    DrawGroupElements(*group);

    // Clears the extra units so they do not affect later draws on unit 0. The matrix mode stays on
    // texture throughout the loop, and glLoadIdentity acts on the active unit, so the unit is
    // selected first.
    glstate::SetMatrixMode(GL_TEXTURE);
    for (uint32_t i = 1; i < passCount; ++i)
    {
        glext::glActiveTextureARB(GL_TEXTURE0_ARB + i);
        cache.SetEnabled(Cache::TEXTURE_2D, false, i);
        if (cache.texGen[i] != GL3D_TCGEN_NONE)
            cache.SetTexGen(i, GL3D_TCGEN_NONE);
        glLoadIdentity();
        cache.Mark(Cache::TEXTURE_MATRIX, false, i);
        glext::glClientActiveTextureARB(GL_TEXTURE0_ARB + i);
        cache.DisableTexCoordArray(i);
    }
    glstate::SetMatrixMode(GL_MODELVIEW);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glext::glActiveTextureARB(GL_TEXTURE0_ARB);
    // Takes unit 0 out of combine mode. Its texture matrix may stay, since the cache has it
    // marked.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void GL3D_SCENE::DrawBumpPass(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group,
                              GL3D_MATPASS* pass)
{
    if (!pass->texture || !pass->bumpLight || !pass->bumpTexture || !device)
        return;
    const bool combiners = HasRegisterCombiners(*device);
    // Needs one of the two dot product methods and complete per-vertex data. Otherwise the base
    // pass stays as drawn.
    if ((!combiners && !device->hasTextureEnvDot3) || !BumpDataReady(*mesh))
        return;
    Cache& cache = g_stateCache;
    cache.SetEnabled(Cache::BLEND, true);
    // Multiplies the new colour by the one in the frame buffer: 0.5 over 0.8 leaves 0.4.
    cache.SetBlendFunc(GL_DST_COLOR, GL_ZERO);
    cache.BindTexture(0, pass->bumpTexture->glName);

    // Inverts a copy, leaving the mesh's matrix untouched. Moving the light once into object space
    // saves transforming each vertex and its tangent vectors.
    CMatrix4 toObject = *mesh->currentMatrix;
    toObject.InvertAffine();
    const CVector3 light = toObject.TransformPoint(pass->bumpLight->position);
    for (uint32_t v = 0; v < mesh->vertexCount; ++v)
        mesh->bumpColours[v] =
            BumpColour(light, mesh->currentPositions[v], mesh->tangents[v], mesh->binormals[v],
                       mesh->normals[v], mesh->bumpScale, mesh->bumpBias);

    // Remembers the state found so that just what is changed here gets put back. Lighting must be
    // off, or it would replace the light directions in the colour array as primary colour.
    const bool lit = cache.IsOn(Cache::LIGHTING);
    const bool coloured = cache.IsOn(Cache::COLOR_ARRAY);
    if (lit)
        glstate::SetEnabled(glstate::LIGHTING, false);
    if (!coloured)
        glstate::SetEnabled(glstate::COLOR_ARRAY, true);
    if (combiners)
        SetUpRegisterCombiners();
    else
        SetUpDot3Environment();
    SetMeshPointers(*mesh);
    // Must follow SetMeshPointers, which may have pointed the colour array at the mesh's own
    // colours.
    glColorPointer(3, GL_FLOAT, 12, mesh->bumpColours.data());
    DrawGroupElements(*group);
    if (combiners)
        glDisable(GL_REGISTER_COMBINERS_NV);
    else
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (lit)
        glstate::SetEnabled(glstate::LIGHTING, true);
    if (!coloured)
        glstate::SetEnabled(glstate::COLOR_ARRAY, false);
}
