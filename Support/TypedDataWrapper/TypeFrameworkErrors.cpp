/*
 * Turns each failure of the type framework into one exception: a class, an error key wrapped in
 * SupportError and, where the message needs them, parameters as strings in a fixed order. The
 * functions keep no state and never return, so a caller may end a non-void function with one of
 * them. Unit and line come from the caller, so the message names the place that raised the error
 * rather than this code.
 */
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Support
{
namespace TypeFrameworkErrors
{
    void ThrowInvalidOperation(const char* in_operation, const char* in_unit, int in_line)
    {
        // The number given to the builder equals the count of AddParameter calls, 3 here, and the
        // same holds for every builder below. Change both together.
        TALVO_THROW(InvalidOperationException(
            SupportError(QV_ERR_INVALID_OPR),
            LocalizableStringVecBuilder(3)
                .AddParameter(in_operation)
                .AddParameter(in_unit)
                .AddParameter(std::to_string(in_line))
                .GetParameters()));
    }

    void ThrowInvalidArgument(const char* in_unit, int in_line)
    {
        TALVO_THROW(InvalidArgumentException(
            SupportError(QV_ERR_INVALID_ARG),
            LocalizableStringVecBuilder(2).AddParameter(in_unit).AddParameter(std::to_string(in_line)).GetParameters()));
    }

    void ThrowInvalidArgumentParam(const char* in_parameter, const char* in_unit, int in_line)
    {
        TALVO_THROW(InvalidArgumentException(
            SupportError(QV_ERR_INVALID_ARG_PARAM),
            LocalizableStringVecBuilder(3)
                .AddParameter(in_parameter)
                .AddParameter(in_unit)
                .AddParameter(std::to_string(in_line))
                .GetParameters()));
    }

    void ThrowInvalidSqlType(const talvo_wstring& in_typeName, talvo_int16 in_sqlType)
    {
        // The code is promoted to int and written in decimal with its sign, so -9 becomes "-9".
        TALVO_THROW(SupportException(
            SupportError(QV_ERR_INVALID_SQL_TYPE),
            LocalizableStringVecBuilder(2)
                .AddParameter(in_typeName)
                .AddParameter(std::to_string(in_sqlType))
                .GetParameters()));
    }

    void ThrowInvalidSqlTDWType(const char* in_tdwTypeName)
    {
        TALVO_THROW(SupportException(
            SupportError(QV_ERR_INVALID_SQL_TDW_TYPE),
            LocalizableStringVecBuilder(1).AddParameter(in_tdwTypeName).GetParameters()));
    }

    void ThrowPrecisionLessThanZero()
    {
        // No parameters go with this key, whereas the exceeded case below reports both numbers.
        TALVO_THROW(BadPrecisionException(SupportError(QV_ERR_PREC_LESS_THAN_ZERO)));
    }

    void ThrowPrecisionExceeded(talvo_int64 in_precision, talvo_int64 in_maximum)
    {
        // A precision of 40 against a maximum of 38 gives the parameters "40" and "38", in that
        // order.
        TALVO_THROW(BadPrecisionException(
            SupportError(QV_ERR_PREC_EXCEEDED),
            LocalizableStringVecBuilder(2)
                .AddParameter(std::to_string(in_precision))
                .AddParameter(std::to_string(in_maximum))
                .GetParameters()));
    }

    void ThrowScaleLessThanZero()
    {
        TALVO_THROW(BadScaleException(SupportError(QV_ERR_SCALE_LESS_THAN_ZERO)));
    }
}
}
}
