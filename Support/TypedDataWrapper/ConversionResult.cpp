/*
 * Turns the outcome of a failed or truncated value conversion into a posted diagnostic or a thrown
 * exception. One set of predefined results is built on first use; the MAKE_ accessors lend
 * references to it and the copiers return clones of its members. Check does the reporting by
 * branching on the conversion state: numeric overflows take a path that adds column and row text,
 * custom states use their own SQLSTATE, custom checks go to a virtual method, and the rest are
 * looked up in STATE_TABLE. Results do not change after construction, so a shared one can be
 * reported again for other values.
 */
#include "Support/TypedDataWrapper/ConversionResult.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // m_state is there for the compile-time order check; Check reads the other two fields. A row
    // with m_isWarning set is posted and never thrown, whatever the caller asked for.
    struct StateRow
    {
        ConversionState m_state;
        bool m_isWarning;
        DiagState m_diagState;
    };

    // One row per state up to CONV_RETRIEVAL_ERROR, in state order; the two custom states are
    // handled before the table is read.
    constexpr StateRow STATE_TABLE[] = {
        { CONV_LOGIC_ERROR, false, DIAG_GENERAL_ERROR },
        { CONV_INVALID_DATETIME_FORMAT, false, DIAG_INVALID_DATETIME_FORMAT },
        { CONV_INVALID_DATETIME_VALUE, false, DIAG_INVALID_DATETIME_FORMAT },
        { CONV_DATETIME_FIELD_OVERFLOW, false, DIAG_DATETIME_FIELD_OVERFLOW },
        { CONV_INVALID_DATA, false, DIAG_GENERAL_ERROR },
        { CONV_NUMERIC_OUT_OF_RANGE, false, DIAG_NUMERIC_VAL_OUT_OF_RANGE },
        { CONV_INVALID_MULTI_FIELD_INTERVAL, false, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION },
        { CONV_STRING_TRUNCATION, true, DIAG_STR_RIGHT_TRUNC_WARNING },
        { CONV_STRING_TRUNCATION_ERR, false, DIAG_STR_RIGHT_TRUNC_ERR },
        { CONV_FRACTIONAL_TRUNCATION, true, DIAG_FRACTIONAL_TRUNC },
        { CONV_INTERVAL_FIELD_OVERFLOW, false, DIAG_INTERVAL_FIELD_OVERFLOW },
        { CONV_INVALID_CHAR_VAL_FOR_CAST, false, DIAG_INVALID_CHAR_VAL_FOR_CAST },
        { CONV_OUT_OF_MEMORY, false, DIAG_MEM_MGMT_ERR },
        { CONV_INDICATOR_VAR_NOT_SUPPLIED, false, DIAG_INDICATOR_VAR_REQD },
        { CONV_RETRIEVAL_ERROR, false, DIAG_GENERAL_ERROR },
    };

    // Compares each row's state with its index, because Check uses the state itself as the index.
    // If the rows for states 7 and 8 changed places, a truncation warning would be reported as an
    // error and the error as a warning; here i = 7 would meet state 8 and the build would stop.
    constexpr bool IsStateTableInOrder()
    {
        for (talvo_int32 i = 0; i < static_cast<talvo_int32>(sizeof(STATE_TABLE) / sizeof(STATE_TABLE[0])); ++i)
        {
            if (STATE_TABLE[i].m_state != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsStateTableInOrder(), "one row per conversion state, in state order");
    // The order check alone would accept a table cut short at the end. CONV_RETRIEVAL_ERROR is 14,
    // so 15 rows are required, which matches the upper bound Check tests before it indexes.
    static_assert(sizeof(STATE_TABLE) / sizeof(STATE_TABLE[0]) == CONV_RETRIEVAL_ERROR + 1, "every state up to the retrieval error");

    // Builds a result whose text is a message key under the SUPPORT_ERROR component. The
    // specifiers do not affect what Check reports; they are kept for callers of the getters.
    ConversionResult Make(const wchar_t* in_key, ConversionState in_state,
                          TypeConversionOverflowSpecifier in_overflow = CONV_OVERFLOW_INVALID,
                          TypeConversionFractionalTruncationSpecifier in_fraction = CONV_FRAC_TRUNC_INVALID)
    {
        return ConversionResult(talvo_wstring(in_key), false, SUPPORT_ERROR, in_state, in_overflow, in_fraction);
    }

    // Built on first use (thread-safe statics) so that no other static initialiser can see them
    // half made; they live until unload.
    struct PredefinedResults
    {
        ConversionResult m_invalidDatetimeFormat = Make(L"InvalidDatetimeFormat", CONV_INVALID_DATETIME_FORMAT);
        ConversionResult m_datetimeFieldOverflow = Make(L"DatetimeFieldOverflow", CONV_DATETIME_FIELD_OVERFLOW);
        // Pick indexes these arrays with the specifier's numeric value, so the entries must stand
        // in enum order: 0 too large, 1 too small, 2 invalid.
        ConversionResult m_numericOutOfRange[3] = {
            Make(L"NumericValOutOfRange", CONV_NUMERIC_OUT_OF_RANGE, CONV_OVERFLOW_TOO_LARGE),
            Make(L"NumericValOutOfRange", CONV_NUMERIC_OUT_OF_RANGE, CONV_OVERFLOW_TOO_SMALL),
            Make(L"NumericValOutOfRange", CONV_NUMERIC_OUT_OF_RANGE, CONV_OVERFLOW_INVALID) };
        ConversionResult m_invalidMultiFieldInterval = Make(L"InvalidMultiFieldIntervalConversion", CONV_INVALID_MULTI_FIELD_INTERVAL);
        ConversionResult m_stringTruncation = Make(L"StrRightTrunc", CONV_STRING_TRUNCATION);
        ConversionResult m_stringTruncationErr = Make(L"StrRightTruncErr", CONV_STRING_TRUNCATION_ERR);
        // The same rule holds for the fraction specifier: 0 rounded up, 1 rounded down, 2 invalid.
        // The overflow argument is spelled out to reach the fraction argument after it.
        ConversionResult m_fractionalTruncation[3] = {
            Make(L"FractionalTrunc", CONV_FRACTIONAL_TRUNCATION, CONV_OVERFLOW_INVALID, CONV_FRAC_TRUNC_ROUNDED_UP),
            Make(L"FractionalTrunc", CONV_FRACTIONAL_TRUNCATION, CONV_OVERFLOW_INVALID, CONV_FRAC_TRUNC_ROUNDED_DOWN),
            Make(L"FractionalTrunc", CONV_FRACTIONAL_TRUNCATION, CONV_OVERFLOW_INVALID, CONV_FRAC_TRUNC_INVALID) };
        // This result, the next one and the interval overflows share one conversion state, so they
        // are reported under the same diagnostic state and are told apart by message key.
        ConversionResult m_invalidLeadingPrecision = Make(L"InvalidLeadingPrecision", CONV_INTERVAL_FIELD_OVERFLOW);
        ConversionResult m_invalidFractionalPrecision = Make(L"InvalidFractionalPrecision", CONV_INTERVAL_FIELD_OVERFLOW);
        ConversionResult m_intervalFieldOverflow[3] = {
            Make(L"IntervalFieldOverflow", CONV_INTERVAL_FIELD_OVERFLOW, CONV_OVERFLOW_TOO_LARGE),
            Make(L"IntervalFieldOverflow", CONV_INTERVAL_FIELD_OVERFLOW, CONV_OVERFLOW_TOO_SMALL),
            Make(L"IntervalFieldOverflow", CONV_INTERVAL_FIELD_OVERFLOW, CONV_OVERFLOW_INVALID) };
        ConversionResult m_invalidCharValForCast = Make(L"InvalidCharValForCast", CONV_INVALID_CHAR_VAL_FOR_CAST);
        // A message key, as the row path's record has it: posted as preformatted text it left
        // the 22002 record of a bulk fetch without its message.
        ConversionResult m_indicatorVarNotSupplied = ConversionResult(
            talvo_wstring(L"NullIndPtrNotSupplied"), false, ODBC_ERROR, CONV_INDICATOR_VAR_NOT_SUPPLIED);
    };

    const PredefinedResults& Results()
    {
        static const PredefinedResults s_results;
        return s_results;
    }

    // Check compares the key of a CONV_CUSTOM_STATE result with this text to learn whether its
    // message needs column and row parameters. The literal repeats the key used for
    // m_numericOutOfRange, so a rename has to cover both.
    const talvo_wstring& NumericOutOfRangeKey()
    {
        static const talvo_wstring s_key(L"NumericValOutOfRange");
        return s_key;
    }

    // Gives a message parameter for a column or row number: 12 becomes "12", while 0, which stands
    // for a number not given, becomes "Unknown".
    talvo_wstring NumberOrUnknown(talvo_int64 in_value)
    {
        static const talvo_wstring s_unknown(L"Unknown");
        return (0 == in_value) ? s_unknown : NumberConverter::ConvertInt64ToWString(in_value);
    }

    // The same steps under a DiagState or a custom SQLSTATE.
    template <typename State>
    void PostOrThrowError(IWarningListener& io_listener, const State& in_state, bool in_isPreformatted, talvo_int32 in_componentId,
                          const talvo_wstring& in_keyOrText, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError)
    {
        // Throwing comes first and leaves the function, so one error is either thrown or posted,
        // not both.
        if (in_throwOnError)
        {
            if (in_isPreformatted)
            {
                TALVO_THROW(ErrorException(true, in_state, -1, in_keyOrText, in_row, in_column));
            }
            TALVO_THROW(ErrorException(in_state, in_componentId, in_keyOrText, in_row, in_column));
        }
        if (in_isPreformatted)
        {
            io_listener.PostPreformattedError(in_state, -1, in_keyOrText, in_row, in_column);
        }
        else
        {
            io_listener.PostError(in_state, in_componentId, in_keyOrText, in_row, in_column);
        }
    }

    // Raises the exception for a specifier outside its enum. The line comes from the caller, so it
    // points at the accessor that was called and not at this helper.
    [[noreturn]] void ThrowBadSpecifier(const char* in_argument, int in_line)
    {
        std::vector<LocalizableString> params;
        params.emplace_back(talvo_wstring(in_argument));
        params.emplace_back(talvo_wstring(__FILE__));
        params.emplace_back(NumberConverter::ConvertInt32ToWString(in_line));
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG_PARAM), params));
    }

    template <typename Specifier>
    const ConversionResult& Pick(const ConversionResult (&in_results)[3], Specifier in_specifier, const char* in_argument, int in_line)
    {
        // The enums have a fixed underlying type, so a cast can put any 32-bit number in one; 3 or
        // -1 would otherwise read outside the array.
        if ((in_specifier < 0) || (in_specifier > 2))
        {
            ThrowBadSpecifier(in_argument, in_line);
        }
        return in_results[in_specifier];
    }
}

    ConversionResult::ConversionResult(
        const talvo_wstring& in_messageKey,
        bool in_isPreformatted,
        talvo_int32 in_componentId,
        ConversionState in_state,
        TypeConversionOverflowSpecifier in_overflow,
        TypeConversionFractionalTruncationSpecifier in_fraction) :
        m_messageKey(in_messageKey),
        m_isPreformatted(in_isPreformatted),
        m_componentId(in_componentId),
        m_conversionState(in_state),
        m_overflow(in_overflow),
        m_fraction(in_fraction)
    {
    }

    ConversionResult::ConversionResult(const talvo_wstring& in_messageKey, talvo_int32 in_componentId, const SQLState& in_customState) :
        m_messageKey(in_messageKey),
        m_isPreformatted(false),
        m_componentId(in_componentId),
        m_conversionState(CONV_CUSTOM_STATE),
        m_overflow(CONV_OVERFLOW_INVALID),
        m_fraction(CONV_FRAC_TRUNC_INVALID),
        m_customSqlState(in_customState)
    {
    }

    // The members are copied first and the assertion then looks at the source. Copying by base
    // type would leave an object that still says CONV_CUSTOM_CHECK but has the base CheckCustom.
    ConversionResult::ConversionResult(const ConversionResult& in_other) :
        ConversionResult(in_other, AllowCustomCheck())
    {
        TALVO_ASSERT_MSG(CONV_CUSTOM_CHECK != in_other.m_conversionState, "%s",
            "Slicing a ConversionResult using CONV_CUSTOM_CHECK. Use ConversionResult(const ConversionResult&, AllowCustomCheck) instead");
    }

    ConversionResult::ConversionResult(const ConversionResult& in_other, AllowCustomCheck) :
        m_messageKey(in_other.m_messageKey),
        m_isPreformatted(in_other.m_isPreformatted),
        m_componentId(in_other.m_componentId),
        m_conversionState(in_other.m_conversionState),
        m_overflow(in_other.m_overflow),
        m_fraction(in_other.m_fraction),
        m_customSqlState(in_other.m_customSqlState)
    {
    }

    ConversionResult::~ConversionResult()
    {
    }

    // Copies the base part, so a subclass with members or a CheckCustom of its own must override
    // this; for a CONV_CUSTOM_CHECK object the copy constructor's assertion fails here.
    ConversionResult* ConversionResult::Clone() const
    {
        return new ConversionResult(*this);
    }

    // Reached through Check when a subclass sets CONV_CUSTOM_CHECK without overriding this method.
    // An override should return true for an error and false for a warning, because Check passes
    // the value straight on to its caller.
    bool ConversionResult::CheckCustom(IWarningListener&, talvo_int32, talvo_int64, bool) const
    {
        TALVO_ASSERT_MSG(false, "%s", "CONV_CUSTOM_CHECK set on a ConversionResult instance which did not override this method.");
        return false;
    }

    // These two states must match the STATE_TABLE rows with m_isWarning set (7 and 9). Nothing
    // compares them at compile time, so a new warning state has to be added in both places.
    bool ConversionResult::IsWarning() const
    {
        return (CONV_STRING_TRUNCATION == m_conversionState) || (CONV_FRACTIONAL_TRUNCATION == m_conversionState);
    }

    bool ConversionResult::Check(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const
    {
        // Handled ahead of the table because its message takes the column and row as text
        // parameters, which ProcessError does not supply.
        if (CONV_NUMERIC_OUT_OF_RANGE == m_conversionState)
        {
            return ReportWithParameters(io_listener, in_column, in_row, in_throwOnError);
        }
        if (CONV_CUSTOM_STATE == m_conversionState)
        {
            // A custom result with the numeric overflow key needs the same parameters, though it
            // is reported under its own SQLSTATE.
            if (m_messageKey == NumericOutOfRangeKey())
            {
                return ReportWithParameters(io_listener, in_column, in_row, in_throwOnError);
            }
            ProcessError(io_listener, in_column, in_row, in_throwOnError);
            return true;
        }
        if (CONV_CUSTOM_CHECK == m_conversionState)
        {
            return CheckCustom(io_listener, in_column, in_row, in_throwOnError);
        }
        // The custom states 15 and 16 have returned by now, so a number outside 0 to 14 is an
        // unknown state, and indexing with it would read outside the table.
        if ((m_conversionState < 0) || (m_conversionState > CONV_RETRIEVAL_ERROR))
        {
            Impl::throw_assertion_exception("MapConversionStateToDiagState", __FILE__, __LINE__, "%s", "Should never get here.");
        }
        const StateRow& row = STATE_TABLE[m_conversionState];
        // in_throwOnError is not looked at for warnings: the value was still converted, and an
        // exception would lose it. False tells the caller that no error was reported.
        if (row.m_isWarning)
        {
            if (m_isPreformatted)
            {
                io_listener.PostPreformattedWarning(row.m_diagState, -1, m_messageKey, in_row, in_column);
            }
            else
            {
                io_listener.PostWarning(row.m_diagState, m_componentId, m_messageKey, in_row, in_column);
            }
            return false;
        }
        // Thrown even when in_throwOnError is false, and without the row, column or message key of
        // this result.
        if (CONV_RETRIEVAL_ERROR == m_conversionState)
        {
            TALVO_THROW(SupportException(SupportError(QV_ERR_DATA_CONV_ALG_ERROR)));
        }
        ProcessError(io_listener, row.m_diagState, in_column, in_row, in_throwOnError);
        return true;
    }

    // Reports numeric overflow with the column and row as message parameters, in that order. For
    // column 3 and no row, params holds "3" and "Unknown", while the raw numbers 3 and 0 still go
    // along as the position of the diagnostic.
    bool ConversionResult::ReportWithParameters(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const
    {
        TALVO_ASSERT_MSG(!m_isPreformatted, "%s", "!this->isPreformatted");
        std::vector<talvo_wstring> params;
        params.push_back(NumberOrUnknown(in_column));
        params.push_back(NumberOrUnknown(in_row));
        if (CONV_CUSTOM_STATE == m_conversionState)
        {
            if (in_throwOnError)
            {
                TALVO_THROW(ErrorException(m_customSqlState, m_componentId, m_messageKey, params, in_row, in_column));
            }
            io_listener.PostError(m_customSqlState, m_componentId, m_messageKey, params, in_row, in_column);
            return true;
        }
        if (in_throwOnError)
        {
            TALVO_THROW(ErrorException(DIAG_NUMERIC_VAL_OUT_OF_RANGE, m_componentId, m_messageKey, params, in_row, in_column));
        }
        io_listener.PostError(DIAG_NUMERIC_VAL_OUT_OF_RANGE, m_componentId, m_messageKey, params, in_row, in_column);
        return true;
    }

    // Uses the state it is given and does not consult m_conversionState, so a warning result
    // passed here is still reported as an error.
    void ConversionResult::ProcessError(IWarningListener& io_listener, DiagState in_state, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const
    {
        PostOrThrowError(io_listener, in_state, m_isPreformatted, m_componentId, m_messageKey, in_column, in_row, in_throwOnError);
    }

    void ConversionResult::ProcessError(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const
    {
        TALVO_ASSERT_MSG(CONV_CUSTOM_STATE == m_conversionState, "%s", "CONV_CUSTOM_STATE == this->conversionState");
        PostOrThrowError(io_listener, m_customSqlState, m_isPreformatted, m_componentId, m_messageKey, in_column, in_row, in_throwOnError);
    }

    const ConversionResult& ConversionResult::MAKE_INVALID_DATETIME_FORMAT() { return Results().m_invalidDatetimeFormat; }
    const ConversionResult& ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW() { return Results().m_datetimeFieldOverflow; }
    const ConversionResult& ConversionResult::MAKE_STRING_TRUNCATION() { return Results().m_stringTruncation; }
    const ConversionResult& ConversionResult::MAKE_STRING_TRUNCATION_ERR() { return Results().m_stringTruncationErr; }
    const ConversionResult& ConversionResult::MAKE_INVALID_LEADING_PRECISION() { return Results().m_invalidLeadingPrecision; }
    const ConversionResult& ConversionResult::MAKE_INVALID_FRACTIONAL_PRECISION() { return Results().m_invalidFractionalPrecision; }
    const ConversionResult& ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST() { return Results().m_invalidCharValForCast; }
    const ConversionResult& ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED() { return Results().m_indicatorVarNotSupplied; }

    const ConversionResult& ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return Pick(Results().m_numericOutOfRange, in_overflowInfo, "in_overflowInfo", __LINE__);
    }

    const ConversionResult& ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return Pick(Results().m_intervalFieldOverflow, in_overflowInfo, "in_overflowInfo", __LINE__);
    }

    const ConversionResult& ConversionResult::MAKE_FRACTIONAL_TRUNCATION(TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
    {
        return Pick(Results().m_fractionalTruncation, in_fractionalTruncationInfo, "in_fractionalTruncationInfo", __LINE__);
    }

    // The copiers return clones because their callers own what they get; handing out the shared
    // object would let a caller delete it for everyone.
    ConversionResult* ConversionResult::DATETIME_FIELD_OVERFLOW_CONV_RESULT() { return MAKE_DATETIME_FIELD_OVERFLOW().Clone(); }
    ConversionResult* ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION() { return Results().m_invalidMultiFieldInterval.Clone(); }
    ConversionResult* ConversionResult::STRING_TRUNCATION_CONV_RESULT() { return MAKE_STRING_TRUNCATION().Clone(); }
    ConversionResult* ConversionResult::INVALID_LEADING_PRECISION_CONV_RESULT() { return MAKE_INVALID_LEADING_PRECISION().Clone(); }
    ConversionResult* ConversionResult::INVALID_CHAR_VAL_FOR_CAST() { return MAKE_INVALID_CHAR_VAL_FOR_CAST().Clone(); }

    // An out-of-range specifier throws in the accessor, before a copy is allocated.
    ConversionResult* ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return MAKE_NUMERIC_OUT_OF_RANGE(in_overflowInfo).Clone();
    }

    ConversionResult* ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
    {
        return MAKE_FRACTIONAL_TRUNCATION(in_fractionalTruncationInfo).Clone();
    }

    ConversionResult* ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return MAKE_INTERVAL_FIELD_OVERFLOW(in_overflowInfo).Clone();
    }
}
}
