/*
 * Checks the two low-level readers on small buffers built in memory. The cursor takes typed fields
 * from one chunk in order and remembers its first failure, while the walker hands out the child
 * chunks of a parent and stops at the end or at a child that does not fit. Both are bounded by the
 * chunk's size rather than the buffer's, so several tests place extra bytes just past the chunk to
 * catch a read that goes too far.
 */
#include "GL3D/FileChunk.h"

#include "gl3d_writer/ChunkWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Wraps the whole buffer as one chunk with tag and offset 0. The chunk only points into the
// vector, which must outlive it and any cursor made from it; hence the named `bytes` in the tests.
GL3D_FileChunk Whole(const std::vector<uint8_t>& bytes)
{
    return {0, 0, static_cast<uint32_t>(bytes.size()), bytes.data()};
}

} // namespace

TEST(GL3DFileCursor, ReadsLittleEndianFieldsInOrder)
{
    gl3dw::ChunkWriter out;
    out.U8(0xAB);
    out.U16(0x1234);
    out.U32(0xDEADBEEF);
    out.I32(-2);
    out.F32(1.5f);
    out.String("name");
    out.F32(1);
    out.F32(2);
    out.F32(3);
    out.F32(4);
    const std::vector<uint8_t> bytes = out.Take();
    GL3D_FileCursor in(Whole(bytes), 0);
    EXPECT_EQ(in.U8(), 0xAB);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U32(), 0xDEADBEEFu);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.F32(), 1.5f);
    EXPECT_STREQ(in.String(), "name");
    // The file holds x, y, z, w, so the last float written, 4, must land in w. Mixing up the order
    // would give a wrong rotation without any read error.
    const CQuaternion q = in.QuatXYZW();
    EXPECT_EQ(q.w, 4);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 2);
    EXPECT_EQ(q.z, 3);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GL3DFileCursor, MatrixRowsFillTheAffineElements)
{
    gl3dw::ChunkWriter out;
    for (int i = 1; i <= 12; ++i)
    {
        out.F32(static_cast<float>(i));
    }
    const std::vector<uint8_t> bytes = out.Take();
    GL3D_FileCursor in(Whole(bytes), 0);
    const CMatrix4 m = in.Matrix43();
    // The file stores four rows of three floats. The reader adds the fourth column, 0 0 0 1, so
    // the tenth float goes to element 12, not element 9.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m[i], expected[i]) << i;
    }
}

TEST(GL3DFileCursor, ReadingPastTheEndFailsAndYieldsZeros)
{
    const std::vector<uint8_t> bytes = {1, 2, 3};
    GL3D_FileCursor in(Whole(bytes), 0);
    EXPECT_EQ(in.U16(), 0x0201);
    // Four bytes are asked for with one left, so the read yields zero and consumes nothing. The
    // next U8 would fit in that byte, yet it gives zero too because the failure sticks.
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 0) << "a failed cursor stays failed";
    EXPECT_EQ(in.Remaining(), 1u);
}

TEST(GL3DFileCursor, UnterminatedStringFailsWithoutLeavingTheChunk)
{
    // The zero byte lies just past the chunk: it must not be taken as the string's end.
    const std::vector<uint8_t> bytes = {'a', 'b', 'c', 0};
    const GL3D_FileChunk chunk{0, 0, 3, bytes.data()};
    GL3D_FileCursor in(chunk, 0);
    EXPECT_STREQ(in.String(), "");
    EXPECT_FALSE(in.Ok());
}

// Lets a caller test a count from the file before allocating or looping. With 24 bytes left, two
// records of 12 fit exactly and three do not.
TEST(GL3DFileCursor, FitsRefusesCountsWhoseRecordsOverflow)
{
    const std::vector<uint8_t> bytes(24, 0);
    GL3D_FileCursor in(Whole(bytes), 0);
    EXPECT_TRUE(in.Fits(2, 12));
    EXPECT_FALSE(in.Fits(3, 12));
    EXPECT_FALSE(in.Fits(0xFFFFFFFFu, 0x10000000u)) << "count times size wraps in 32 bits";
    // The true product needs more than 64 bits, so widening the multiplication alone is not
    // enough. A count of zero fits whatever the record size, even one larger than what is left.
    EXPECT_FALSE(in.Fits(UINT64_MAX, 2));
    EXPECT_TRUE(in.Fits(0, 76));
}

