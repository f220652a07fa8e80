#pragma once
// Turns a column definition of CREATE TABLE into a column object.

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
    class DSIExtSqlDataEngine;

    class DSIExtColumnFactory
    {
    public:
        /// in_dataEngine must not be null (assertion).
        explicit DSIExtColumnFactory(DSIExtSqlDataEngine* in_dataEngine);

        virtual ~DSIExtColumnFactory() {}

        /// A new column owned by the caller: the data store's own when CreateCustomColumn makes
        /// one, else one of the type the engine's type information names, shaped by the
        /// parameters written after the type name. An unknown type raises
        /// SE_ERR_INVALID_SQL_TYPE_SPECIFIED; parameters the type does not take raise
        /// SE_ERR_INVALID_NUM_TYPE_PARAMS; malformed numbers raise the number parser's error.
        virtual Support::AutoPtr<DSI::IColumn> CreateColumn(const Support::talvo_wstring& in_catalogName,
                                                            const Support::talvo_wstring& in_schemaName,
                                                            const Support::talvo_wstring& in_tableName,
                                                            const Support::talvo_wstring& in_columnName,
                                                            const Support::talvo_wstring& in_typeName,
                                                            const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                            DSI::DSINullable in_nullable);

        /// The data store's own column, or null (the default) to let CreateColumn build it.
        virtual Support::AutoPtr<DSI::IColumn> CreateCustomColumn(const Support::talvo_wstring& in_catalogName,
                                                                  const Support::talvo_wstring& in_schemaName,
                                                                  const Support::talvo_wstring& in_tableName,
                                                                  const Support::talvo_wstring& in_columnName,
                                                                  const Support::talvo_wstring& in_typeName,
                                                                  const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                                  DSI::DSINullable in_nullable);

    protected:
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
