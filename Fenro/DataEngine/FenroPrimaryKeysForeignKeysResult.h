#pragma once
// The answer to SQLPrimaryKeys and SQLForeignKeys: the server's key request, run once at
// construction, read as a driver result set in the catalog function's ODBC columns, with every
// row checked against the request's filters unless its arguments are identifiers.

#include "DSI/Client/DSIMetadataColumns.h"
#include "DSI/Client/DSIMetadataTableID.h"
#include "Fenro/DataEngine/FenroResultSetBase.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIMetadataFilter;
    class DSIOutputMetadataColumn;
}

namespace Fenro
{
    class FenroPrimaryKeysForeignKeysResult : public FenroResultSetBase
    {
    public:
        /// Takes over the filters (io_filters comes back empty). With in_isEmpty the server is not
        /// asked and the result has its columns and no rows.
        FenroPrimaryKeysForeignKeysResult(FenroStatement& in_statement, FenroSettings& in_settings,
                                          DSI::DSIMetadataTableID in_tableId,
                                          const std::vector<Support::Variant>& in_restrictions,
                                          std::vector<DSI::DSIMetadataFilter*>& io_filters, bool in_isMetadataId,
                                          bool in_isEmpty);

        ~FenroPrimaryKeysForeignKeysResult() override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;

        /// The ODBC columns of the catalog function.
        DSI::IColumns* GetSelectColumns() override;

    protected:
        /// The next row that passes every filter.
        bool MoveToNextRow() override;

    private:
        bool CheckRow();

        std::vector<DSI::DSIOutputMetadataColumn*> m_outputColumns;
        std::vector<DSI::DSICustomMetadataColumn*> m_customColumns;
        DSI::DSIMetadataColumns m_metadataColumns;
        DSI::DSIMetadataTableID m_tableId;
        std::vector<DSI::DSIMetadataFilter*> m_filters;
        bool m_isMetadataId;
        bool m_isEmpty;
    };
}
}
