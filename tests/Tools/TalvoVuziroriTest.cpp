/*
 * Draws points one at a time from a walk over a grid of two to four dimensions and checks their
 * order and coverage. Without limits the two-dimensional walk has to follow the Hilbert curve,
 * which is computed separately here. With a limit set on each dimension along the way, it has to
 * cover the remaining box with no point given twice. A result of -1 means that no point is left,
 * and a reset drops the limits and starts again at the origin.
 */
#include "Tools/TalvoVuzirori.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace Talvo;

namespace
{
    // The published 2-dimensional conversion from a curve index to coordinates on a square of
    // in_side (a power of two), written out here as the reference.
    std::pair<unsigned, unsigned> ReferenceHilbert(unsigned in_side, unsigned in_index)
    {
        unsigned x = 0;
        unsigned y = 0;
        unsigned t = in_index;
        // Each pass takes two bits of the index, lowest first, and places the square built so far
        // in a quadrant of one twice as wide. Index 1 on side 4 becomes (0, 1) in the first pass,
        // and the swap of the second makes it (1, 0).
        for (unsigned s = 1; s < in_side; s *= 2)
        {
            const unsigned rx = 1 & (t / 2);
            const unsigned ry = 1 & (t ^ rx);
            // In the two quadrants with ry 0 the smaller curve lies turned: its axes are swapped,
            // and for rx 1 it is mirrored first, so that the pieces join end to end.
            if (0 == ry)
            {
                if (1 == rx)
                {
                    x = s - 1 - x;
                    y = s - 1 - y;
                }
                std::swap(x, y);
            }
            x += s * rx;
            y += s * ry;
            t /= 4;
        }
        return {x, y};
    }

    struct WalkDeleter
    {
        void operator()(vuzirori_s* in_walk) const { vuzirori_destroy(in_walk); }
    };
    typedef std::unique_ptr<vuzirori_s, WalkDeleter> Walk;
}

TEST(TalvoVuziroriTest, OnlyTwoToFourDimensions)
{
    for (const unsigned ndims : {0u, 1u, 5u})
    {
        EXPECT_EQ(nullptr, vuzirori_create(ndims)) << ndims;
    }
    for (const unsigned ndims : {2u, 3u, 4u})
    {
        Walk walk(vuzirori_create(ndims));
        EXPECT_NE(nullptr, walk.get()) << ndims;
    }
    // Called directly, because a unique_ptr holding null never calls its deleter.
    vuzirori_destroy(nullptr);
}

TEST(TalvoVuziroriTest, UnlimitedTheWalkIsTheHilbertCurveGrowingFromTheOrigin)
{
    // The 4 x 4 square, then the 16 x 16 one that begins with it.
    Walk walk(vuzirori_create(2));
    for (unsigned index = 0; index < 256; ++index)
    {
        unsigned point[2] = {};
        ASSERT_EQ(0, vuzirori_next_point(walk.get(), point));
        // Below index 16 the two further passes of side 16 would only swap twice and cancel out.
        // Side 8 has a single further pass and would exchange x and y.
        const std::pair<unsigned, unsigned> expected = ReferenceHilbert(index < 16 ? 4 : 16, index);
        EXPECT_EQ(expected.first, point[0]) << index;
        EXPECT_EQ(expected.second, point[1]) << index;
    }
    // Pinned: the first points, worked out by hand.
    vuzirori_reset(walk.get());
    const unsigned pinned[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}};
    for (const auto& expected : pinned)
    {
        unsigned point[2] = {};
        ASSERT_EQ(0, vuzirori_next_point(walk.get(), point));
        EXPECT_EQ(expected[0], point[0]);
        EXPECT_EQ(expected[1], point[1]);
    }
}

