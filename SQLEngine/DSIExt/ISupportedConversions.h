#pragma once
// Which SQL-to-SQL conversions the engine may make.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ISupportedConversions
    {
    public:
        virtual ~ISupportedConversions() = default;

        virtual bool IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType) const = 0;
    };
}
}
