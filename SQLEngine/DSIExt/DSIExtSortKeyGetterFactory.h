#pragma once
// Picks the sort-key getter of a column, and tells whether a column's values can be rebuilt from
// their keys (which hash aggregation needs).

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
    class IConnection;
}

namespace SQLEngine
{
    class DSIExtSortKeyGetterFactory
    {
    public:
        virtual ~DSIExtSortKeyGetterFactory() {}

        /// False for user-defined and approximate numeric types, the collation's answer for
        /// character types, true otherwise.
        virtual bool CanConstructOriginalKey(DSI::IConnection& in_connection, const DSI::IColumn& in_column);

        /// A hook for a derived factory; this one fails an assertion.
        virtual Support::AutoPtr<Support::ISortKeyGetter> CreateCustomSortKeyGetter(const DSI::IColumn& in_column);

        /// A new getter for the column's type, owned by the caller; empty for user-defined and
        /// approximate numeric types and for types without a key.
        Support::AutoPtr<Support::ISortKeyGetter> CreateSortKeyGetter(const DSI::IColumn& in_column);
    };
}
}
