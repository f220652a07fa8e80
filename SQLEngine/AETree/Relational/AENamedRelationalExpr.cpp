/*
 * Gives relations their outward names: a correlation name, optional replacement column names, and
 * the matching of qualified references against them. GetColumn answers with a renamed column when
 * a rename list exists and otherwise passes on the subclass's base column, so an empty list means
 * no renames. Name lookup matches the qualifier first and then searches the columns. The rename
 * operations build a complete new list beside the old one and move it in last, so a failure midway
 * leaves the former names in force. After a clone the list is rebuilt over the copy's own base
 * columns.
 */
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AERenamedColumn.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <numeric>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    /// A quoted part follows the flag for quoted identifiers, an unquoted one the other flag.
    bool NamePartMatches(const AEQNamePart& in_part, const talvo_wstring& in_name, bool in_unquotedCaseSensitive,
                         bool in_quotedCaseSensitive)
    {
        // With in_unquotedCaseSensitive false and in_quotedCaseSensitive true, an unquoted emp
        // matches a table EMP, but a quoted emp does not.
        return in_part.m_name.IsEqual(in_name, in_part.m_isQuoted ? in_quotedCaseSensitive : in_unquotedCaseSensitive);
    }
}

AENamedRelationalExpr::AENamedRelationalExpr() {}

AENamedRelationalExpr::AENamedRelationalExpr(const AENamedRelationalExpr& in_other)
    : AERelationalExpr(in_other), m_corName(in_other.m_corName)
{
    m_renamedColumns.reserve(in_other.m_renamedColumns.size());
    for (const AERenamedColumn* column : in_other.m_renamedColumns)
    {
        // Each entry gets its own clone of the metadata but still refers to the source's base
        // column, until RebaseRenamedColumnsAfterClone has done its work.
        m_renamedColumns.push_back(new AERenamedColumn(column->GetBaseColumn(), column->GetColumnMetadata()->Clone()));
    }
}

AENamedRelationalExpr::~AENamedRelationalExpr() {}

void AENamedRelationalExpr::RebaseRenamedColumnsAfterClone()
{
    if (m_renamedColumns.empty())
    {
        return;
    }
    // The source's base columns die with the source (the optimizer drops the nodes it replaces
    // by copies), so the copy keeps only the names and metadata of its renamed columns.
    AEAfterClone([this] {
        // Runs once the copy's operands are in place, since GetBaseColumn may depend on them. The
        // metadata is taken from the copy's own entries, so the source is not consulted.
        Support::AutoVector<AERenamedColumn> rebased;
        rebased.reserve(m_renamedColumns.size());
        for (size_t i = 0; i < m_renamedColumns.size(); ++i)
        {
            rebased.push_back(new AERenamedColumn(GetBaseColumn(static_cast<talvo_uint16>(i)),
                                                  m_renamedColumns[i]->GetColumnMetadata()->Clone()));
        }
        m_renamedColumns = std::move(rebased);
    });
}

DSI::IColumn* AENamedRelationalExpr::GetColumn(talvo_uint16 in_index)
{
    if (m_renamedColumns.empty())
    {
        // No range check is made here: without renames, the subclass's GetBaseColumn decides what
        // a bad index does.
        return GetBaseColumn(in_index);
    }
    if (in_index >= m_renamedColumns.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_renamedColumns[in_index];
}

DSI::IColumn* AENamedRelationalExpr::GetColumn(talvo_uint16 in_index) const
{
    // The call goes to the virtual non-const overload, so a subclass's override of that one
    // applies here too.
    return const_cast<AENamedRelationalExpr*>(this)->GetColumn(in_index);
}

bool AENamedRelationalExpr::IsNamed() const
{
    return true;
}

bool AENamedRelationalExpr::MatchName(const AEQTableName& in_qualifier, bool in_unquotedCaseSensitive,
                                      bool in_quotedCaseSensitive)
{
    if (0 == in_qualifier.m_table.m_name.GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    // Each part is read only when the one before it matched: a join of many tables asks each.
    talvo_wstring table;
    GetTableName(table);
    if (!NamePartMatches(in_qualifier.m_table, table, in_unquotedCaseSensitive, in_quotedCaseSensitive))
    {
        return false;
    }
    // Parts left out of the qualifier do not restrict the match: T alone fits the table in
    // whatever schema, and a given catalog is still compared when the schema is missing.
    if (0 < in_qualifier.m_schema.m_name.GetLength())
    {
        talvo_wstring schema;
        GetSchemaName(schema);
        if (!NamePartMatches(in_qualifier.m_schema, schema, in_unquotedCaseSensitive, in_quotedCaseSensitive))
        {
            return false;
        }
    }
    if (0 == in_qualifier.m_catalog.m_name.GetLength())
    {
        return true;
    }
    talvo_wstring catalog;
    GetCatalogName(catalog);
    return NamePartMatches(in_qualifier.m_catalog, catalog, in_unquotedCaseSensitive, in_quotedCaseSensitive);
}

bool AENamedRelationalExpr::FindQColumn(const AEQColumnName& in_qColName, bool in_unquotedCaseSensitive,
                                        bool in_quotedCaseSensitive, AEColumnInfo& out_info)
{
    if (0 == in_qColName.m_column.m_name.GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    const bool isQualified = (0 < in_qColName.m_table.m_name.GetLength());
    if (isQualified && !MatchName(in_qColName, in_unquotedCaseSensitive, in_quotedCaseSensitive))
    {
        return false;
    }
    talvo_uint16 index = 0;
    const bool caseSensitive = in_qColName.m_column.m_isQuoted ? in_quotedCaseSensitive : in_unquotedCaseSensitive;
    if (FindColumn(in_qColName.m_column.m_name, index, caseSensitive))
    {
        out_info.SetColumnNumberInNamedRelationalExpr(index);
        out_info.SetNamedRelationalExpr(this);
        return true;
    }
    if (isQualified)
    {
        // Thrown at once, so a join that is searching several relations stops here and does not
        // ask the rest.
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND), {AEUtils::GetQColString(in_qColName)}));
    }
    return false;
}

