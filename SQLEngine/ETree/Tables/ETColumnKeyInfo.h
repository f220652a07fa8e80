#pragma once
// One key column of a sort or a distinct test, as its builder describes it.

#include "DSI/Client/ICollation.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    struct ETColumnKeyInfo
    {
        talvo_uint16 m_column;
        /// Not owned; must outlive the key set's construction.
        const Support::SqlTypeMetadata* m_metadata;
        Support::SharedPtr<DSI::ICollation> m_collation;
        /// False for a descending key.
        bool m_isAscending;
    };
}
}
