#pragma once
// Keywords of the collation types a collation name may carry.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// The collation type keywords by code. The binary collation does not consult them.
    class DSIExtCollationTypeTable
    {
    public:
        struct Entry
        {
            talvo_int32 m_code;
            const char* m_keyword;
        };

        static const Entry s_lookupTable[17];
    };
}
}
