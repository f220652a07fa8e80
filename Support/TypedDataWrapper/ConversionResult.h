#pragma once
// The outcome of one value conversion that did not go cleanly, and how it becomes a diagnostic.
//
// Converters never throw for a problem with the data: they post one of the shared predefined
// results below to their listener, and whoever owns the value's row and column calls Check.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IWarningListener;

    /// What went wrong; fixes the diagnostic state Check reports. Never renumber.
    enum ConversionState : talvo_int32
    {
        CONV_LOGIC_ERROR = 0,
        CONV_INVALID_DATETIME_FORMAT = 1,
        CONV_INVALID_DATETIME_VALUE = 2,
        CONV_DATETIME_FIELD_OVERFLOW = 3,
        CONV_INVALID_DATA = 4,
        CONV_NUMERIC_OUT_OF_RANGE = 5,
        CONV_INVALID_MULTI_FIELD_INTERVAL = 6,
        CONV_STRING_TRUNCATION = 7,
        CONV_STRING_TRUNCATION_ERR = 8,
        CONV_FRACTIONAL_TRUNCATION = 9,
        CONV_INTERVAL_FIELD_OVERFLOW = 10,
        CONV_INVALID_CHAR_VAL_FOR_CAST = 11,
        CONV_OUT_OF_MEMORY = 12,
        CONV_INDICATOR_VAR_NOT_SUPPLIED = 13,
        CONV_RETRIEVAL_ERROR = 14,
        CONV_CUSTOM_STATE = 15,
        CONV_CUSTOM_CHECK = 16
    };

    /// Direction of a numeric or interval overflow.
    enum TypeConversionOverflowSpecifier : talvo_int32
    {
        CONV_OVERFLOW_TOO_LARGE = 0,
        CONV_OVERFLOW_TOO_SMALL = 1,
        CONV_OVERFLOW_INVALID = 2
    };

    /// Direction in which dropped fraction digits moved the value.
    enum TypeConversionFractionalTruncationSpecifier : talvo_int32
    {
        CONV_FRAC_TRUNC_ROUNDED_UP = 0,
        CONV_FRAC_TRUNC_ROUNDED_DOWN = 1,
        CONV_FRAC_TRUNC_INVALID = 2
    };

    /// A warning or error of one conversion. The MAKE_ accessors give shared objects that live
    /// until unload and must not be deleted; the copiers give new objects the caller owns.
    class ConversionResult
    {
    public:
        /// Tag for copying a CONV_CUSTOM_CHECK result on purpose (a subclass must do it).
        struct AllowCustomCheck {};

        ConversionResult(
            const talvo_wstring& in_messageKey,
            bool in_isPreformatted,
            talvo_int32 in_componentId,
            ConversionState in_state,
            TypeConversionOverflowSpecifier in_overflow = CONV_OVERFLOW_INVALID,
            TypeConversionFractionalTruncationSpecifier in_fraction = CONV_FRAC_TRUNC_INVALID);

        /// A CONV_CUSTOM_STATE result reported under in_customState.
        ConversionResult(const talvo_wstring& in_messageKey, talvo_int32 in_componentId, const SQLState& in_customState);

        /// Refuses a CONV_CUSTOM_CHECK source (slicing would lose its CheckCustom).
        ConversionResult(const ConversionResult& in_other);
        ConversionResult(const ConversionResult& in_other, AllowCustomCheck);

        virtual ~ConversionResult();

        /// A new heap copy the caller owns.
        virtual ConversionResult* Clone() const;

        /// Reports a CONV_CUSTOM_CHECK result; the base fails an assertion.
        virtual bool CheckCustom(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const;

        /// Reports this result for the value in column in_column and row in_row (0: none given).
        /// Warnings are posted (never thrown); errors are thrown when in_throwOnError, else
        /// posted. True when the result was an error.
        bool Check(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const;

        /// Posts or throws this result as an error under in_state.
        void ProcessError(IWarningListener& io_listener, DiagState in_state, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const;

        /// The same for a CONV_CUSTOM_STATE result under its own SQLSTATE.
        void ProcessError(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const;

        /// Warnings (string and fractional truncation) are the only results that keep a value.
        bool IsWarning() const;

        const talvo_wstring& GetMessageKey() const { return m_messageKey; }
        bool IsPreformatted() const { return m_isPreformatted; }
        talvo_int32 GetComponentId() const { return m_componentId; }
        ConversionState GetConversionState() const { return m_conversionState; }
        TypeConversionOverflowSpecifier GetOverflowSpecifier() const { return m_overflow; }
        TypeConversionFractionalTruncationSpecifier GetFractionalTruncationSpecifier() const { return m_fraction; }
        const SQLState& GetCustomSqlState() const { return m_customSqlState; }

        static const ConversionResult& MAKE_INVALID_DATETIME_FORMAT();
        static const ConversionResult& MAKE_DATETIME_FIELD_OVERFLOW();
        static const ConversionResult& MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo);
        static const ConversionResult& MAKE_STRING_TRUNCATION();
        static const ConversionResult& MAKE_STRING_TRUNCATION_ERR();
        static const ConversionResult& MAKE_FRACTIONAL_TRUNCATION(TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);
        static const ConversionResult& MAKE_INVALID_LEADING_PRECISION();
        static const ConversionResult& MAKE_INVALID_FRACTIONAL_PRECISION();
        static const ConversionResult& MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo);
        static const ConversionResult& MAKE_INVALID_CHAR_VAL_FOR_CAST();
        static const ConversionResult& MAKE_INDICATOR_VAR_NOT_SUPPLIED();

        static ConversionResult* DATETIME_FIELD_OVERFLOW_CONV_RESULT();
        static ConversionResult* NUMERIC_OUT_OF_RANGE_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo);
        static ConversionResult* INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
        static ConversionResult* STRING_TRUNCATION_CONV_RESULT();
        static ConversionResult* FRACTIONAL_TRUNCATION_CONV_RESULT(TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);
        static ConversionResult* INVALID_LEADING_PRECISION_CONV_RESULT();
        static ConversionResult* INTERVAL_FIELD_OVERFLOW_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo);
        static ConversionResult* INVALID_CHAR_VAL_FOR_CAST();

    private:
        ConversionResult& operator=(const ConversionResult&) = delete;

        bool ReportWithParameters(IWarningListener& io_listener, talvo_int32 in_column, talvo_int64 in_row, bool in_throwOnError) const;

        talvo_wstring m_messageKey;
        bool m_isPreformatted;
        talvo_int32 m_componentId;
        ConversionState m_conversionState;
        TypeConversionOverflowSpecifier m_overflow;
        TypeConversionFractionalTruncationSpecifier m_fraction;
        SQLState m_customSqlState;
    };
}
}
