// Scene definition files: text blocks that refine a loaded scene's materials, lights and meshes and
// attach effects to its objects. This file only dispatches; each object reads its own block.
#include "core/Advice.h"
#include "core/DefFile.h"
#include "core/Log.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"

#include <cstring>
#include <vector>

namespace
{
// Size in bytes of the name buffers and of the scratch buffer handed to the objects' readers. The
// readers get the scratch pointer without its size, so a smaller value here has to be checked
// against what they write.
constexpr uint32_t NAME_BUFFER = 1024;

// Reads one named object's block; 0 from the object's reader fails the whole file.
int32_t ReadBlock(void* object, int32_t kind, const char* file, CDefFile& def, const CLineRange& block,
                  char* scratch)
{
    // The object arrives as void*, so kind must name its real class or the cast is wrong. Any kind
    // other than material or light is read as a mesh. A light's result is passed on unchanged,
    // while the other two are reduced to 1 or 0.
    switch (kind)
    {
    case GL3DTYPE_MATERIAL:
        return static_cast<GL3D_MATERIAL*>(object)->LoadShader(def, file, block, scratch) ? 1 : 0;
    case GL3DTYPE_LIGHT:
        return static_cast<GL3D_LIGHT*>(object)->LoadShader(def, block, scratch);
    default:
        return static_cast<GL3D_MESH*>(object)->LoadShader(def, block, scratch) ? 1 : 0;
    }
}

// The attach records of one "attachEffect" block, or false after a fatal message.
bool ReadAttachRecords(const char* file, CDefFile& def, const CLineRange& block, int32_t count,
                       std::vector<GL3D_ATTACHRECORD>& records)
{
    char word[NAME_BUFFER];
    // Resets the records to their defaults, because the caller reuses the vector from block to
    // block. The count must not be negative, as the cast would turn it into a huge size.
    records.assign(size_t(count), GL3D_ATTACHRECORD{});
    def.SetKeyRange(&block);
    for (GL3D_ATTACHRECORD& record : records)
    {
        if (!def.NextKey("attachPos"))
            break;
        record.slot = def.GetInt(0);
        if (!def.GetWord(1, word, sizeof word))
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Wrong syntax in attachPos: an attachPos line holds "
                "GL3DTYPE_MESH or GL3DTYPE_LIGHT and a name. %s",
                file, advice::SCENE_DEFINITION);
            return false;
        }
        // The kind is decided before the name is read, since both go through the same buffer. Only
        // the exact word GL3DTYPE_LIGHT selects a light; any other word counts as a mesh.
        record.kind = std::strcmp(word, "GL3DTYPE_LIGHT") == 0 ? GL3DTYPE_LIGHT : GL3DTYPE_MESH;
        if (!def.GetQuotedString(2, word, sizeof word) || !word[0])
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Wrong syntax in attachPos: an attachPos line holds "
                "GL3DTYPE_MESH or GL3DTYPE_LIGHT and a name. %s",
                file, advice::SCENE_DEFINITION);
            return false;
        }
        record.name = word;
    }
    def.ResetKeyCursor();
    return true;
}
} // namespace

// Walks the file four times: materials, effects, lights, then meshes, so an effect's Init runs
// before the light and mesh blocks are applied. Returns 0 if the file does not load or an object's
// reader gives 0, otherwise the result of the mesh walk, which is 1 on success. A block whose
// object is not found is logged and skipped.
int32_t GL3D_SCENE::LoadShader(const char* file)
{
    CDefFile def;
    if (!def.Load(file))
        return 0;
    std::vector<char> scratch(NAME_BUFFER);
    char objectName[NAME_BUFFER];
    CLineRange block;

    def.SetBlockRange(nullptr);
    while (def.NextBlock("shader", &block))
    {
        if (!def.FindKey("shaderMaterial", &block) || !def.GetQuotedString(0, objectName, sizeof objectName))
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> No material specified for shader: a material block "
                "names no material. %s",
                file, advice::SCENE_DEFINITION);
            continue;
        }
        GL3D_MATERIAL* material = FindMaterial(objectName);
        if (!material)
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Can't find material  '%s': the scene has no material "
                "of that name. %s",
                file, objectName, advice::SCENE_DEFINITION);
            continue;
        }
        // A failing reader ends the load at once. Blocks already applied stay applied, and the
        // effects, lights and meshes that follow are not read.
        if (!ReadBlock(material, GL3DTYPE_MATERIAL, file, def, block, scratch.data()))
            return 0;
    }

    // The material walk ran until no block was left, so the cursor is reset before looking for
    // blocks of another name.
    def.ResetBlockCursor();
    def.SetBlockRange(nullptr);
    // Gives no result: trouble with an effect is logged and does not fail the load.
    while (def.NextBlock("effectsDefinition", &block))
        AttachEffects(file, def, block);

    def.ResetBlockCursor();
    if (!ReadObjectBlocks(file, def, "light", "lightName", GL3DTYPE_LIGHT, scratch.data()))
        return 0;
    return ReadObjectBlocks(file, def, "mesh", "meshName", GL3DTYPE_MESH, scratch.data());
}

