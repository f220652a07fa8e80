/*
 * Registers the relations of a query scope, resolves column and table names against them, and
 * steps through the columns of a range of relations. AddTable fills several indexes that must
 * agree: a relation's position in m_relations is the number stored in m_places and in each column
 * entry. FindUniqueColumn answers unqualified names from the column index alone, while qualified
 * names first narrow the relations by table name and then search that index. Lookups depend on
 * registration appending in ascending order, so relations are added first and searched afterwards.
 */
#include "SQLEngine/AETree/AETableSymbols.h"

#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include "DSI/Client/IColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

using namespace Talvo::SQLEngine;
using namespace Talvo;
using Talvo::Support::talvo_wstring;

namespace
{
    [[noreturn]] void RaiseSymbolError(SESqlErrorType in_type, const std::vector<talvo_wstring>& in_params)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_type), in_params));
    }

    bool IsBlankSymbolName(const talvo_wstring& in_text)
    {
        return in_text.IsNull() || (0 == in_text.GetLength());
    }

    // Reads the columns of one relation from io_column on, leaving io_column past them, as the
    // relation's own FindColumn answers: the last column equal to in_name, a second one named
    // in SE_ERR_NON_UNIQUE_COL_REF.
    template <typename Iterator>
    bool MatchRelationColumns(Iterator& io_column, Iterator in_end, const talvo_wstring& in_name,
                              bool in_caseSensitive, talvo_uint16& out_index)
    {
        if (in_end == io_column)
        {
            return false;
        }
        const size_t place = io_column->relation;
        bool found = false;
        for (; (in_end != io_column) && (place == io_column->relation); ++io_column)
        {
            if (!io_column->name.IsEqual(in_name, in_caseSensitive))
            {
                continue;
            }
            // Written before the duplicate check, so with columns "a" and "A" compared without
            // case the index is already 1 when the error is raised.
            out_index = io_column->index;
            if (found)
            {
                RaiseSymbolError(SE_ERR_NON_UNIQUE_COL_REF, {io_column->name});
            }
            found = true;
        }
        return found;
    }
}

AETableSymbols::AETableSymbols(bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive) :
    m_names(NameOrder{in_identifierCaseSensitive || in_quotedIdentifierCaseSensitive}),
    m_identifierCaseSensitive(in_identifierCaseSensitive),
    m_quotedIdentifierCaseSensitive(in_quotedIdentifierCaseSensitive)
{
}

void AETableSymbols::AddTable(AENamedRelationalExpr* in_relation)
{
    if (nullptr == in_relation)
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_wstring name;
    in_relation->GetTableName(name);
    // One search finds a clash and the place the name goes.
    const auto place = m_names.lower_bound(name);
    // lower_bound gives the first name not ordered before the new one, so the two are equal
    // exactly when the new name is not ordered before it either. With "A" and "C" registered, "B"
    // lands on "C" and passes, while "C" lands on itself and clashes.
    if ((m_names.end() != place) && !m_names.key_comp()(name, *place))
    {
        RaiseSymbolError(SE_ERR_TABLE_OR_COR_NAME_NOT_UNIQUE, {name});
    }
    const talvo_uint16 count = in_relation->GetColumnCount();
    // All column names are read and checked before any member changes, so a relation refused for a
    // blank name leaves the indexes as they were.
    std::vector<talvo_wstring> columnNames(count);
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        in_relation->GetColumn(i)->GetName(columnNames[i]);
        if (IsBlankSymbolName(columnNames[i]))
        {
            // The position reported counts from 1: a blank name at i = 2 is reported as column 3.
            RaiseSymbolError(SE_ERR_NO_COL_NAME_SPECIFIED,
                  {Support::NumberConverter::ConvertUInt32ToWString(static_cast<talvo_uint32>(i) + 1), name});
        }
    }
    // Taken before the push_back below, so it is the index the relation is about to get.
    const size_t number = m_relations.size();
    m_names.emplace_hint(place, name);
    m_relations.push_back(in_relation);
    m_places.emplace(in_relation, number);
    m_byName.Add(in_relation, name);
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        // The key is looked up before the name is moved into the entry on the next line; reversing
        // the two would file the column under a moved-from string. Appending keeps each list
        // sorted by relation number, then by column number, as FindColumnOf's binary search
        // requires.
        std::vector<RegisteredColumn>& columns = m_columns[columnNames[i]];
        columns.push_back({number, i, std::move(columnNames[i])});
    }
}

