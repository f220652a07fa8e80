#pragma once
// The column descriptions of each kind of catalog listing, read once per client.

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
}
}