void AENamedRelationalExpr::OverrideColumnNames(const std::vector<talvo_wstring>& in_renamedColumns)
{
    const talvo_uint16 count = GetColumnCount();
    // For a relation of 3 columns and a list of 2 names, the error receives the correlation name,
    // then 3, then 2; a NULL correlation name is passed as empty text.
    if (in_renamedColumns.size() != count)
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS),
            {m_corName.IsNull() ? talvo_wstring("") : m_corName, Support::NumberConverter::ConvertUInt16ToWString(count),
             Support::NumberConverter::ConvertUInt64ToWString(in_renamedColumns.size())}));
    }
    Support::AutoVector<AERenamedColumn> renamed;
    renamed.reserve(count);
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        // Built over the base column, not over what GetColumn shows, so a second renaming replaces
        // the first instead of stacking on it.
        renamed.push_back(new AERenamedColumn(GetBaseColumn(i), in_renamedColumns[i]));
    }
    m_renamedColumns = std::move(renamed);
}

void AENamedRelationalExpr::OverrideCorrelationSpec(AENamedRelationalExpr* in_other,
                                                    const std::vector<talvo_uint16>& in_indexes)
{
    if (nullptr == in_other)
    {
        SE_THROW_INVALID_ARG();
    }
    // Everything is checked and built before anything changes; in_other may be this relation.
    const bool takesColumnNames = in_other->HasRenamedColumns();
    Support::AutoVector<AERenamedColumn> renamed;
    // The index list matters only when in_other has renamed columns; otherwise the renames this
    // relation already has stay in place.
    if (takesColumnNames)
    {
        if (in_indexes.size() != GetColumnCount())
        {
            SE_THROW_INVALID_ARG();
        }
        renamed.reserve(in_indexes.size());
        for (size_t i = 0; i < in_indexes.size(); ++i)
        {
            if (in_indexes[i] >= in_other->m_renamedColumns.size())
            {
                SE_THROW_INVALID_ARG();
            }
            // If in_other's renamed columns are a, b, c and in_indexes is {2, 0}, column 0 here is
            // named c and column 1 is named a.
            talvo_wstring name;
            in_other->m_renamedColumns[in_indexes[i]]->GetName(name);
            renamed.push_back(new AERenamedColumn(GetBaseColumn(static_cast<talvo_uint16>(i)), name));
        }
    }
    if (0 < in_other->m_corName.GetLength())
    {
        m_corName = in_other->m_corName;
    }
    if (takesColumnNames)
    {
        m_renamedColumns = std::move(renamed);
    }
}

void AENamedRelationalExpr::OverrideCorrelationSpec(AENamedRelationalExpr* in_other)
{
    std::vector<talvo_uint16> indexes(GetColumnCount());
    // Yields 0, 1, 2 and so on. Surplus renamed columns of in_other are ignored, but when it has
    // renames and fewer of them than this relation has columns, the index check throws.
    std::iota(indexes.begin(), indexes.end(), talvo_uint16(0));
    OverrideCorrelationSpec(in_other, indexes);
}

void AENamedRelationalExpr::GetColumnNames(std::vector<talvo_wstring>& out_names) const
{
    out_names.clear();
    for (const AERenamedColumn* column : m_renamedColumns)
    {
        talvo_wstring name;
        column->GetName(name);
        out_names.push_back(name);
    }
}
}
}
