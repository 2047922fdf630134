// Skinned meshes of Assimp's test models, converted and played by the engine: every corner of
// every face lies where Assimp's own skinning puts it (the weighted sum of its bones' world
// transforms applied through their offset matrices), at times through and past the animation.
#include "ConvertSupport.h"

using namespace convert_test;

namespace
{
// The world position Assimp gives vertex v of `mesh` at time t.
aiVector3D Skinned(const aiScene& scene, const aiMesh& mesh, unsigned v, double t)
{
    // Starts at zero, so a vertex that no bone lists stays at the origin. The sum is not divided
    // by the total weight: weights that do not add up to 1 would shift the result.
    aiVector3D sum;
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
    {
        // Assimp stores weights by bone and not by vertex, so each bone's list is searched for v.
        // The product applies from right to left: the offset matrix takes the vertex into the
        // bone's space, then the bone's world transform at t places it.
        const aiBone& bone = *mesh.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w)
            if (bone.mWeights[w].mVertexId == v)
                sum += (PlayedWorld(scene, *scene.mRootNode->FindNode(bone.mName), t) * bone.mOffsetMatrix *
                        mesh.mVertices[v]) *
                       bone.mWeights[w].mWeight;
    }
    return sum;
}

class SkinTest : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(SkinTest, SkinnedVerticesFollowTheirBonesAsInTheSource)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam());
    ASSERT_TRUE(converted->loaded);
    const aiScene& source = *converted->source;
    GL3D_SCENE& engine = converted->engine;
    // Half a percent of the model's extent, so the same test suits models of any scale: an extent
    // of 10 allows 0.05.
    const float tolerance = 5e-3f * Extent(source);
    int skinned = 0;
    for (const aiNode* node : NamedNodes(source))
    {
        // The mesh count is tested first, because mMeshes[0] exists only when the node has a mesh.
        if (node->mNumMeshes != 1 || !source.mMeshes[node->mMeshes[0]]->mNumBones)
            continue;
        // Counted so that a model in which no skinned mesh is found fails at the end instead of
        // passing with nothing compared.
        ++skinned;
        const aiMesh& mesh = *source.mMeshes[node->mMeshes[0]];
        auto* converted = engine.FindMesh(node->mName.C_Str());
        ASSERT_NE(converted, nullptr);
        ASSERT_EQ(converted->faceCount, mesh.mNumFaces);
        ASSERT_NE(converted->skeleton, nullptr);
        for (const float ticks : SampleTicks(source))
        {
            engine.Evaluate(ticks);
            // Engine ticks become seconds and then source ticks: at 4800 engine ticks a second,
            // tick 2400 is 0.5 s, which a source of 30 ticks a second counts as 15.
            const double time = ticks / converter::GL3D_TICKS_PER_SECOND * SourceTicksPerSecond(source);
            for (unsigned f = 0; f < mesh.mNumFaces; ++f)
                for (unsigned k = 0; k < 3; ++k)
                {
                    // Corners are matched by face and corner number, each side through its own
                    // index list, so the converter may renumber or split vertices but must keep
                    // the order of faces and corners.
                    const CVector3 expected =
                        Mirrored(Skinned(source, mesh, mesh.mFaces[f].mIndices[k], time));
                    const CVector3 actual = converted->currentPositions[converted->faces[f].index[k]];
                    ASSERT_LT(Distance(actual, expected), tolerance)
                        << node->mName.C_Str() << " face " << f << " corner " << k << " at " << ticks;
                }
        }
    }
    EXPECT_GT(skinned, 0);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, SkinTest,
                         ::testing::Values("Collada/box_nested_animation.dae", "Collada/cameras.dae",
                                           "Collada/lights.dae"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             // GoogleTest does not accept slashes or dots in a test name:
                             // "Collada/cameras.dae" becomes "Collada_cameras_dae".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
