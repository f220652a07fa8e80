/*
 * Maps a support error code to its diagnostic state and message key through one constant table
 * indexed by the code itself. Two compile-time checks ensure that the table has as many rows as
 * there are codes and that row i belongs to code i, which lets GetRow index directly instead of
 * searching. The constructor and the two static lookups all go through GetRow and so share its
 * range check. The constructor copies the row into an object that SupportException reads, while
 * the static lookups hand out the plain table values.
 */
#include "Support/Exceptions/SupportError.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
    // These repeat the keys of codes 32 and 34 in the table below, and no check ties the spellings
    // together, so a change to one needs the same change to the other. They are built at start-up
    // and may not be ready when a static initializer in another source file runs.
    const talvo_wstring QV_EK_INVALID_ARG(L"InvalidArgument");
    const talvo_wstring QV_EK_INVALID_OPR(L"InvalidOperation");

namespace
{
    // Holds only constants, with the key as a narrow literal and not a talvo_wstring, so that the
    // table can be constexpr and be checked while compiling. For example, code 7 gives
    // DIAG_INVALID_DATETIME_FORMAT and "InvalidDateFormat"; code 8 gives the same state but
    // "InvalidTimeFormat".
    struct SupportErrorRow
    {
        // Not needed to find a row, which goes by position; it is there for the order checks.
        SupportErrorType m_errorType;
        // Several codes share a state, so a state cannot be turned back into a code.
        DiagState m_diagState;
        const char* m_messageKey;
    };

