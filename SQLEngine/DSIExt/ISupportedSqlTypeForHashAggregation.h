#pragma once
// Which group-key types hash aggregation may use.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ISupportedSqlTypeForHashAggregation
    {
    public:
        virtual ~ISupportedSqlTypeForHashAggregation() = default;

        virtual bool IsSupportedForHashAggregation(talvo_int16 in_sqlType) const = 0;
    };
}
}
