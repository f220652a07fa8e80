#pragma once
// One index of a data-engine table as the catalog functions and the index list see it. The data
// store implements it; this driver's tables have none.

#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class IUseableIndexMetadata;

    class IIndexMetadata
    {
    public:
        virtual ~IIndexMetadata() = default;

        /// The index columns, in index order.
        virtual const std::vector<DSIExtIndexColumn>& GetIndexColumns() const = 0;

        virtual const Support::talvo_wstring& GetName() const = 0;

        virtual talvo_uint16 GetType() const = 0;

        virtual bool IsPrimaryKey() const = 0;

        virtual bool IsUnique() const = 0;

        /// Whether the engine may seek the index; an index only listed for the catalog may not.
        virtual bool IsUseable() const;

        /// The index's seek capabilities; SEInvalidOperationException unless IsUseable.
        virtual IUseableIndexMetadata* GetAsUseable();
    };
}
}
