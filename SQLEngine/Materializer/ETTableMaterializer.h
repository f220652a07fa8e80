#pragma once
// Turns an algebra table into the operator that reads it: a table scan, a cached one where the
// data engine enables table caching and the table may use it, or, with index use switched on,
// an index access that answers the filters offered from above.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AETable;
    class ETMaterializer;
    class ETRelationalExpr;
    class IPushDownContainer;

    class ETTableMaterializer
    {
    public:
        /// Not owned.
        explicit ETTableMaterializer(ETMaterializer* in_materializer);

        /// The operator, owned by the caller and recorded on the table.
        ETRelationalExpr* Materialize(AETable& in_table, IPushDownContainer* in_container);

        /// An owned ETIndex or ETIndexedTable that answers some of the container's filters (each
        /// one it answers fully is marked pushed down), or null when no index serves.
        ETRelationalExpr* AttemptPushDown(AETable& in_table, IPushDownContainer* in_container);

        /// Whether converting a comparison value of in_from to a column of in_to can lose
        /// information, so that a range bound of in_from cannot seek such a column.
        static bool IsNarrowingConversion(const Support::SqlTypeMetadata& in_from, const Support::SqlTypeMetadata& in_to);

    private:
        ETMaterializer* m_materializer;
    };
}
}
