/*
 * Pins the table behind SupportError, which gives each error code a SQL state and a message key.
 * One test fixes the number, state and key of selected codes, so that renumbering or renaming them
 * is noticed. Another walks the whole code range and checks that keys are present and unique, that
 * states are valid and that the static lookups agree with a constructed error. The rest covers
 * codes outside the range and the two key constants.
 */
#include "Support/Exceptions/SupportError.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

// The file's own names, apart from the other test files of its unity batch.
namespace SupportErrorTestScope
{

using namespace Talvo::Support;

namespace
{
    // The expected keys are plain ASCII, so the UTF-8 form of a message key can be compared with
    // them byte for byte.
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }
}

TEST(SupportErrorTest, RowsOthersRelyOn)
{
    struct Case
    {
        SupportErrorType code;
        // Written out as a literal on purpose: comparing the enumerator with itself would not
        // notice a shifted value.
        talvo_int32 number;
        const char* sqlState;
        const char* key;
    };
    // The list is a selection, so the numbers have gaps, such as 24 followed by 26. Several codes
    // share one SQL state, for example 7 to 22 with "22007", while the key tells them apart.
    const Case cases[] = {
        {QV_ERR_INVALID_DATE_FORMAT, 7, "22007", "InvalidDateFormat"},
        {QV_ERR_INVALID_TIME_FORMAT, 8, "22007", "InvalidTimeFormat"},
        {QV_ERR_INVALID_TIMESTAMP_FORMAT, 9, "22007", "InvalidTimestampFormat"},
        {QV_ERR_INVALID_DATETIME_VALUE, 10, "22007", "InvalidDatetimeValue"},
        {QV_ERR_INVALID_DATE_VALUE, 11, "22007", "InvalidDateValue"},
        {QV_ERR_INVALID_TIME_VALUE, 12, "22007", "InvalidTimeValue"},
        {QV_ERR_INVALID_TIMESTAMP_VALUE, 13, "22007", "InvalidTimestampValue"},
        {QV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE, 14, "22007", "InvalidYearMonthIntervalValue"},
        {QV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE, 15, "22007", "InvalidDayHourIntervalValue"},
        {QV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE, 16, "22007", "InvalidDayMinuteIntervalValue"},
        {QV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE, 17, "22007", "InvalidDaySecondIntervalValue"},
        {QV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE, 18, "22007", "InvalidHourMinuteIntervalValue"},
        {QV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE, 19, "22007", "InvalidHourSecondIntervalValue"},
        {QV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE, 20, "22007", "InvalidMinuteSecondIntervalValue"},
        {QV_ERR_INVALID_SECOND_INTERVAL_VALUE, 21, "22007", "InvalidSecondIntervalValue"},
        {QV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE, 22, "22007", "InvalidSingleFieldIntervalValue"},
        {QV_ERR_INTERVAL_ARITH_OVERFLOW, 23, "22008", "IntervalArithOverflow"},
        {QV_ERR_DATETIME_FIELD_OVERFLOW, 24, "22008", "DatetimeFieldOverflow"},
        {QV_ERR_LEADING_PRECISION_EXCEEDED, 26, "22015", "LeadingPrecisionExceeded"},
        {QV_ERR_FRACTIONAL_PRECISION_EXCEEDED, 27, "22015", "FractionalPrecisionExceeded"},
        {QV_ERR_INVALID_GUID_VALUE, 29, "22018", "InvalidGuidValue"},
        {QV_ERR_INVALID_ARG, 32, "HY000", "InvalidArgument"},
        {QV_ERR_INVALID_ARG_PARAM, 33, "HY000", "InvalidArgumentParam"},
        {QV_ERR_INVALID_OPR, 34, "HY000", "InvalidOperation"},
        {QV_ERR_TDW_NUMERIC_ARITHMETIC, 41, "HY000", "TDWNumericArithmeticError"},
        {QV_ERR_TDW_NUMERIC_STRING, 43, "22018", "TDWNumericStringError"},
        {QV_ERR_TDW_NUMERIC_RANGE, 45, "HY000", "TDWNumericOutOfRangeError"},
        {QV_ERR_PREC_LESS_THAN_ZERO, 51, "HY000", "PrecLessThanZero"},
        {QV_ERR_PREC_EXCEEDED, 52, "HY000", "MaxPrecisionExceeded"},
        {QV_ERR_SCALE_LESS_THAN_ZERO, 53, "HY000", "ScaleLessThanZero"},
        {QV_ERR_INVALID_SQL_TDW_TYPE, 55, "HY000", "SQLTDWTypeNotSupported"},
        {QV_ERR_INVALID_SQL_TYPE, 56, "HY000", "SQLTypeNotSupported"},
        {QV_ERR_IS_AUTH_FAILED, 60, "HY000", "IntegratedSecurityAuthFailed"},
        {QV_ERR_IS_ACQUIRE_CRED_FAILED, 61, "HY000", "FailedToAcquireCredentials"},
        {QV_ERR_GSSAPI_DELAY_LOAD_FAILED, 62, "HY000", "GSSAPILoadFailed"},
        {QV_ERR_FAILED_GET_USERNAME, 64, "HY000", "FailedToGetUsername"},
        {QV_ERR_SEC_CONTEXT_IN_PROGRESS, 65, "HY000", "SecurityContextInProgress"},
        {QV_ERR_INVALID_NUMERIC, 67, "HY000", "InvalidNumeric"},
        {QV_ERR_PARSE_CONN_STR, 74, "HY000", "InvalidConnStr"},
        {QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED, 75, "HY000", "DataConvAlgorithmNotSupported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Fails when an enumerator is inserted or removed ahead of this one: a new code before 26,
        // say, would push QV_ERR_LEADING_PRECISION_EXCEEDED to 27.
        EXPECT_EQ(c.number, static_cast<talvo_int32>(c.code));
        const SupportError error(c.code);
        EXPECT_EQ(c.code, error.GetErrorType());
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(c.sqlState, GetSQLStateText(error.GetDiagState()));
        EXPECT_EQ(c.key, Narrow(error.GetMessageKey()));
        // An error built from a code alone has no position, and -1 stands for that in both row and
        // column.
        EXPECT_EQ(-1, error.GetRowNumber());
        EXPECT_EQ(-1, error.GetColumnNumber());
    }
}

TEST(SupportErrorTest, EveryCodeHasARowWithItsOwnKey)
{
    std::set<std::string> keys;
    // Relies on the codes running from 0 to SUPPORT_ERROR_COUNT - 1 without holes, so a code added
    // to the enumeration is covered here without touching the test.
    for (talvo_int32 code = 0; code < SUPPORT_ERROR_COUNT; ++code)
    {
        SCOPED_TRACE(code);
        const SupportError error(static_cast<SupportErrorType>(code));
        const std::string key(Narrow(error.GetMessageKey()));
        EXPECT_FALSE(key.empty());
        // insert reports false in second when the key is already in the set, which catches a row
        // copied without changing its key.
        EXPECT_TRUE(keys.insert(key).second) << "key used twice: " << key;
        EXPECT_TRUE(IsValidDiagState(error.GetDiagState()));
        // The static lookups answer from the code without building an error; both ways must give
        // the same row, or callers would see different keys for one code.
        EXPECT_EQ(key, SupportError::GetMessageKeyOf(static_cast<SupportErrorType>(code)));
        EXPECT_EQ(error.GetDiagState(), SupportError::GetDiagStateOf(static_cast<SupportErrorType>(code)));
    }
}

TEST(SupportErrorTest, CodeOutsideTheTableFailsAnAssertion)
{
    // SUPPORT_ERROR_COUNT is the first number past the last row and -1 the first below row 0. Both
    // must throw before a row is read, since neither has one.
    EXPECT_THROW(SupportError(static_cast<SupportErrorType>(SUPPORT_ERROR_COUNT)), std::runtime_error);
    EXPECT_THROW(SupportError(static_cast<SupportErrorType>(-1)), std::runtime_error);
}

TEST(SupportErrorTest, KeyConstants)
{
    // These constants must spell the same keys that the table above expects for codes 32 and 34,
    // so that a message raised through either finds the same text.
    EXPECT_EQ("InvalidArgument", Narrow(QV_EK_INVALID_ARG));
    EXPECT_EQ("InvalidOperation", Narrow(QV_EK_INVALID_OPR));
}
}  // namespace SupportErrorTestScope
