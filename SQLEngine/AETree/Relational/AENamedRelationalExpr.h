#pragma once
// The base of the relations a FROM clause can name: tables, subqueries, common table expressions,
// the dummy table, PIVOT and UNPIVOT. It adds the correlation name, the renamed columns of a
// correlation column list and the matching of qualified names.

#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEQTableName;
    class AERenamedColumn;

    class AENamedRelationalExpr : public AERelationalExpr
    {
    public:
        ~AENamedRelationalExpr() override;

        AENamedRelationalExpr* Clone() const override = 0;

        /// The renamed column in_index when the columns are renamed, the base column otherwise;
        /// an index past the renamed columns throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_index) override;

        bool IsNamed() const override;

        AENamedRelationalExpr* GetAsNamedRelationalExpr() override { return this; }
        const AENamedRelationalExpr* GetAsNamedRelationalExpr() const override { return this; }

        /// Looks a possibly qualified column up by the names the relation shows. Found: fills
        /// out_info and answers true. Not found: false when the name is unqualified, so the caller
        /// asks the next relation; SE_ERR_COLUMN_NOT_FOUND when it is qualified with this
        /// relation's name. An empty column part throws SEInvalidArgumentException.
        bool FindQColumn(const AEQColumnName& in_qColName, bool in_unquotedCaseSensitive,
                         bool in_quotedCaseSensitive, AEColumnInfo& out_info) override;

        virtual void GetCatalogName(Support::talvo_wstring& out_catalogName) = 0;

        virtual DSI::IColumn* GetColumn(talvo_uint16 in_index) const;

        virtual void GetSchemaName(Support::talvo_wstring& out_schemaName) = 0;

        /// For derived relations, the correlation name.
        virtual void GetTableName(Support::talvo_wstring& out_tableName) = 0;

        /// Column in_index as the subclass defines it, renames aside.
        virtual DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) = 0;

        void SetCorName(const Support::talvo_wstring& in_corName) { m_corName = in_corName; }

        /// Whether the qualifier designates this relation: its table part (not empty, else
        /// SEInvalidArgumentException) and the schema and catalog parts given. A quoted part
        /// compares case-sensitively when in_quotedCaseSensitive is set, an unquoted one when
        /// in_unquotedCaseSensitive is.
        bool MatchName(const AEQTableName& in_qualifier, bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive);

        /// Renames every column, one name each (the names need not differ). A count other than
        /// GetColumnCount raises SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS and keeps the old names.
        void OverrideColumnNames(const std::vector<Support::talvo_wstring>& in_renamedColumns);

        /// Takes over in_other's correlation name when it is not empty, and, when in_other's
        /// columns are renamed, names column i of this relation after in_other's renamed column
        /// in_indexes[i]. A null relation, an index list not of GetColumnCount entries and an
        /// index past in_other's renamed columns throw SEInvalidArgumentException, leaving this
        /// relation as it was.
        void OverrideCorrelationSpec(AENamedRelationalExpr* in_other, const std::vector<talvo_uint16>& in_indexes);

        /// The same with column i named after in_other's renamed column i.
        void OverrideCorrelationSpec(AENamedRelationalExpr* in_other);

        bool HasRenamedColumns() const { return !m_renamedColumns.empty(); }

        /// As many as the columns when they are renamed, 0 otherwise.
        size_t GetRenamedColumnCount() const { return m_renamedColumns.size(); }

        /// The names of the renamed columns in column order; empty without renames.
        void GetColumnNames(std::vector<Support::talvo_wstring>& out_names) const;

    protected:
        /// A NULL correlation name and no renamed columns.
        AENamedRelationalExpr();

        /// Copies the correlation name and the renamed columns, still over the source's base
        /// columns: the subclass's copy constructor calls RebaseRenamedColumnsAfterClone.
        AENamedRelationalExpr(const AENamedRelationalExpr& in_other);

        /// Puts a copy's renamed columns over the copy's own base columns once its operands are
        /// in place, so the copy outlives its source. Every subclass's copy constructor calls it.
        void RebaseRenamedColumnsAfterClone();

        /// NULL until set.
        Support::talvo_wstring m_corName;

    private:
        /// Either empty or one entry per column, entry i renaming column i.
        Support::AutoVector<AERenamedColumn> m_renamedColumns;
    };
}
}
