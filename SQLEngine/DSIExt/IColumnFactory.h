#pragma once
// How a data store turns a column definition of CREATE TABLE into a column object.

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class IColumnFactory
    {
    public:
        virtual ~IColumnFactory() = default;

        /// A new column owned by the caller. in_typeName is the type as written, and
        /// in_typeParameters the texts written in parentheses after it.
        virtual Support::AutoPtr<DSI::IColumn> CreateColumn(const Support::talvo_wstring& in_catalogName,
                                                            const Support::talvo_wstring& in_schemaName,
                                                            const Support::talvo_wstring& in_tableName,
                                                            const Support::talvo_wstring& in_columnName,
                                                            const Support::talvo_wstring& in_typeName,
                                                            const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                            DSI::DSINullable in_nullable) = 0;

        /// The data store's own column for the definition, or null.
        virtual Support::AutoPtr<DSI::IColumn> CreateCustomColumn(const Support::talvo_wstring& in_catalogName,
                                                                  const Support::talvo_wstring& in_schemaName,
                                                                  const Support::talvo_wstring& in_tableName,
                                                                  const Support::talvo_wstring& in_columnName,
                                                                  const Support::talvo_wstring& in_typeName,
                                                                  const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                                  DSI::DSINullable in_nullable) = 0;
    };
}
}
