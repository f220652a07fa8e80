#pragma once
// A native query's operator reads what it runs and describes from the query's algebra node, which
// the optimizer and the materializer may change between uses.

#include "SQLEngine/ETree/Relational/INativeQuery.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENativeRelationalExpr;

    class ETNativeNodeQuery : public INativeQuery
    {
    public:
        /// The node outlives the query.
        explicit ETNativeNodeQuery(AENativeRelationalExpr& in_node) : m_node(in_node) {}

        Support::SharedPtr<DSIExtNativeResultSet> GetNativeResultSet() const override;

        talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> GetParamMetadata()
            const override;

        const std::vector<Support::talvo_wstring>& GetParamNames() const override;

        const std::vector<talvo_uint8>& GetDataNeededColumns() const override;

        talvo_uint16 GetColumnCount() const override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) const override;

    private:
        AENativeRelationalExpr& m_node;
    };
}
}
