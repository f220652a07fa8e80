#pragma once
// Raising the errors of the type framework (metadata, type utilities, typed buffers).

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;

    namespace TypeFrameworkErrors
    {
        /// InvalidOperationException QV_ERR_INVALID_OPR: the operation, the unit and the line.
        [[noreturn]] void ThrowInvalidOperation(const char* in_operation, const char* in_unit, int in_line);

        /// InvalidArgumentException QV_ERR_INVALID_ARG: the unit and the line.
        [[noreturn]] void ThrowInvalidArgument(const char* in_unit, int in_line);

        /// InvalidArgumentException QV_ERR_INVALID_ARG_PARAM: the parameter, the unit and the line.
        [[noreturn]] void ThrowInvalidArgumentParam(const char* in_parameter, const char* in_unit, int in_line);

        /// SupportException QV_ERR_INVALID_SQL_TYPE: the type's name and its code in decimal.
        [[noreturn]] void ThrowInvalidSqlType(const talvo_wstring& in_typeName, talvo_int16 in_sqlType);

        /// SupportException QV_ERR_INVALID_SQL_TDW_TYPE naming the identifier.
        [[noreturn]] void ThrowInvalidSqlTDWType(const char* in_tdwTypeName);

        /// BadPrecisionException QV_ERR_PREC_LESS_THAN_ZERO.
        [[noreturn]] void ThrowPrecisionLessThanZero();

        /// BadPrecisionException QV_ERR_PREC_EXCEEDED with the precision and the maximum.
        [[noreturn]] void ThrowPrecisionExceeded(talvo_int64 in_precision, talvo_int64 in_maximum);

        /// BadScaleException QV_ERR_SCALE_LESS_THAN_ZERO.
        [[noreturn]] void ThrowScaleLessThanZero();
    }
}
}
