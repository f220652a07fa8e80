#pragma once
// A reference to one entry of a WITH clause by name: a leaf named relation whose columns are the
// entry's. It must not outlive that clause.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AECommonTableExpr : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        explicit AECommonTableExpr(const AEWithClause::CTERef& in_cteRef);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The copy still refers to the clause of the tree it was copied from, until the copied
        /// statement's clone validation moves it to the copied clause.
        AECommonTableExpr* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_COMMON_TABLE_EXPR; }

        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        /// Records the flag; a column not below the count known at construction throws
        /// SEInvalidArgumentException.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;

        /// The correlation name when one is set, else the entry's name.
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override;

        const AEWithClause::CTERef& GetCTERef() const { return m_cteRef; }

        /// Refers to the entry of the same index in in_withClause (the copy of the clause), and
        /// rebuilds the renamed columns over that entry.
        void SetWithClause(AEWithClause* in_withClause);

        const std::vector<talvo_uint8>& GetDataNeededColumns() const { return m_dataNeeded; }

    private:
        AECommonTableExpr(const AECommonTableExpr& in_other);

        AEWithClause::CTERef m_cteRef;
        std::vector<talvo_uint8> m_dataNeeded;
    };
}
}
