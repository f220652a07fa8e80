#pragma once
// The column descriptions of each kind of catalog listing, read once per client, and the
// progress of reading one listing's rows.

#include "Protocol/TCLIService_types.h"

#include <vector>

namespace Talvo
{
namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// One cache per result shape: a listing read with another listing's descriptions would
    /// fail the row-set check or misread a column's kind.
    struct FenroCatalogColumnDescCaches
    {
        std::vector<hs2::TColumnDesc> m_getCatalogs;
        std::vector<hs2::TColumnDesc> m_getSchemas;
        std::vector<hs2::TColumnDesc> m_showSchemas;
        std::vector<hs2::TColumnDesc> m_getTables;
        std::vector<hs2::TColumnDesc> m_showTables;
        std::vector<hs2::TColumnDesc> m_showViews;
        std::vector<hs2::TColumnDesc> m_bulkGetTables;
        std::vector<hs2::TColumnDesc> m_getColumns;
        std::vector<hs2::TColumnDesc> m_desc;
        std::vector<hs2::TColumnDesc> m_showFunctions;
        std::vector<hs2::TColumnDesc> m_set;
    };

    /// Where the reading of one catalog result stands.
    struct FenroCatalogFetchState
    {
        /// Direct results of the reply (may be null); their row set is read first.
        hs2::TSparkDirectResults* m_directResults = nullptr;
        bool m_isDirectResultSetRead = false;
        bool m_hasMoreRows = true;
    };
}
}