// Shared walk for lights and meshes. The block name, key name and kind must belong together,
// because the object is looked up by kind and then cast by the same kind in ReadBlock. A block
// without a readable name is passed over without a message.
int32_t GL3D_SCENE::ReadObjectBlocks(const char* file, CDefFile& def, const char* blockName,
                                     const char* keyName, int32_t kind, char* scratch)
{
    char objectName[NAME_BUFFER];
    CLineRange block;
    def.SetBlockRange(nullptr);
    while (def.NextBlock(blockName, &block))
    {
        if (!def.FindKey(keyName, &block) || !def.GetQuotedString(0, objectName, sizeof objectName))
            continue;
        void* object = FindObject(objectName, kind);
        if (!object)
        {
            GetLog()->Error(
                kind == GL3DTYPE_LIGHT
                    ? "GL3D_SCENE::LoadShader(%s) -> Can't find light '%s': the scene has no light of "
                      "that name. %s"
                    : "GL3D_SCENE::LoadShader(%s) -> Can't find mesh '%s': the scene has no mesh of that "
                      "name. %s",
                file, objectName, advice::SCENE_DEFINITION);
            continue;
        }
        if (!ReadBlock(object, kind, file, def, block, scratch))
            return 0;
    }
    return 1;
}

// Runs a nested walk over the attachEffect blocks inside one effectsDefinition block. A faulty
// block is logged and the walk goes on with the next one.
void GL3D_SCENE::AttachEffects(const char* file, CDefFile& def, const CLineRange& definitions)
{
    CLineRange saved;
    // The caller is in the middle of its own NextBlock loop on the same def, so its position is
    // kept here and put back at the end. Otherwise the outer loop would continue inside this inner
    // range.
    def.GetBlockCursor(&saved);
    def.SetBlockRange(&definitions);
    CLineRange block;
    char effectName[NAME_BUFFER];
    std::vector<GL3D_ATTACHRECORD> records;
    while (def.NextBlock("attachEffect", &block))
    {
        const int32_t count = def.CountKeys("attachPos", &block);
        if (count <= 0)
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Can't attach effect. No position specified: an effect "
                "block has no attachPos line. %s",
                file, advice::SCENE_DEFINITION);
            continue;
        }
        if (!ReadAttachRecords(file, def, block, count, records))
            continue;
        if (!def.FindKey("effectName", &block) || !def.GetQuotedString(0, effectName, sizeof effectName))
        {
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Can't attach effect. No name specified. An effect block "
                "names no effect. %s",
                file, advice::SCENE_DEFINITION);
            continue;
        }
        // Compared with -1 exactly, because 0 is a valid result: the index of the first effect.
        if (AttachEffect(effectName, records.data(), count) == -1)
            GetLog()->Error(
                "GL3D_SCENE::LoadShader(%s) -> Error attaching effect '%s': the program has no effect "
                "of that name. %s",
                file, effectName, advice::SCENE_DEFINITION);
    }
    def.SetBlockRange(&saved);
}

// Creates an effect, binds its attach points and hands it to the scene, returning its index or -1.
// Until Add the effect belongs to the local pointer, so an early return destroys it and leaves the
// scene's list as it was.
int32_t GL3D_SCENE::AttachEffect(const char* effectName, const GL3D_ATTACHRECORD* records, int32_t count)
{
    std::unique_ptr<GL3D_EFFECT> effect(CreateEffect(effectName));
    // The number of records must match exactly: an effect with 2 attach points given 1 or 3
    // records is refused. Its valid slots are then 0 and 1.
    if (!effect || count < 0 || effect->attachPointCount != uint32_t(count))
        return -1;
    for (int32_t i = 0; i < count; ++i)
    {
        void* object = FindObject(records[i].name.c_str(), records[i].kind);
        // A negative slot is as far out of range as one past the end.
        if (!object || records[i].slot < 0 || uint32_t(records[i].slot) >= effect->attachPointCount)
            return -1;
        effect->SetAttachPoint(uint32_t(records[i].slot), records[i].kind, object);
    }
    // Taken before Add, so the index equals the effect's place in the list: with 3 effects present
    // the new one gets 3. Init comes last, when the objects are bound and the scene already lists
    // the effect.
    effect->index = uint32_t(Effects().size());
    GL3D_EFFECT* attached = Add(std::move(effect));
    attached->Init(this);
    return int32_t(attached->index);
}
