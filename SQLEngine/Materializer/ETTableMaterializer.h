#pragma once
// Turns an algebra table into the operator that reads it: a table scan, or a cached one where
// the data engine enables table caching and the table may use it.

namespace Talvo
{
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

    private:
        ETMaterializer* m_materializer;
    };
}
}
