#pragma once
// Where the engine asks which group-key types hash aggregation may use.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ISupportedSqlTypeForHashAggregation
    {
    public:
        virtual ~ISupportedSqlTypeForHashAggregation() {}

        virtual bool IsSupportedForHashAggregation(talvo_int16 in_sqlType) const = 0;
    };
}
}
