/*
 * Checks how an image lays out its rows for 32- and 64-bit pixels, which sizes and depths Create
 * and CreateOpaque accept, and that the reference count holds up when two threads take and drop
 * references at once. Images are made with new and owned by CSurfacePtr, except in the threading
 * test, which releases the creator's reference by hand.
 */
#include "graph/Surface.h"

#include "foundation/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SurfaceTest, PitchIsRoundedToSixteenAndFirstRowIsAligned)
{
    struct SCase {
        int width, height, bits, pitch;
    };
    // Pitch is width times bytes per pixel, rounded up to 16. So 5 × 4 = 20 becomes 32 and 3 × 8 =
    // 24 becomes 32, while 300 × 4 = 1200 is already a multiple and stays.
    const SCase cases[] = {
        {1, 1, 32, 16}, {3, 2, 32, 16}, {5, 1, 32, 32}, {3, 1, 64, 32}, {300, 200, 32, 1200}};
    for (const SCase& c : cases) {
        CSurfacePtr image(new CSurface);
        ASSERT_TRUE(image->Create(c.width, c.height, c.bits));
        EXPECT_EQ(image->GetPitch(), c.pitch) << c.width << "x" << c.bits;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image->GetPixelAddress(0, 0)) % 8, 0u);
        // One row down and one pixel across is pitch plus bits / 8 bytes, e.g. 16 + 4 = 20 for the
        // 3 × 2, 32-bit case.
        EXPECT_EQ(image->GetPixelAddress(1, 1) - image->GetPixelAddress(0, 0),
                  c.pitch + c.bits / 8);
        EXPECT_TRUE(image->IsValid());
        EXPECT_TRUE(image->HasAlpha());
    }
}

TEST(SurfaceTest, CreateRefusesOtherDepthsAndEmptySizes)
{
    // One surface goes through every failure and then two successful creations, so a rejected
    // Create must leave it invalid.
    CSurfacePtr image(new CSurface);
    EXPECT_FALSE(image->Create(4, 4, 24));
    EXPECT_FALSE(image->Create(4, 4, 8));
    EXPECT_FALSE(image->Create(0, 4, 32));
    EXPECT_FALSE(image->Create(4, -1, 32));
    EXPECT_FALSE(image->IsValid());
    ASSERT_TRUE(image->CreateOpaque(2, 2));
    EXPECT_TRUE(image->IsValid());
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
    // Creating again replaces the storage and the flags.
    ASSERT_TRUE(image->Create(8, 1, 64));
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetReserved1(), nullptr);
    EXPECT_EQ(image->GetReserved2(), nullptr);
}

// Many references taken and dropped on two threads leave exactly the creator's reference.
TEST(SurfaceTest, ReferenceCountIsSafeAcrossThreads)
{
    // A raw pointer lets the test control every AddRef and Release; the last Release drops the
    // creator's own reference.
    CSurface* image = new CSurface;
    ASSERT_TRUE(image->CreateOpaque(1, 1));
    auto churn = [image] {
        for (int i = 0; i < 20000; ++i) {
            image->AddRef();
            image->Release();
        }
    };
    thread::CThread other;
    ASSERT_TRUE(other.Start(churn));
    churn();
    other.Join();
    image->AddRef();
    image->Release();  // back to one: the image must still be alive
    EXPECT_TRUE(image->IsValid());
    image->Release();
}

}  // namespace
