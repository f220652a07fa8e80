#pragma once
// Qualified table and column names as written: each part empty when not written, with whether it
// was a quoted identifier.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    /// One part of a qualified name.
    struct AEQNamePart
    {
        Support::talvo_wstring m_name;
        bool m_isQuoted = false;
    };

    class AEQTableName
    {
    public:
        AEQNamePart m_catalog;
        AEQNamePart m_schema;
        AEQNamePart m_table;
    };

    class AEQColumnName : public AEQTableName
    {
    public:
        AEQNamePart m_column;
    };
}
}
