/*
 * Checks what bundleImage returns once prefetchBundleImages has been asked for the same names.
 * Each test sets the main screen's profile, writes small single-colour pictures into a
 * PictureBundle, prefetches, and then looks at a pixel of the image handed back. The colour tells
 * which file the picture came from, and at which moment it was read.
 */
#include "ui/BundleImage.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/views/Screen.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/PictureBundle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr kit::Pixel kRed{255, 0, 0, 255};
constexpr kit::Pixel kGreen{0, 255, 0, 255};
constexpr kit::Pixel kBlue{0, 0, 255, 255};

TEST(BundleImage, PrefetchedPictureIsTheOneBundleImageWouldRead) {
    test::ManualClockScope clock;
    test::PictureBundle bundle;
    kit::Screen::main().setProfile({});
    ASSERT_TRUE(bundle.add("images/a.png", kRed, 4, 4));
    ASSERT_TRUE(bundle.add("images/a@2x.png", kGreen, 8, 8));

    prefetchBundleImages({"images/a.png", "images/missing.png"});
    // Asked before the run loop has had a turn, so a prefetch that may still be pending must give
    // the 8-pixel @2x file just as a direct read would.
    const auto image = bundleImage("images/a.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->pixelAt(0, 0), kGreen);
    EXPECT_FALSE(bundleImage("images/missing.png"));
    kit::RunLoop::main().runUntilIdle();
}

TEST(BundleImage, PrefetchedPictureIsHandedOutOnceThenTheFileIsReadAgain) {
    test::ManualClockScope clock;
    test::PictureBundle bundle;
    kit::Screen::main().setProfile({});
    ASSERT_TRUE(bundle.add("images/b@2x.png", kRed));
    prefetchBundleImages({"images/b.png"});
    kit::RunLoop::main().runUntilIdle();
    // Overwrites the file after the prefetch has finished: red can now come only from the
    // prefetched copy, blue only from a new read.
    ASSERT_TRUE(bundle.add("images/b@2x.png", kBlue));

    const auto first = bundleImage("images/b.png");
    const auto second = bundleImage("images/b.png");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->pixelAt(0, 0), kRed);
    EXPECT_EQ(second->pixelAt(0, 0), kBlue);
}

TEST(BundleImage, PrefetchFromAnotherBundleOrScaleIsNotHandedOut) {
    test::ManualClockScope clock;
    kit::Screen::main().setProfile({});
    {
        test::PictureBundle other;
        ASSERT_TRUE(other.add("images/c@2x.png", kRed));
        prefetchBundleImages({"images/c.png"});
        kit::RunLoop::main().runUntilIdle();
    }
    // Same name, different bundle: red below would mean the prefetched picture was matched by name
    // alone.
    test::PictureBundle bundle;
    ASSERT_TRUE(bundle.add("images/c@2x.png", kBlue));
    ASSERT_TRUE(bundle.add("images/c.png", kGreen));
    const auto fromThisBundle = bundleImage("images/c.png");
    ASSERT_TRUE(fromThisBundle);
    EXPECT_EQ(fromThisBundle->pixelAt(0, 0), kBlue);

    prefetchBundleImages({"images/c.png"});
    // The prefetch above ran at the default scale of 2, so its blue picture must not answer a
    // request made at scale 1.
    kit::ScreenProfile single;
    single.scale = 1;
    kit::Screen::main().setProfile(single);
    const auto atScaleOne = bundleImage("images/c.png");
    kit::Screen::main().setProfile({});
    ASSERT_TRUE(atScaleOne);
    EXPECT_EQ(atScaleOne->pixelAt(0, 0), kGreen);
    EXPECT_EQ(atScaleOne->scale(), 1);
}

}  // namespace
