/*
 * Checks integer types' byte widths, the native one against a pointer's.
 */
#include "Tools/TalvoTypes.h"

#include <gtest/gtest.h>

TEST(TalvoTypes, WidthsAreExact)
{
    EXPECT_EQ(sizeof(talvo_int16), 2u);
    EXPECT_EQ(sizeof(talvo_uint32), 4u);
    EXPECT_EQ(sizeof(talvo_int64), 8u);
    EXPECT_EQ(sizeof(talvo_intnative), sizeof(void*));
}
