#pragma once
// A "#" temporary table as the SQL engine opens it: reads go to its backend table, rows inserted
// through the engine are written to the table's row file and loaded at the next read-only open.

#include "Fenro/DataEngine/FenroTable.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    class FenroTemporaryTableManager;

    class FenroTemporaryTable : public FenroTable
    {
    public:
        /// The manager must hold the table (TempTableNotExistError otherwise). Opened read-only,
        /// the rows written so far are loaded into the backend table first.
        FenroTemporaryTable(FenroStatement& in_statement, FenroSettings& in_settings,
                            FenroMetadataCache& in_metadataCache, FenroTemporaryTableManager& in_manager,
                            const std::string& in_catalog, const std::string& in_currentCatalog,
                            const std::string& in_schema, const std::string& in_odbcName,
                            SQLEngine::DSIExtTableOpenType in_openType);

        ~FenroTemporaryTable() override;

        /// The same temporary table opened read-only, which reads the rows written so far.
        Support::SharedPtr<SQLEngine::DSIExtResultSet> Clone() const override;

        /// Starts a row; nothing reaches the row file before OnFinishRowUpdate.
        void AppendRow() override;

        /// Adds a value (or a piece of one) to its cell; a value holding a line end, which the
        /// row format cannot carry, is refused with "TempTableValueHoldsLineEnd".
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                       bool in_isDefault) override;

        /// Writes the row whole: terminator and cells under one hold of the table's lock.
        void OnFinishRowUpdate() override;

        std::string GetBackendTableName() override;

    private:
        FenroTemporaryTableManager& m_manager;
        // The slot's table this handle opened: a table made again under the name is another.
        talvo_uint64 m_tableNumber;
        std::vector<std::string> m_rowCells;
        std::string m_cellText;
    };
}
}
