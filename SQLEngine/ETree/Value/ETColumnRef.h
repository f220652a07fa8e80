#pragma once
// A column of a relational operator's current row: every read and mark goes to the operator.

#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalExpr;

    class ETColumnRef : public ETLeafValueExpr
    {
    public:
        /// in_relation is not owned and must not be null (SEInvalidArgumentException);
        /// in_columnNumber counts from 0 in its output. in_isOuterRef marks a column of an
        /// enclosing query block, for the node's consumers.
        ETColumnRef(ETRelationalExpr* in_relation, talvo_uint16 in_columnNumber, bool in_isOuterRef);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_COLUMN_REF; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        /// "ETColumnRef: " and the column: catalog, schema and table names, each with a "." where
        /// not empty, then its name; an unnamed column as its operator's log string,
        /// " - column #" and the number.
        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& io_request) override;

        bool MarkCell() override;

        ETColumnRef* GetAsColumnRef() override { return this; }

        const ETColumnRef* GetAsColumnRef() const override { return this; }

        ETRelationalExpr* GetRelationalExpr() const { return m_relationalExpr; }

        talvo_uint16 GetColumnNumber() const { return m_columnNumber; }

        /// Reads column in_columnNumber of in_relation from now on (a join that supplies the
        /// operator's row); a null relation raises SEInvalidArgumentException.
        void Rebind(ETRelationalExpr* in_relation, talvo_uint16 in_columnNumber);

        bool IsOuterReference() const { return m_isOuterRef; }

    private:
        ETRelationalExpr* m_relationalExpr;
        talvo_uint16 m_columnNumber;
        bool m_isOuterRef;
    };
}
}
