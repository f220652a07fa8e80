#pragma once
// Support-library error codes and the row (state and message key) each one stands for.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    /// Support-library error codes. The numbers are part of the message contract: never reuse
    /// or move one.
    enum SupportErrorType : talvo_int32
    {
        QV_ERR_GENERAL_ERROR = 0,
        QV_ERR_MEM_ALLOC = 1,
        QV_ERR_INVALID_NULL_PARAM = 2,
        QV_ERR_NUMERIC_VAL_OUT_OF_RANGE = 3,
        QV_ERR_STR_RIGHT_TRUNC = 4,
        QV_ERR_DIVISION_BY_ZERO = 5,
        QV_ERR_INVALID_CHAR_VAL_FOR_CAST = 6,
        QV_ERR_INVALID_DATE_FORMAT = 7,
        QV_ERR_INVALID_TIME_FORMAT = 8,
        QV_ERR_INVALID_TIMESTAMP_FORMAT = 9,
        QV_ERR_INVALID_DATETIME_VALUE = 10,
        QV_ERR_INVALID_DATE_VALUE = 11,
        QV_ERR_INVALID_TIME_VALUE = 12,
        QV_ERR_INVALID_TIMESTAMP_VALUE = 13,
        QV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE = 14,
        QV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE = 15,
        QV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE = 16,
        QV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE = 17,
        QV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE = 18,
        QV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE = 19,
        QV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE = 20,
        QV_ERR_INVALID_SECOND_INTERVAL_VALUE = 21,
        QV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE = 22,
        QV_ERR_INTERVAL_ARITH_OVERFLOW = 23,
        QV_ERR_DATETIME_FIELD_OVERFLOW = 24,
        QV_ERR_INTERVAL_FIELD_OVERFLOW = 25,
        QV_ERR_LEADING_PRECISION_EXCEEDED = 26,
        QV_ERR_FRACTIONAL_PRECISION_EXCEEDED = 27,
        QV_ERR_INVALID_INTERVAL_FORMAT = 28,
        QV_ERR_INVALID_GUID_VALUE = 29,
        QV_ERR_INVALID_GUID_FORMAT = 30,
        QV_ERR_INVALID_BOOL_VALUE = 31,
        QV_ERR_INVALID_ARG = 32,
        QV_ERR_INVALID_ARG_PARAM = 33,
        QV_ERR_INVALID_OPR = 34,
        QV_ERR_NOT_IMPLEMENTED = 35,
        QV_ERR_INDEX_OUT_OF_RANGE = 36,
        QV_ERR_ENCODING_NOT_RECOGNIZED = 37,
        QV_ERR_ICU_CONVERSION = 38,
        QV_ERR_ICU_BAD_INPUT_LENGTH = 39,
        QV_ERR_TDW_C_TYPE_NOT_FOUND = 40,
        QV_ERR_TDW_NUMERIC_ARITHMETIC = 41,
        QV_ERR_TDW_NUMERIC_DIVISION_BY_ZERO = 42,
        QV_ERR_TDW_NUMERIC_STRING = 43,
        QV_ERR_TDW_NUMERIC_OVERFLOW = 44,
        QV_ERR_TDW_NUMERIC_RANGE = 45,
        QV_ERR_TDW_SQL_TYPE_NOT_FOUND = 46,
        QV_ERR_TDW_TYPE_MISMATCH = 47,
        QV_ERR_BUFFER_TOO_SMALL = 48,
        QV_ERR_INVALID_BUFFER_LENGTH = 49,
        QV_ERR_INVALID_TYPE_METADATA = 50,
        QV_ERR_PREC_LESS_THAN_ZERO = 51,
        QV_ERR_PREC_EXCEEDED = 52,
        QV_ERR_SCALE_LESS_THAN_ZERO = 53,
        QV_ERR_SCALE_EXCEEDED = 54,
        QV_ERR_INVALID_SQL_TDW_TYPE = 55,
        QV_ERR_INVALID_SQL_TYPE = 56,
        QV_ERR_INVALID_PARAM_SQL_TYPE = 57,
        QV_ERR_FILE_OPEN = 58,
        QV_ERR_FILE_IO = 59,
        QV_ERR_IS_AUTH_FAILED = 60,
        QV_ERR_IS_ACQUIRE_CRED_FAILED = 61,
        QV_ERR_GSSAPI_DELAY_LOAD_FAILED = 62,
        QV_ERR_GSSAPI_FUNCTION_FAILED = 63,
        QV_ERR_FAILED_GET_USERNAME = 64,
        QV_ERR_SEC_CONTEXT_IN_PROGRESS = 65,
        QV_ERR_IS_INVALID_TOKEN = 66,
        QV_ERR_INVALID_NUMERIC = 67,
        QV_ERR_THREAD_CREATION = 68,
        QV_ERR_THREAD_ALREADY_STARTED = 69,
        QV_ERR_LIB_FCT_LOAD = 70,
        QV_ERR_SWAP_ENCRYPT = 71,
        QV_ERR_LIBS_LOAD = 72,
        QV_ERR_DATA_CONV_ALG_ERROR = 73,
        QV_ERR_PARSE_CONN_STR = 74,
        QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED = 75,
        QV_ERR_OPER_CANCELED = 76,
        QV_ERR_INI_PARSE = 77,
        QV_ERR_CANNOT_POST_TASK_TO_INACTIVE_THREAD_POOL = 78
    };

    /// Number of support error codes; valid codes are 0 .. SUPPORT_ERROR_COUNT - 1.
    constexpr talvo_int32 SUPPORT_ERROR_COUNT = 79;

    /// Message keys that callers throw without a SupportError (set up at start-up).
    extern const talvo_wstring QV_EK_INVALID_ARG;  // "InvalidArgument"
    extern const talvo_wstring QV_EK_INVALID_OPR;  // "InvalidOperation"

    /// The state, position and message key of one support error code.
    class SupportError
    {
    public:
        /// Looks the code up; a code outside 0..78 fails an assertion.
        explicit SupportError(SupportErrorType in_errorType);

        DiagState GetDiagState() const { return m_diagState; }

        /// Always -1: a support error names no row.
        talvo_int64 GetRowNumber() const { return m_rowNumber; }

        /// Always -1: a support error names no column.
        talvo_int32 GetColumnNumber() const { return m_columnNumber; }

        const talvo_wstring& GetMessageKey() const { return m_messageKey; }

        SupportErrorType GetErrorType() const { return m_errorType; }

        /// The state and key of a code as plain values, without building a SupportError; a code
        /// outside 0..78 fails an assertion.
        static DiagState GetDiagStateOf(SupportErrorType in_errorType);
        static const char* GetMessageKeyOf(SupportErrorType in_errorType);

    private:
        DiagState m_diagState;
        talvo_int64 m_rowNumber;
        talvo_int32 m_columnNumber;
        talvo_wstring m_messageKey;
        SupportErrorType m_errorType;
    };
}
}