TEST(GL3DChunkWalker, HandsOutChildrenInsideTheirParent)
{
    gl3dw::ChunkWriter out;
    const size_t parent = out.BeginChunk("OBJS");
    out.EndChunk(out.BeginChunk("CAM "));
    const size_t lit = out.BeginChunk("LIT ");
    out.U32(7);
    out.EndChunk(lit);
    out.EndChunk(parent);
    const std::vector<uint8_t> bytes = out.Take();
    // A parent offset of 100 separates position in the file from position in memory: the second
    // child reports 116, while its data lies 16 bytes into the buffer.
    const GL3D_FileChunk chunk{GL3D_Tag("OBJS"), 100, static_cast<uint32_t>(bytes.size()), bytes.data()};

    GL3D_ChunkWalker walker(chunk, 8);
    GL3D_FileChunk child;
    ASSERT_TRUE(walker.Next(child));
    EXPECT_EQ(child.tag, GL3D_Tag("CAM "));
    EXPECT_EQ(child.offset, 108u);
    EXPECT_EQ(child.size, 8u);
    ASSERT_TRUE(walker.Next(child));
    EXPECT_EQ(child.tag, GL3D_Tag("LIT "));
    EXPECT_EQ(child.offset, 116u);
    EXPECT_EQ(child.size, 12u);
    EXPECT_EQ(child.data, bytes.data() + 16);
    // Next returns false both at the end and on a bad child, so callers must ask Failed to tell
    // them apart.
    EXPECT_FALSE(walker.Next(child));
    EXPECT_FALSE(walker.Failed());
}

TEST(GL3DChunkWalker, RefusesChildrenThatDoNotFit)
{
    struct Case
    {
        const char* name;
        const char* tag;
        uint32_t size;
        size_t extraBytes;
        bool fails;
    };
    // The parent has room for just one 8-byte child header. Size 0 would keep a walk on the spot
    // for ever, and 0xFFFFFFF8 added to position 8 wraps to 0 in 32 bits. Only a mesh may have
    // size 0, which ends the list without an error.
    const Case cases[] = {
        {"size 0", "VRTS", 0, 0, true},
        {"size below the header", "VRTS", 7, 0, true},
        {"past the parent", "VRTS", 9, 0, true},
        {"huge size", "VRTS", 0xFFFFFFF8u, 0, true},
        {"exactly the header", "VRTS", 8, 0, false},
        {"mesh of size 0 ends the list", "MESH", 0, 0, false},
        {"header cut off", "VRTS", 8, 5, true},
    };
    for (const Case& c : cases)
    {
        gl3dw::ChunkWriter out;
        const size_t parent = out.BeginChunk("PRNT");
        out.Tag(c.tag);
        out.U32(c.size);
        out.Zeros(c.extraBytes);
        out.EndChunk(parent);
        out.Zeros(64); // bytes past the parent that a careless walk would read
        const std::vector<uint8_t> bytes = out.Take();
        // Covers the parent's header, the child's header and the extra bytes, leaving out the 64
        // that follow.
        const GL3D_FileChunk chunk{GL3D_Tag("PRNT"), 0, static_cast<uint32_t>(16 + c.extraBytes),
                                   bytes.data()};
        GL3D_ChunkWalker walker(chunk, 8);
        GL3D_FileChunk child;
        int count = 0;
        while (walker.Next(child))
        {
            ++count;
        }
        EXPECT_EQ(walker.Failed(), c.fails) << c.name;
        EXPECT_LE(count, 1) << c.name;
        // In the cut-off case the first child is valid and the 5 bytes after it are at fault, so
        // the expected size and offset do not apply.
        if (c.fails && c.extraBytes == 0)
        {
            EXPECT_EQ(walker.Bad().size, c.size) << c.name;
            EXPECT_EQ(walker.Bad().offset, 8u) << c.name;
        }
    }
}
