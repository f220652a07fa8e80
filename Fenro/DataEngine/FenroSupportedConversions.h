#pragma once
// The engine's conversion table with the server's rules for timestamp sources.

#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"

namespace Talvo
{
namespace Fenro
{
    class FenroSupportedConversions : public SQLEngine::DSIExtSupportedConversions
    {
    public:
        /// A timestamp converts to the character, numeric, integer, BIT, VARBINARY, date and
        /// timestamp types; every other source keeps the engine's answer.
        bool IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType) const override;
    };
}
}
