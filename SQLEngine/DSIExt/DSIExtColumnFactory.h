#pragma once
// Turns a column definition of CREATE TABLE into a column object.

#include "SQLEngine/DSIExt/IColumnFactory.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;

    class DSIExtColumnFactory : public IColumnFactory
    {
    public:
        /// in_dataEngine must not be null (assertion).
        explicit DSIExtColumnFactory(DSIExtSqlDataEngine* in_dataEngine);

        /// A new column owned by the caller: the data store's own when CreateCustomColumn makes
        /// one, else one of the type the engine's type information names, shaped by the
        /// parameters written after the type name. An unknown type raises
        /// SE_ERR_INVALID_SQL_TYPE_SPECIFIED; parameters the type does not take raise
        /// SE_ERR_INVALID_NUM_TYPE_PARAMS; malformed numbers raise the number parser's error.
        Support::AutoPtr<DSI::IColumn> CreateColumn(const Support::talvo_wstring& in_catalogName,
                                                    const Support::talvo_wstring& in_schemaName,
                                                    const Support::talvo_wstring& in_tableName,
                                                    const Support::talvo_wstring& in_columnName,
                                                    const Support::talvo_wstring& in_typeName,
                                                    const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                    DSI::DSINullable in_nullable) override;

        /// The data store's own column, or null (the default) to let CreateColumn build it.
        Support::AutoPtr<DSI::IColumn> CreateCustomColumn(const Support::talvo_wstring& in_catalogName,
                                                          const Support::talvo_wstring& in_schemaName,
                                                          const Support::talvo_wstring& in_tableName,
                                                          const Support::talvo_wstring& in_columnName,
                                                          const Support::talvo_wstring& in_typeName,
                                                          const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                          DSI::DSINullable in_nullable) override;

    protected:
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
