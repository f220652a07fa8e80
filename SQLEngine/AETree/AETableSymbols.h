#pragma once
// The named relations of one query scope, in registration order, with the rules that keep their
// names unique and find one column among them.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEColumnInfo;
    class AENamedRelationalExpr;
    class AEQColumnName;
    class AEQTableName;

    /// Names equal without regard to case hash alike: the hash reads the case-folded text.
    struct AEFoldedNameHash
    {
        size_t operator()(const Support::talvo_wstring& in_name) const;
    };

    struct AEFoldedNameEqual
    {
        bool operator()(const Support::talvo_wstring& in_left, const Support::talvo_wstring& in_right) const
        {
            return in_left.IsEqual(in_right, false);
        }
    };

    /// Named relations by a name (their table name, or the name of a column they have) without
    /// regard to case, each name's in the order added: the only ones a name can designate, as a
    /// name that matches with regard to case also matches without.
    class AERelationsByName
    {
    public:
        /// A relation added again under the name it was added last is listed once.
        void Add(AENamedRelationalExpr* in_relation, const Support::talvo_wstring& in_name)
        {
            std::vector<AENamedRelationalExpr*>& relations = m_relations[in_name];
            if (relations.empty() || (relations.back() != in_relation))
            {
                relations.push_back(in_relation);
            }
        }

        /// The relations under in_name, or null for none.
        const std::vector<AENamedRelationalExpr*>* Find(const Support::talvo_wstring& in_name) const
        {
            const auto found = m_relations.find(in_name);
            return (m_relations.end() == found) ? nullptr : &found->second;
        }

        void Clear() { m_relations.clear(); }

    private:
        std::unordered_map<Support::talvo_wstring, std::vector<AENamedRelationalExpr*>, AEFoldedNameHash,
                           AEFoldedNameEqual>
            m_relations;
    };

    class AETableSymbols
    {
    public:
        typedef std::vector<AENamedRelationalExpr*>::const_iterator Iterator;

        AETableSymbols(bool in_identifierCaseSensitive, bool in_quotedIdentifierCaseSensitive);

        /// Not owned. Null: SEInvalidArgumentException. A name already registered raises
        /// SE_ERR_TABLE_OR_COR_NAME_NOT_UNIQUE; a column without a name SE_ERR_NO_COL_NAME_SPECIFIED.
        void AddTable(AENamedRelationalExpr* in_relation);

        /// Fills the relation and column number; false when no relation has the column. A column
        /// in two relations raises SE_ERR_NON_UNIQUE_COL_REF; a qualified name whose relation
        /// lacks the column, or a catalog or schema without table, SE_ERR_MULTI_PART_COL_NOT_BOUND.
        bool FindUniqueColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const;

        /// The relation in_name designates, looked for among the relations of its table name
        /// only; false when none. Two that match raise SELogicErrorException (registration keeps
        /// the names unique).
        bool FindRelation(const AEQTableName& in_name, Iterator& out_relation) const;

        Iterator Begin() const { return m_relations.begin(); }

        Iterator End() const { return m_relations.end(); }

    private:
        // Orders names as registration compares them, with or without regard to case.
        struct NameOrder
        {
            bool caseSensitive;

            bool operator()(const Support::talvo_wstring& in_left, const Support::talvo_wstring& in_right) const
            {
                return in_left.Compare(in_right, caseSensitive) < 0;
            }
        };

        // A registered relation's column: the relation's place in m_relations, the column's
        // number and name (a relation's columns are final once it is registered).
        struct RegisteredColumn
        {
            size_t relation;
            talvo_uint16 index;
            Support::talvo_wstring name;
        };

        typedef std::unordered_map<Support::talvo_wstring, std::vector<RegisteredColumn>, AEFoldedNameHash,
                                   AEFoldedNameEqual>
            ColumnsByName;

        /// As the relation's own FindColumn answers, from its columns among in_columns.
        bool FindColumnOf(const ColumnsByName::const_iterator& in_columns, AENamedRelationalExpr* in_relation,
                          const Support::talvo_wstring& in_name, bool in_caseSensitive,
                          talvo_uint16& out_index) const;

        /// The unqualified name's column, among every relation with a column of its name.
        bool FindUnqualifiedColumn(const ColumnsByName::const_iterator& in_columns, const AEQColumnName& in_name,
                                   bool in_caseSensitive, AEColumnInfo& out_info) const;

        std::vector<AENamedRelationalExpr*> m_relations;
        // The names registered, so that a FROM clause of thousands of tables registers each in
        // logarithmic time.
        std::set<Support::talvo_wstring, NameOrder> m_names;
        // So that a qualified column is looked up among the relations of its qualifier only.
        AERelationsByName m_byName;
        // Every registered column by its name without regard to case (a name equal with regard
        // to case is equal without), in registration and column order: one search finds the
        // relations and numbers a column name can designate.
        ColumnsByName m_columns;
        std::unordered_map<const AENamedRelationalExpr*, size_t> m_places;
        bool m_identifierCaseSensitive;
        bool m_quotedIdentifierCaseSensitive;
    };
}
}
