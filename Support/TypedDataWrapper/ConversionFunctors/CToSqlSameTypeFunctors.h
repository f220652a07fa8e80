#pragma once
// Parameters whose C type has the SQL value's own representation (the integers of equal width
// and sign, SQL_C_TINYINT into UTINYINT, FLOAT into REAL, DOUBLE into FLOAT and DOUBLE, BIT
// into BIT): the bytes are copied as they are.

#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    template <typename T>
    class CToSqlSameTypeFunctor : public CToSqlFixedTargetLength<sizeof(T)>
    {
    public:
        CToSqlSameTypeFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener&)
        {
            io_targetLength = sizeof(T);
            if (nullptr != in_target)
            {
                std::memcpy(in_target, in_source, sizeof(T));
            }
        }
    };
}
}
