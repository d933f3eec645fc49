/*
 * Checks the shader archive reader against archives written by CShaderArchiveMaker. Indexed
 * archives must round-trip every entry, and patched copies of a good archive must fail either to
 * open or to read. A permutation archive written from feature-key pairs must be accepted by
 * C3DShaderManager but refused by CShaderArchive. The fixture writes each byte image into a
 * temporary folder and hands the reader its path, so every case goes through opening a real file.
 * One CShaderArchive object is reopened many times, with failures following successes.
 */
#include "graph/3DShaderManager.h"
#include "graph/ShaderArchive.h"
#include "graph/ShaderArchiveMaker.h"

#include "TempFolder.h"
#include "foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the characters without a terminator, so Bytes("third") is five bytes long.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Overwrites four bytes in place in host byte order; the vector is not grown, so `at` + 4 must not
// exceed its size.
void PutInt32(std::vector<uint8_t>& file, size_t at, int32_t value)
{
    std::memcpy(file.data() + at, &value, 4);
}

class ShaderArchiveTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
        return folder.Internal(name);
    }

    // EXPECT rather than ASSERT because ASSERT cannot return a value from a helper; a failed build
    // still returns whatever bytes were produced.
    std::vector<uint8_t> IndexedArchive()
    {
        graph::CShaderArchiveMaker maker;
        maker.AddEntry(Bytes("first shader"));
        maker.AddEntry(std::vector<uint8_t>(5000, 0x42));
        maker.AddEntry(Bytes("third"));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(maker.Build(bytes));
        return bytes;
    }

    test::CTempFolder folder;
};

TEST_F(ShaderArchiveTest, IndexedArchiveRoundTrips)
{
    std::vector<uint8_t> bytes = IndexedArchive();
    // The magic is four bytes including its zero, hence the explicit length.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("SHA\0", 4));
    CShaderArchive archive;
    ASSERT_TRUE(archive.Open(Write("a.sha", bytes)));
    EXPECT_EQ(archive.GetCount(), 3);
    std::vector<uint8_t> entry;
    // Entries are read out of file order, 1 then 0 then 2, into the same output vector, which each
    // read replaces.
    ASSERT_TRUE(archive.Read(1, entry));
    EXPECT_EQ(entry, std::vector<uint8_t>(5000, 0x42));
    ASSERT_TRUE(archive.Read(0, entry));
    EXPECT_EQ(entry, Bytes("first shader"));
    ASSERT_TRUE(archive.Read(2, entry));
    EXPECT_EQ(entry, Bytes("third"));
    // With three entries, both 3 and -1 fall outside the valid index range.
    EXPECT_FALSE(archive.Read(3, entry));
    EXPECT_FALSE(archive.Read(-1, entry));
}

TEST_F(ShaderArchiveTest, MalformedArchivesDoNotOpenOrRead)
{
    const std::vector<uint8_t> good = IndexedArchive();
    CShaderArchive archive;
    // Each patch writes into a copy of the good archive at the offsets these tests rely on:
    // version at 4, entry count at 8, and the first directory record from 12, with the first
    // entry's offset at 12 and its stated size at 20.
    std::vector<uint8_t> version1 = good;
    PutInt32(version1, 4, 1);
    EXPECT_FALSE(archive.Open(Write("v1.sha", version1)));
    std::vector<uint8_t> empty = good;
    PutInt32(empty, 8, 0);
    EXPECT_FALSE(archive.Open(Write("empty.sha", empty)));
    std::vector<uint8_t> negative = good;
    PutInt32(negative, 8, -3);
    EXPECT_FALSE(archive.Open(Write("negative.sha", negative)));
    std::vector<uint8_t> longMagic = Bytes("SHAX");
    // Dropping the good archive's fourth byte shifts everything after the magic by one byte, so no
    // zero ends a three-letter magic.
    longMagic.insert(longMagic.end(), good.begin() + 3, good.end());
    EXPECT_FALSE(archive.Open(Write("magic.sha", longMagic)));
    std::vector<uint8_t> noZero(300, 'S');
    EXPECT_FALSE(archive.Open(Write("nozero.sha", noZero)));
    std::vector<uint8_t> huge = good;
    PutInt32(huge, 8, 0x7FFFFFFF);  // a directory far beyond the file
    EXPECT_FALSE(archive.Open(Write("huge.sha", huge)));
    EXPECT_FALSE(archive.Open(folder.Internal("missing.sha")));

    std::vector<uint8_t> entry;
    // These patches leave the header valid, so Open succeeds and the failure only shows when entry
    // 0 is read.
    std::vector<uint8_t> farOffset = good;
    PutInt32(farOffset, 12, 1 << 30);
    ASSERT_TRUE(archive.Open(Write("far.sha", farOffset)));
    EXPECT_FALSE(archive.Read(0, entry));
    EXPECT_TRUE(archive.Read(1, entry));  // the other entries stay readable
    std::vector<uint8_t> bigSize = good;
    PutInt32(bigSize, 20, 0x7FFFFFFF);
    ASSERT_TRUE(archive.Open(Write("big.sha", bigSize)));
    EXPECT_FALSE(archive.Read(0, entry));
    std::vector<uint8_t> inflated = good;
    PutInt32(inflated, 20, 2 << 20);  // more than its 20-byte stream can ever give
    ASSERT_TRUE(archive.Open(Write("inflated.sha", inflated)));
    EXPECT_FALSE(archive.Read(0, entry));
    std::vector<uint8_t> shortSize = good;
    PutInt32(shortSize, 20, 5);  // the stream holds more than the stated size
    ASSERT_TRUE(archive.Open(Write("short.sha", shortSize)));
    EXPECT_FALSE(archive.Read(0, entry));
    std::vector<uint8_t> damaged = good;
    // 12 + 36 is where three 12-byte directory records end, so byte 52 lies four bytes into the
    // first stream.
    damaged[12 + 36 + 4] ^= 0xFF;  // inside the first stream's deflate data
    ASSERT_TRUE(archive.Open(Write("damaged.sha", damaged)));
    EXPECT_FALSE(archive.Read(0, entry));
}

TEST_F(ShaderArchiveTest, PermutationDirectoryIsReadByTheManager)
{
    graph::CShaderArchiveMaker maker;
    maker.AddPair(0x4, Bytes("vs4"), Bytes("ps4"));
    maker.AddPair(0x2004, Bytes("vs2004"), Bytes("ps2004"));
    const std::string path = folder.Internal("Shader.sha");
    ASSERT_TRUE(maker.Write(path));
    graph::C3DShaderManager manager;
    ASSERT_TRUE(manager.Open(path));
    EXPECT_TRUE(manager.HasFeatureKey(0x4));
    EXPECT_TRUE(manager.HasFeatureKey(0x2004));
    EXPECT_FALSE(manager.HasFeatureKey(0x5));
    // An indexed archive is no permutation archive.
    CShaderArchive indexed;
    // The same file the manager accepts is refused by the plain reader, and the manager refuses an
    // indexed archive.
    EXPECT_FALSE(indexed.Open(path));
    EXPECT_FALSE(manager.Open(Write("indexed.sha", IndexedArchive())));
    // The failed Open also leaves the manager without the keys of the archive it had open before.
    EXPECT_FALSE(manager.HasFeatureKey(0x4));
}

}  // namespace