size_t AEFoldedNameHash::operator()(const talvo_wstring& in_name) const
{
    const UChar* units = in_name.GetConstBuffer();
    const talvo_int32 length = in_name.GetLength();
    // ASCII text folds letter by letter, as ICU folds it.
    size_t hash = 14695981039346656037ULL;
    talvo_int32 i = 0;
    for (; (i < length) && (units[i] < 0x80); ++i)
    {
        // Maps A to Z onto a to z: "ID" is hashed as 0x69, 0x64, the same units as "id".
        const UChar unit = ((0x41 <= units[i]) && (units[i] <= 0x5A)) ? static_cast<UChar>(units[i] + 0x20) : units[i];
        hash = (hash ^ unit) * 1099511628211ULL;
    }
    if (i == length)
    {
        return hash;
    }
    icu::UnicodeString folded(units, length);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    // Starts over on the folded text instead of continuing from the ASCII prefix, with the same
    // seed and step as above. A non-ASCII name that folds to ASCII thus hashes like its plain
    // spelling: the Kelvin sign U+212A folds to "k".
    hash = 14695981039346656037ULL;
    // Runs to the folded length, since folding can change the number of units.
    for (talvo_int32 j = 0; j < folded.length(); ++j)
    {
        hash = (hash ^ folded.charAt(j)) * 1099511628211ULL;
    }
    return hash;
}

bool AETableSymbols::FindColumnOf(const ColumnsByName::const_iterator& in_columns, AENamedRelationalExpr* in_relation,
                                  const talvo_wstring& in_name, bool in_caseSensitive, talvo_uint16& out_index) const
{
    if (m_columns.end() == in_columns)
    {
        return false;
    }
    const std::vector<RegisteredColumn>& columns = in_columns->second;
    // The relation must have been registered here, because at() throws for an unknown one.
    const size_t place = m_places.at(in_relation);
    // With entries for relations 0, 2, 2 and 5, place 2 stops at the first 2, whereas place 3
    // stops at 5 and the check below reports no column.
    auto it = std::lower_bound(columns.begin(), columns.end(), place,
                               [](const RegisteredColumn& in_column, size_t in_place) {
                                   return in_column.relation < in_place;
                               });
    if ((columns.end() == it) || (place != it->relation))
    {
        return false;
    }
    return MatchRelationColumns(it, columns.end(), in_name, in_caseSensitive, out_index);
}

bool AETableSymbols::FindUnqualifiedColumn(const ColumnsByName::const_iterator& in_columns,
                                           const AEQColumnName& in_name, bool in_caseSensitive,
                                           AEColumnInfo& out_info) const
{
    if (m_columns.end() == in_columns)
    {
        return false;
    }
    // As every relation with a column of the name would be asked, in registration order.
    const std::vector<RegisteredColumn>& columns = in_columns->second;
    bool found = false;
    // No increment here: MatchRelationColumns moves the iterator past the current relation whether
    // or not it finds a match.
    for (auto it = columns.begin(); columns.end() != it;)
    {
        const size_t place = it->relation;
        talvo_uint16 index = 0;
        // The list ignores case, so this comparison applies the real rule. For a case-sensitive
        // "Id", a relation holding just "ID" is skipped and causes no ambiguity.
        if (!MatchRelationColumns(it, columns.end(), in_name.m_column.m_name, in_caseSensitive, index))
        {
            continue;
        }
        if (found)
        {
            RaiseSymbolError(SE_ERR_NON_UNIQUE_COL_REF, {AEUtils::GetQColString(in_name)});
        }
        found = true;
        out_info.SetNamedRelationalExpr(m_relations[place]);
        out_info.SetColumnNumberInNamedRelationalExpr(index);
    }
    return found;
}

