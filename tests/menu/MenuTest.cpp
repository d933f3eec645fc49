/*
 * Checks CMenu's selection and its ten-row scrolling window, where item boards stand relative to
 * the viewer, and CMenuItem's clamped slider and label position. Boards follow the window as it
 * scrolls, without another SetFrame call.
 */
#include "menu/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Labels(int count)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) labels.push_back("entry " + std::to_string(i));
    return labels;
}

TEST(MenuTest, SelectionStopsAtBothEndsAndScrollsTheWindowOfTenRows)
{
    CMenu menu;
    // Fifteen items in a ten-row window leave five hidden below at the start.
    menu.SetItems(Labels(15), false);
    EXPECT_EQ(menu.GetSelected(), 0);
    EXPECT_TRUE(menu.GetItem(0).IsSelected());
    menu.SelectPrevious();
    EXPECT_EQ(menu.GetSelected(), 0);
    EXPECT_FALSE(menu.HasHiddenAbove());
    EXPECT_TRUE(menu.HasHiddenBelow());

    for (int i = 0; i < 9; ++i) menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 9);
    EXPECT_EQ(menu.GetFirstVisible(), 0);
    // Selecting row 10 pushes the window down one, so it shows rows 1 to 10.
    menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 10);
    EXPECT_EQ(menu.GetFirstVisible(), 1);
    EXPECT_TRUE(menu.HasHiddenAbove());

    // Jumping to the last row puts the window at 14 - 9 = 5, showing rows 5 to 14.
    menu.SelectIndex(14);
    EXPECT_EQ(menu.GetFirstVisible(), 5);
    EXPECT_EQ(menu.GetLastVisible(), 14);
    EXPECT_FALSE(menu.HasHiddenBelow());
    menu.SelectNext();
    EXPECT_EQ(menu.GetSelected(), 14);
    EXPECT_TRUE(menu.GetItem(14).IsSelected());
    EXPECT_FALSE(menu.GetItem(13).IsSelected());

    // Back up: the window follows once the selection goes above it.
    menu.SelectIndex(5);
    EXPECT_EQ(menu.GetFirstVisible(), 5);
    // Row 4 lies above the window of 5 to 14, so the window now starts at 4.
    menu.SelectPrevious();
    EXPECT_EQ(menu.GetFirstVisible(), 4);
    // A negative index clamps to the first row.
    menu.SelectIndex(-3);
    EXPECT_EQ(menu.GetSelected(), 0);
    EXPECT_EQ(menu.GetFirstVisible(), 0);
}

TEST(MenuTest, AShortListHidesNothing)
{
    CMenu menu;
    // Ten items exactly fill the window, so nothing is hidden at either end.
    menu.SetItems(Labels(10), false);
    menu.SelectIndex(9);
    EXPECT_EQ(menu.GetFirstVisible(), 0);
    EXPECT_FALSE(menu.HasHiddenAbove());
    EXPECT_FALSE(menu.HasHiddenBelow());
}

TEST(MenuTest, BoardsStandInRowsInFrontOfTheViewer)
{
    CMenu menu;
    menu.SetItems(Labels(12), false);
    // A viewer at (1, 2, 3) facing +z: the frame is 0.6 ahead in a window.
    menu.SetFrame({1, 2, 3}, {}, false);
    const geometry::SVector3& first = menu.GetItem(0).GetPosition();
    EXPECT_NEAR(first.x, 1.0f, 1e-6f);
    // Rows are 0.015 apart with row 0 at 4 × 0.015 above the viewer, so row 5 is 0.06 - 5 × 0.015
    // = -0.015 from it.
    EXPECT_NEAR(first.y, 2.0f + 4 * 0.015f, 1e-6f);
    EXPECT_NEAR(first.z, 3.6f, 1e-6f);
    EXPECT_NEAR(menu.GetItem(5).GetPosition().y, 2.0f - 0.015f, 1e-6f);
    // Scrolled by one, the second board takes the first one's row.
    menu.SelectIndex(10);
    EXPECT_NEAR(menu.GetItem(1).GetPosition().y, 2.0f + 4 * 0.015f, 1e-6f);

    // A headset: 0.3 ahead and 0.1 to the left, here of a viewer turned to face +x.
    const geometry::SQuaternion faceRight = geometry::RotationAxis({0, 1, 0}, 3.14159265f / 2);
    menu.SetFrame({0, 0, 0}, faceRight, true);
    const geometry::SVector3& frame = menu.GetFrame().position;
    // Turning +z onto +x puts the 0.3 ahead along +x, and the 0.1 to the left ends up along +z.
    EXPECT_NEAR(frame.x, 0.3f, 1e-5f);
    EXPECT_NEAR(frame.y, 0.0f, 1e-5f);
    EXPECT_NEAR(frame.z, 0.1f, 1e-5f);
}

TEST(MenuItemTest, TheSliderIsClampedAndItsKnobSpansTheBoard)
{
    CMenuItem item("volume");
    EXPECT_FALSE(item.IsValueItem());
    // The range 1 to 30 clamps -5 up to 1; the knob fraction runs from -0.45 at the minimum to
    // 0.45 at the maximum.
    item.SetValue(-5.0f, 1.0f, 30.0f);
    EXPECT_TRUE(item.IsValueItem());
    EXPECT_EQ(item.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(item.GetKnobFraction(), -0.45f);
    // Without a range the earlier 1 to 30 stays in force, so 31 clamps to 30.
    item.SetValue(31.0f);
    EXPECT_EQ(item.GetValue(), 30.0f);
    EXPECT_FLOAT_EQ(item.GetKnobFraction(), 0.45f);
    // 15.5 is the midpoint of 1 and 30, so the knob sits at 0.
    item.SetValue(15.5f);
    EXPECT_FLOAT_EQ(item.GetKnobFraction(), 0.0f);
    EXPECT_EQ(item.GetValueText(), "15.500000");
}

TEST(MenuItemTest, ACentredLabelIsPlacedByItsByteCount)
{
    EXPECT_EQ(CMenuItem::GetLabelX(10, false), 8);
    // A centred 10-byte label is placed at (768 - 10 × 16) / 2 = 304; an uncentred one starts at
    // 8.
    EXPECT_EQ(CMenuItem::GetLabelX(10, true), (768 - 160) / 2);
}

}  // namespace