    // One row per code, in code order; the checks below keep it that way.
    constexpr SupportErrorRow SUPPORT_ERROR_TABLE[] = {
        {QV_ERR_GENERAL_ERROR, DIAG_GENERAL_ERROR, "GeneralError"},
        {QV_ERR_MEM_ALLOC, DIAG_MEM_ALLOC_ERR, "MemAllocErr"},
        {QV_ERR_INVALID_NULL_PARAM, DIAG_GENERAL_ERROR, "InvalidNullParam"},
        {QV_ERR_NUMERIC_VAL_OUT_OF_RANGE, DIAG_NUMERIC_VAL_OUT_OF_RANGE, "NumericValOutOfRange"},
        {QV_ERR_STR_RIGHT_TRUNC, DIAG_STR_RIGHT_TRUNC_ERR, "StrRightTruncErr"},
        {QV_ERR_DIVISION_BY_ZERO, DIAG_DIVISION_BY_ZERO, "DivisionByZero"},
        {QV_ERR_INVALID_CHAR_VAL_FOR_CAST, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidCharValForCast"},
        {QV_ERR_INVALID_DATE_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidDateFormat"},
        {QV_ERR_INVALID_TIME_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimeFormat"},
        {QV_ERR_INVALID_TIMESTAMP_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimestampFormat"},
        {QV_ERR_INVALID_DATETIME_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDatetimeValue"},
        {QV_ERR_INVALID_DATE_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDateValue"},
        {QV_ERR_INVALID_TIME_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimeValue"},
        {QV_ERR_INVALID_TIMESTAMP_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimestampValue"},
        {QV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidYearMonthIntervalValue"},
        {QV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDayHourIntervalValue"},
        {QV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDayMinuteIntervalValue"},
        {QV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDaySecondIntervalValue"},
        {QV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidHourMinuteIntervalValue"},
        {QV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidHourSecondIntervalValue"},
        {QV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidMinuteSecondIntervalValue"},
        {QV_ERR_INVALID_SECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidSecondIntervalValue"},
        {QV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidSingleFieldIntervalValue"},
        {QV_ERR_INTERVAL_ARITH_OVERFLOW, DIAG_DATETIME_FIELD_OVERFLOW, "IntervalArithOverflow"},
        {QV_ERR_DATETIME_FIELD_OVERFLOW, DIAG_DATETIME_FIELD_OVERFLOW, "DatetimeFieldOverflow"},
        {QV_ERR_INTERVAL_FIELD_OVERFLOW, DIAG_INTERVAL_FIELD_OVERFLOW, "IntervalFieldOverflow"},
        {QV_ERR_LEADING_PRECISION_EXCEEDED, DIAG_INTERVAL_FIELD_OVERFLOW, "LeadingPrecisionExceeded"},
        {QV_ERR_FRACTIONAL_PRECISION_EXCEEDED, DIAG_INTERVAL_FIELD_OVERFLOW, "FractionalPrecisionExceeded"},
        {QV_ERR_INVALID_INTERVAL_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidIntervalFormat"},
        {QV_ERR_INVALID_GUID_VALUE, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidGuidValue"},
        {QV_ERR_INVALID_GUID_FORMAT, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidGuidFormat"},
        {QV_ERR_INVALID_BOOL_VALUE, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidBoolValue"},
        {QV_ERR_INVALID_ARG, DIAG_GENERAL_ERROR, "InvalidArgument"},
        {QV_ERR_INVALID_ARG_PARAM, DIAG_GENERAL_ERROR, "InvalidArgumentParam"},
        {QV_ERR_INVALID_OPR, DIAG_GENERAL_ERROR, "InvalidOperation"},
        {QV_ERR_NOT_IMPLEMENTED, DIAG_OPTL_FEAT_NOT_IMPLD, "NotImplemented"},
        {QV_ERR_INDEX_OUT_OF_RANGE, DIAG_GENERAL_ERROR, "IndexOutOfRange"},
        {QV_ERR_ENCODING_NOT_RECOGNIZED, DIAG_GENERAL_ERROR, "EncodingNotRecog"},
        {QV_ERR_ICU_CONVERSION, DIAG_GENERAL_ERROR, "ICUConvError"},
        {QV_ERR_ICU_BAD_INPUT_LENGTH, DIAG_GENERAL_ERROR, "ICUBadInputLength"},
        {QV_ERR_TDW_C_TYPE_NOT_FOUND, DIAG_INVALID_APP_BUFFER_TYPE, "TDWCTypeNotFound"},
        {QV_ERR_TDW_NUMERIC_ARITHMETIC, DIAG_GENERAL_ERROR, "TDWNumericArithmeticError"},
        {QV_ERR_TDW_NUMERIC_DIVISION_BY_ZERO, DIAG_DIVISION_BY_ZERO, "TDWNumericDivisionByZero"},
        {QV_ERR_TDW_NUMERIC_STRING, DIAG_INVALID_CHAR_VAL_FOR_CAST, "TDWNumericStringError"},
        {QV_ERR_TDW_NUMERIC_OVERFLOW, DIAG_NUMERIC_VAL_OUT_OF_RANGE, "TDWNumericOverflow"},
        {QV_ERR_TDW_NUMERIC_RANGE, DIAG_GENERAL_ERROR, "TDWNumericOutOfRangeError"},
        {QV_ERR_TDW_SQL_TYPE_NOT_FOUND, DIAG_INVALID_SQL_DATA_TYPE, "TDWSqlTypeNotFound"},
        {QV_ERR_TDW_TYPE_MISMATCH, DIAG_GENERAL_ERROR, "TDWTypeMismatch"},
        {QV_ERR_BUFFER_TOO_SMALL, DIAG_INVALID_STR_OR_BUFFER_LENGTH, "BufferTooSmall"},
        {QV_ERR_INVALID_BUFFER_LENGTH, DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidBufferLength"},
        {QV_ERR_INVALID_TYPE_METADATA, DIAG_GENERAL_ERROR, "InvalidTypeMetadata"},
        {QV_ERR_PREC_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "PrecLessThanZero"},
        {QV_ERR_PREC_EXCEEDED, DIAG_GENERAL_ERROR, "MaxPrecisionExceeded"},
        {QV_ERR_SCALE_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "ScaleLessThanZero"},
        {QV_ERR_SCALE_EXCEEDED, DIAG_GENERAL_ERROR, "MaxScaleExceeded"},
        {QV_ERR_INVALID_SQL_TDW_TYPE, DIAG_GENERAL_ERROR, "SQLTDWTypeNotSupported"},
        {QV_ERR_INVALID_SQL_TYPE, DIAG_GENERAL_ERROR, "SQLTypeNotSupported"},
        {QV_ERR_INVALID_PARAM_SQL_TYPE, DIAG_INVALID_SQL_DATA_TYPE, "InvalidParamSqlType"},
        {QV_ERR_FILE_OPEN, DIAG_GENERAL_ERROR, "CannotOpenFile"},
        {QV_ERR_FILE_IO, DIAG_GENERAL_ERROR, "FileIOError"},
        {QV_ERR_IS_AUTH_FAILED, DIAG_GENERAL_ERROR, "IntegratedSecurityAuthFailed"},
        {QV_ERR_IS_ACQUIRE_CRED_FAILED, DIAG_GENERAL_ERROR, "FailedToAcquireCredentials"},
        {QV_ERR_GSSAPI_DELAY_LOAD_FAILED, DIAG_GENERAL_ERROR, "GSSAPILoadFailed"},
        {QV_ERR_GSSAPI_FUNCTION_FAILED, DIAG_GENERAL_ERROR, "GSSAPIFunctionFailed"},
        {QV_ERR_FAILED_GET_USERNAME, DIAG_GENERAL_ERROR, "FailedToGetUsername"},
        {QV_ERR_SEC_CONTEXT_IN_PROGRESS, DIAG_GENERAL_ERROR, "SecurityContextInProgress"},
        {QV_ERR_IS_INVALID_TOKEN, DIAG_GENERAL_ERROR, "IntegratedSecurityInvalidToken"},
        {QV_ERR_INVALID_NUMERIC, DIAG_GENERAL_ERROR, "InvalidNumeric"},
        {QV_ERR_THREAD_CREATION, DIAG_GENERAL_ERROR, "ThreadCreationFailed"},
        {QV_ERR_THREAD_ALREADY_STARTED, DIAG_GENERAL_ERROR, "ThreadAlreadyStarted"},
        {QV_ERR_LIB_FCT_LOAD, DIAG_GENERAL_ERROR, "LibFunctionLoadFailed"},
        {QV_ERR_SWAP_ENCRYPT, DIAG_GENERAL_ERROR, "SwapEncryptionError"},
        {QV_ERR_LIBS_LOAD, DIAG_GENERAL_ERROR, "LibsLoadFailed"},
        {QV_ERR_DATA_CONV_ALG_ERROR, DIAG_GENERAL_ERROR, "DataConvAlgorithmError"},
        {QV_ERR_PARSE_CONN_STR, DIAG_GENERAL_ERROR, "InvalidConnStr"},
        {QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED, DIAG_GENERAL_ERROR, "DataConvAlgorithmNotSupported"},
        {QV_ERR_OPER_CANCELED, DIAG_OPER_CANCELED, "OperationCanceled"},
        {QV_ERR_INI_PARSE, DIAG_GENERAL_ERROR, "IniParseError"},
        {QV_ERR_CANNOT_POST_TASK_TO_INACTIVE_THREAD_POOL, DIAG_GENERAL_ERROR, "CannotPostTaskToInactiveThreadPool"},
    };

    // A new code takes the next number, 79, and needs SUPPORT_ERROR_COUNT raised to 80 and a row
    // at the end of the table. Raising the count without adding the row, or the reverse, stops the
    // build here. Adding just the enumerator does not: GetRow then rejects code 79 at run time.
    static_assert(sizeof(SUPPORT_ERROR_TABLE) / sizeof(SUPPORT_ERROR_TABLE[0]) == SUPPORT_ERROR_COUNT,
                  "one row per support error code");

    // Compares each row's code with its position. If the rows of codes 7 and 8 were swapped, the
    // loop would find code 8 at i = 7 and return false, which fails the static_assert below.
    constexpr bool IsTableInOrder()
    {
        for (talvo_int32 i = 0; i < SUPPORT_ERROR_COUNT; ++i)
        {
            if (SUPPORT_ERROR_TABLE[i].m_errorType != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsTableInOrder(), "support error rows are in code order");

    // The reference points into the constant table, so it stays valid for the whole run.
    const SupportErrorRow& GetRow(SupportErrorType in_errorType)
    {
        // The enum has a fixed underlying type, so a cast can yield any talvo_int32, even a
        // negative one. The check has to come before the indexing: 0 and 78 pass, -1 and 79 fail.
        TALVO_ASSERT_MSG((0 <= in_errorType) && (in_errorType < SUPPORT_ERROR_COUNT),
                         "Support error code %d not in valid range [0, %d)",
                         static_cast<int>(in_errorType), static_cast<int>(SUPPORT_ERROR_COUNT));
        const SupportErrorRow& row = SUPPORT_ERROR_TABLE[in_errorType];
        TALVO_ASSERT(row.m_errorType == in_errorType);
        return row;
    }
}

    // The row is looked up once for each member taken from it, and the key is converted from the
    // table's narrow text to a talvo_wstring. Both -1 values mean no position and reach
    // ErrorException through SupportException.
    SupportError::SupportError(SupportErrorType in_errorType) :
        m_diagState(GetRow(in_errorType).m_diagState),
        m_rowNumber(-1),
        m_columnNumber(-1),
        m_messageKey(GetRow(in_errorType).m_messageKey),
        m_errorType(in_errorType)
    {
    }

    DiagState SupportError::GetDiagStateOf(SupportErrorType in_errorType)
    {
        return GetRow(in_errorType).m_diagState;
    }

    // The result points to a string literal: it lives as long as the program and must not be
    // freed.
    const char* SupportError::GetMessageKeyOf(SupportErrorType in_errorType)
    {
        return GetRow(in_errorType).m_messageKey;
    }
}
}