bool AETableSymbols::FindUniqueColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const
{
    const bool qualified = !IsBlankSymbolName(in_name.m_table.m_name);
    // A catalog or schema given without a table cannot select a relation, so it is refused before
    // any search.
    if (!qualified && (!IsBlankSymbolName(in_name.m_catalog.m_name) || !IsBlankSymbolName(in_name.m_schema.m_name)))
    {
        RaiseSymbolError(SE_ERR_MULTI_PART_COL_NOT_BOUND, {AEUtils::GetQColString(in_name)});
    }
    const bool caseSensitive =
        in_name.m_column.m_isQuoted ? m_quotedIdentifierCaseSensitive : m_identifierCaseSensitive;
    // A relation the qualifier cannot name, or without a column of the name, is passed over
    // below, so only the others are asked. An empty name is refused by every relation.
    const bool blank = IsBlankSymbolName(in_name.m_column.m_name);
    const ColumnsByName::const_iterator columns = blank ? m_columns.end() : m_columns.find(in_name.m_column.m_name);
    if (!blank && !qualified)
    {
        return FindUnqualifiedColumn(columns, in_name, caseSensitive, out_info);
    }
    // A blank column name keeps the full list, as there is no column entry to search; the
    // relations are then asked directly through FindColumn.
    const std::vector<AENamedRelationalExpr*>* candidates = &m_relations;
    if (!blank)
    {
        candidates = m_byName.Find(in_name.m_table.m_name);
        if (nullptr == candidates)
        {
            return false;
        }
    }
    bool found = false;
    for (AENamedRelationalExpr* relation : *candidates)
    {
        // The candidates share a table name without regard to case, so MatchName still has to
        // decide on the full qualifier under the two case flags.
        if (qualified && !relation->MatchName(in_name, m_identifierCaseSensitive, m_quotedIdentifierCaseSensitive))
        {
            continue;
        }
        talvo_uint16 index = 0;
        if (blank ? relation->FindColumn(in_name.m_column.m_name, index, caseSensitive)
                  : FindColumnOf(columns, relation, in_name.m_column.m_name, caseSensitive, index))
        {
            if (found)
            {
                RaiseSymbolError(SE_ERR_NON_UNIQUE_COL_REF, {AEUtils::GetQColString(in_name)});
            }
            found = true;
            out_info.SetNamedRelationalExpr(relation);
            out_info.SetColumnNumberInNamedRelationalExpr(index);
        }
        else if (qualified)
        {
            // The qualifier names this relation: no other relation or scope may answer.
            RaiseSymbolError(SE_ERR_MULTI_PART_COL_NOT_BOUND, {AEUtils::GetQColString(in_name)});
        }
    }
    return found;
}

bool AETableSymbols::FindRelation(const AEQTableName& in_name, Iterator& out_relation) const
{
    const std::vector<AENamedRelationalExpr*>* candidates = m_byName.Find(in_name.m_table.m_name);
    if (nullptr == candidates)
    {
        return false;
    }
    bool found = false;
    for (Iterator it = candidates->begin(); it != candidates->end(); ++it)
    {
        if ((*it)->MatchName(in_name, m_identifierCaseSensitive, m_quotedIdentifierCaseSensitive))
        {
            if (found)
            {
                SE_THROW_LOGIC_ERROR();
            }
            found = true;
            // Points into the list kept for this table name, not into m_relations, so it must not
            // be compared with Begin() or End(). A later AddTable under the same name, ignoring
            // case, may invalidate it.
            out_relation = it;
        }
    }
    return found;
}

AEColumnIterator::AEColumnIterator(AETableSymbols::Iterator in_begin, AETableSymbols::Iterator in_end) :
    m_current(in_begin), m_end(in_end), m_curColIndex(0)
{
    // An empty range is refused, but a range whose relations all lack columns is accepted and
    // leaves m_current at m_end.
    if (in_begin == in_end)
    {
        SE_THROW_INVALID_ARG();
    }
    SkipRelationsWithoutColumns();
}

// Keeps the rule Next relies on: m_current is either at m_end or on a relation with at least one
// column. It has to run after every move of m_current.
void AEColumnIterator::SkipRelationsWithoutColumns()
{
    // A data engine's table may have no columns: it adds none.
    while ((m_current != m_end) && (0 == (*m_current)->GetColumnCount()))
    {
        ++m_current;
    }
}

AEColumnInfo AEColumnIterator::Next()
{
    if (!HasNext())
    {
        SE_THROW_INVALID_OPR("AEColumnIterator::Next");
    }
    AENamedRelationalExpr* relation = *m_current;
    TALVO_ASSERT(m_curColIndex < relation->GetColumnCount());
    // Built before the position advances, so the result describes the current column. For
    // relations A, B and C with 2, 0 and 1 columns, successive calls give A 0, A 1, C 0.
    AEColumnInfo info(relation, m_curColIndex);
    if (++m_curColIndex == relation->GetColumnCount())
    {
        m_curColIndex = 0;
        ++m_current;
        SkipRelationsWithoutColumns();
    }
    return info;
}
