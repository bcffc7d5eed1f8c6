#include "PlumLoft/ui-kit/flow_layout.h"

#include <gtest/gtest.h>

namespace plumloft::flow {
namespace {

// Children of fixed sizes; `squeezed` is what a child wider than the offer takes when offered a width.
Measure fixed(std::vector<QSizeF> sizes, std::optional<double> squeezed = std::nullopt) {
    return [sizes, squeezed](int index, std::optional<double> width) {
        QSizeF size = sizes[size_t(index)];
        if (width && squeezed) {
            size.setWidth(std::min(size.width(), *squeezed));
            size.setHeight(size.height() * 2);  // wrapped text grows taller
        }
        return size;
    };
}

std::vector<std::vector<int>> indices(const std::vector<Row>& rows) {
    std::vector<std::vector<int>> result;
    for (const Row& row : rows) {
        result.emplace_back();
        for (const Item& item : row.items) {
            result.back().push_back(item.index);
        }
    }
    return result;
}

TEST(FlowLayoutTest, RowsBreakBeforeTheChildThatWouldPassTheWidth) {
    const auto three = rows(3, 100, 8, fixed({{40, 20}, {40, 30}, {40, 20}}), false);
    EXPECT_EQ(indices(three), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    EXPECT_EQ(three[0].width, 88);
    EXPECT_EQ(three[0].height, 30);

    EXPECT_TRUE(rows(0, 100, 8, fixed({}), false).empty());
    EXPECT_EQ(size({}, 250, 8), QSizeF(250, 0)) << "no children: the proposed width, no height";
    EXPECT_EQ(size({}, std::nullopt, 8), QSizeF(0, 0));

    const auto open = rows(3, viewkit::kInfinity, 8, fixed({{40, 20}, {40, 30}, {40, 20}}), false);
    EXPECT_EQ(open.size(), 1u) << "an open width keeps one row";
    EXPECT_EQ(size(open, std::nullopt, 8), QSizeF(136, 30));
    EXPECT_EQ(size(three, 100, 6), QSizeF(100, 56));
}

TEST(FlowLayoutTest, AChildWiderThanTheWidthGetsARowOfItsOwn) {
    const auto wide = rows(3, 100, 8, fixed({{30, 20}, {150, 20}, {30, 20}}), false);
    EXPECT_EQ(indices(wide), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(wide[1].width, 150) << "never split or shrunk";

    // The websites layout offers it the width first.
    const auto offered = rows(2, 100, 8, fixed({{150, 20}, {30, 20}}, 90.0), true);
    EXPECT_EQ(offered[0].items[0].size, QSizeF(90, 40));
    EXPECT_EQ(indices(offered), (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(FlowLayoutTest, PlacementCentresItemsInTheirRowAndRowsAsAsked) {
    const auto all = rows(3, 100, 10, fixed({{30, 20}, {30, 30}, {60, 10}}), false);
    const QRectF bounds(0, 0, 100, 200);
    const auto leading = place(all, bounds, 10, 5, RowAlignment::leading);
    EXPECT_EQ(leading[0], QRectF(0, 5, 30, 20)) << "20 high in a 30 high row";
    EXPECT_EQ(leading[1], QRectF(40, 0, 30, 30));
    EXPECT_EQ(leading[2], QRectF(0, 35, 60, 10)) << "the second row starts after the first and the spacing";

    const auto centred = place(all, bounds, 10, 5, RowAlignment::centeredWithin);
    EXPECT_EQ(centred[2].left(), 20) << "a 60 wide row in 100 starts 20 in";

    const auto over = rows(1, 100, 10, fixed({{140, 10}}), false);
    EXPECT_EQ(place(over, bounds, 10, 5, RowAlignment::centered)[0].left(), -20) << "starts left by half the excess";
    EXPECT_EQ(place(over, bounds, 10, 5, RowAlignment::centeredWithin)[0].left(), 0);
}

}  // namespace
}  // namespace plumloft::flow
