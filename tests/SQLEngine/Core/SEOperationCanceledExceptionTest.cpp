/*
 * Checks that a false flag raises nothing and that a true one raises HY008 with the key
 * OperationCanceled.
 */
#include "SQLEngine/Core/SEOperationCanceledException.h"

#include "common/ErrorText.h"

#include <gtest/gtest.h>

TEST(SEOperationCanceledExceptionTest, OnlyASetFlagRaisesTheEnginesCancelError)
{
    EXPECT_EQ("no error", TalvoTest::ErrorOf([] { Talvo::SQLEngine::CheckAndThrowIfCanceled(false); }));
    EXPECT_EQ("HY008|4|OperationCanceled", TalvoTest::ErrorOf([] { Talvo::SQLEngine::CheckAndThrowIfCanceled(true); }));
}
