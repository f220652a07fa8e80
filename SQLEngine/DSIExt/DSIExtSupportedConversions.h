#pragma once
// Which SQL-to-SQL conversions the engine accepts (CAST, CONVERT, IFNULL, function arguments,
// LIKE operands, INSERT values).

#include "SQLEngine/DSIExt/ISupportedConversions.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSupportedConversions : public ISupportedConversions
    {
    public:
        /// Whether a value of in_sourceType may become in_targetType. A source outside the table
        /// converts only to itself; other targets, and targets without a bit, raise
        /// SE_ERR_INVALID_SQL_TYPE.
        bool IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType) const override;

        /// The bit of an SQL type; a type without one raises SE_ERR_INVALID_SQL_TYPE.
        static talvo_uint32 SqlTypeToBitMask(talvo_int16 in_sqlType);
    };
}
}