TEST(TalvoVuziroriTest, RandomLimitsAtRandomMomentsKeepTheWalkWhole)
{
    // A fixed seed gives the same rounds on every run, so a failure can be repeated.
    std::mt19937 random(20261228);
    for (int round = 0; round < 120; ++round)
    {
        const unsigned ndims = 2 + static_cast<unsigned>(round % 3);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << ndims << " dimensions");
        Walk walk(vuzirori_create(ndims));
        // -1 stands for nothing reached yet, and INT_MAX below for a dimension without a limit.
        std::vector<int> highest(ndims, -1);
        std::vector<int> limit(ndims, INT_MAX);
        std::set<std::vector<unsigned>> seen;
        std::vector<unsigned> last;
        size_t counted = 0;
        unsigned limited = 0;
        // From a limit almost every step to one in a few hundred.
        const unsigned chance = 2 + static_cast<unsigned>(round % 7) * 30;
        for (int step = 0; step < 100000; ++step)
        {
            // Limit a dimension now and then: at what it has reached, a little beyond, or just
            // below the last point when that point first reached it (taking it back).
            if ((limited < ndims) && (0 == random() % chance))
            {
                unsigned dim = static_cast<unsigned>(random() % ndims);
                // A dimension takes a limit only once, so the search moves on to an open one;
                // limited < ndims guarantees that there is one.
                while (INT_MAX != limit[dim])
                {
                    dim = (dim + 1) % ndims;
                }
                // Before the first point this can be -1, a limit that leaves no points at all.
                int value = highest[dim] + static_cast<int>(random() % 3);
                bool takesBack = false;
                // Taking back is tried only when the last point alone has the highest value. With
                // an earlier point there too, the limit would cut off more than the last one.
                if (!last.empty() && (static_cast<int>(last[dim]) == highest[dim]) && (0 == random() % 2) &&
                    (std::count_if(seen.begin(), seen.end(),
                                   [&](const std::vector<unsigned>& p) { return static_cast<int>(p[dim]) == highest[dim]; }) == 1))
                {
                    value = highest[dim] - 1;
                    takesBack = true;
                }
                ASSERT_EQ(0, vuzirori_limit(walk.get(), dim, value));
                EXPECT_EQ(-1, vuzirori_limit(walk.get(), dim, value));
                limit[dim] = value;
                ++limited;
                if (takesBack)
                {
                    // The last point now lies beyond the limit and no longer counts: with highest
                    // 3 the limit becomes 2.
                    --counted;
                    highest[dim] = value;
                }
            }
            std::vector<unsigned> point(ndims);
            const int result = vuzirori_next_point(walk.get(), point.data());
            if (-1 == result)
            {
                break;
            }
            ASSERT_EQ(0, result);
            EXPECT_TRUE(seen.insert(point).second) << "a point came twice";
            for (unsigned d = 0; d < ndims; ++d)
            {
                const int value = static_cast<int>(point[d]);
                // New values on a dimension come in order without gaps; as highest starts at -1,
                // the first can only be 0.
                EXPECT_LE(value, highest[d] + 1) << "n came before n - 1 on dimension " << d;
                EXPECT_LE(value, limit[d]) << "a point beyond a limit on dimension " << d;
                highest[d] = std::max(highest[d], value);
            }
            last = point;
            ++counted;
        }
        // An empty limit empties the box, and the walk may end with dimensions still open.
        const bool isEmpty = std::any_of(limit.begin(), limit.end(), [](int each) { return each < 0; });
        if (isEmpty)
        {
            // A limit of -1 set after the first point has taken that point back, so the count is 0
            // here as well.
            EXPECT_EQ(0u, counted);
            continue;
        }
        // A box that is not empty is finite only when every dimension has a limit.
        ASSERT_EQ(ndims, limited) << "the walk ended with an open dimension";
        size_t box = 1;
        for (const int each : limit)
        {
            // Limits are inclusive, so limits of 2 and 3 leave 3 * 4 = 12 points.
            box *= static_cast<size_t>(std::max(each + 1, 0));
        }
        EXPECT_EQ(box, counted);
        unsigned point[4] = {};
        // A walk that has ended keeps answering -1.
        EXPECT_EQ(-1, vuzirori_next_point(walk.get(), point));
    }
}

TEST(TalvoVuziroriTest, AResetWalksAgainWithoutLimits)
{
    Walk walk(vuzirori_create(2));
    unsigned point[2] = {};
    ASSERT_EQ(0, vuzirori_next_point(walk.get(), point));
    // Limits of 0 on both dimensions leave just the origin, which has already been given, so the
    // next call ends the walk.
    ASSERT_EQ(0, vuzirori_limit(walk.get(), 0, 0));
    ASSERT_EQ(0, vuzirori_limit(walk.get(), 1, 0));
    EXPECT_EQ(-1, vuzirori_next_point(walk.get(), point));
    vuzirori_reset(walk.get());
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(0, vuzirori_next_point(walk.get(), point));
    }
    // Dimension 1 takes a limit again after the reset. 3 is what it has reached: 16 points fill
    // the 4 x 4 square, and the other four lie beside it on dimension 0.
    EXPECT_EQ(0, vuzirori_limit(walk.get(), 1, 3));
}
