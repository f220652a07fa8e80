// Named relations: qualified-name matching, column lookup, correlation column lists, taking over
// another relation's correlation spec, the subquery as a named relation, and copies that outlive
// their sources.

#include "AETreeTestNodes.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AERenamedColumn.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AENamedRelationalExprTestScope
{
using namespace AETreeTest;
using Support::talvo_wstring;

namespace
{
    // A null pointer gives a default-constructed string, while "" goes through the converting
    // constructor, so the cases below can hand a relation either a NULL name or an empty one.
    talvo_wstring Wide(const char* in_text)
    {
        return (nullptr == in_text) ? talvo_wstring() : talvo_wstring(in_text);
    }

    // Keeps order and repeats: the text at position i is meant for column i, and {"d", "d"} stays
    // two entries.
    std::vector<talvo_wstring> Texts(const std::vector<const char*>& in_texts)
    {
        std::vector<talvo_wstring> texts;
        for (const char* text : in_texts)
        {
            texts.push_back(Wide(text));
        }
        return texts;
    }

    // Returns the correlation column names in column order, as std::string so that whole lists
    // compare in one expectation. A relation without renamed columns gives an empty list, not its
    // base names.
    std::vector<std::string> ColumnNames(const AENamedRelationalExpr& in_relation)
    {
        std::vector<talvo_wstring> names;
        in_relation.GetColumnNames(names);
        std::vector<std::string> texts;
        for (const talvo_wstring& name : names)
        {
            texts.push_back(TextOf(name));
        }
        return texts;
    }

    /// What a call raised: "" when it passed, else the SQL error's key and parameters or the
    /// programming error's kind.
    std::string Raised(const std::function<void()>& in_call)
    {
        // Two exception types are turned into text. Anything else leaves this function and fails
        // the running test, so an unexpected kind of error is not mistaken for a pass.
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            std::string text = TextOf(e.GetMessageKeyOrText());
            for (const Support::LocalizableString& param : e.GetMessageParams())
            {
                // A space goes before each parameter even when the parameter is empty, so an empty
                // first one shows up as two spaces in a row in the expected text.
                text += " " + TextOf(param.GetText());
            }
            return text;
        }
        catch (const SEInvalidArgumentException&)
        {
            return "InvalidArgument";
        }
        return "";
    }

    /// A base table with its own INTEGER columns: a copy copies them, so a source's columns die
    /// with the source.
    class NamedTableBase : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        // A null name is kept as a NULL string. The number of entries in in_columns is the column
        // count, and their order gives the column numbers.
        NamedTableBase(const char* in_catalog, const char* in_schema, const char* in_table,
                       const std::vector<const char*>& in_columns)
            : m_catalog(Wide(in_catalog)), m_schema(Wide(in_schema)), m_table(Wide(in_table))
        {
            for (const char* name : in_columns)
            {
                m_columns.emplace_back(new Value(SQL_INTEGER, name));
            }
        }

        // The base copy constructor runs first, then the names are copied, and the columns are
        // cloned in the body. Copying the SharedPtr elements instead would leave both tables
        // holding the same column objects.
        NamedTableBase(const NamedTableBase& in_other)
            : AETerminalExprT(in_other),
              m_catalog(in_other.m_catalog),
              m_schema(in_other.m_schema),
              m_table(in_other.m_table)
        {
            for (const SharedPtr<AEValueExpr>& column : in_other.m_columns)
            {
                m_columns.emplace_back(column->Clone());
            }
            // Has to follow the loop: renamed columns lie over what GetBaseColumn returns, and
            // that reads m_columns, which is empty until the clones are in.
            RebaseRenamedColumnsAfterClone();
        }

        talvo_uint16 GetColumnCount() const override { return static_cast<talvo_uint16>(m_columns.size()); }

        // These tests look at names and columns and retrieve no data, so there is nothing to
        // record.
        void SetDataNeeded(talvo_uint16, bool) override {}

        void GetCatalogName(talvo_wstring& out_catalogName) override { out_catalogName = m_catalog; }

        void GetSchemaName(talvo_wstring& out_schemaName) override { out_schemaName = m_schema; }

        // Gives the table's own name and ignores the correlation name. That is why a table with
        // the correlation name "r" is still looked up as "t" in the tests below.
        void GetTableName(talvo_wstring& out_tableName) override { out_tableName = m_table; }

        // The pointer stays owned by m_columns. A bad index throws std::out_of_range from at(),
        // which Raised does not translate.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override { return m_columns.at(in_index).Get(); }

        using AENamedRelationalExpr::m_corName;

        talvo_wstring m_catalog;
        talvo_wstring m_schema;
        talvo_wstring m_table;
        // The index here is the column number. The elements belong to this table alone as far as
        // copying goes, since the copy constructor clones them.
        std::vector<SharedPtr<AEValueExpr>> m_columns;
    };
    typedef Counted<NamedTableBase, AE_NT_RX_TABLE> NamedTable;

    // Catalog "c" and schema "s" are fixed, so {"c", "s", "t", "a"} is the full name of column a
    // in a table made with the default name.
    AutoPtr<NamedTable> MakeTable(const std::vector<const char*>& in_columns, const char* in_table = "t")
    {
        return AutoPtr<NamedTable>(new NamedTable("c", "s", in_table, in_columns));
    }

    // Null gives a default part, "" an unquoted part with an empty name. For example "\"t" becomes
    // the name t with m_isQuoted set, and "t" the same name without it. Looking at in_name[0] is
    // valid for "" too, as it reads the terminator.
    AEQNamePart Part(const char* in_name)
    {
        AEQNamePart part;
        if (nullptr != in_name)
        {
            // A leading quote marks a quoted identifier; it is not part of the name.
            part.m_isQuoted = ('"' == in_name[0]);
            part.m_name = talvo_wstring(part.m_isQuoted ? in_name + 1 : in_name);
        }
        return part;
    }

    /// "c.s.t.col" split at the dots, the last part being the column; "" parts are not given.
    AEQColumnName QName(const std::vector<const char*>& in_parts)
    {
        AEQColumnName name;
        // The slots point into the local name, ordered from the outermost qualifier to the column,
        // so that writing through them fills it in place.
        AEQNamePart* slots[] = {&name.m_catalog, &name.m_schema, &name.m_table, &name.m_column};
        // Aligns the parts to the right. {"t", "a"} gives skip 2, so t goes to slot 2, the table,
        // and a to slot 3, the column. At most four parts may be passed, or the unsigned
        // subtraction wraps round.
        const size_t skip = 4 - in_parts.size();
        for (size_t i = 0; i < in_parts.size(); ++i)
        {
            *slots[skip + i] = Part(in_parts[i]);
        }
        return name;
    }

    AEQTableName QTable(const std::vector<const char*>& in_parts)
    {
        // Unlike QName, this does not align short lists: all three parts must be present, with ""
        // for one that is not given, and at() throws for a missing element.
        AEQTableName name;
        name.m_catalog = Part(in_parts.at(0));
        name.m_schema = Part(in_parts.at(1));
        name.m_table = Part(in_parts.at(2));
        return name;
    }

    AERenamedColumn* Renamed(AENamedRelationalExpr& in_relation, talvo_uint16 in_index)
    {
        // The result is null when the relation has no renamed columns, because GetColumn then
        // returns the base column. Callers that dereference it directly do so after
        // OverrideColumnNames.
        return dynamic_cast<AERenamedColumn*>(in_relation.GetColumn(in_index));
    }
}

// A qualifier part that is given has to match, and one left empty is skipped: {"c", "", "t"}
// matches c.s.t, but {"d", "", "t"} does not. Case is decided part by part. With the flags true
// and false, the relation c.S.t matches {"", "\"s", "t"}, since the quoted s ignores case while
// the unquoted t agrees exactly.
TEST(AENamedRelationalExprTest, MatchNameByPartsQuotingAndCase)
{
    struct Case
    {
        const char* catalog; // the relation's names; nullptr is NULL
        const char* schema;
        const char* table;
        std::vector<const char*> qualifier; // catalog, schema, table; "\"x" is quoted, "" not given
        bool unquotedCaseSensitive;
        bool quotedCaseSensitive;
        bool matches;
    } cases[] = {
        {"c", "s", "T", {"", "", "t"}, false, false, true},
        {"c", "s", "T", {"", "", "t"}, true, false, false},
        // A quoted part follows the quoted flag, not the other one.
        {"c", "s", "T", {"", "", "\"t"}, true, false, true},
        {"c", "s", "T", {"", "", "\"t"}, false, true, false},
        {"c", "s", "T", {"", "", "\"T"}, false, true, true},
        {"c", "s", "t", {"", "s", "t"}, false, false, true},
        {"c", "S", "t", {"", "s", "t"}, false, false, true},
        {"c", "S", "t", {"", "s", "t"}, true, true, false},
        {"c", "S", "t", {"", "\"s", "t"}, true, false, true},
        {"c", "s", "t", {"", "x", "t"}, false, false, false},
        {"c", "s", "x", {"", "s", "t"}, false, false, false},
        {"c", "s", "t", {"c", "s", "t"}, false, false, true},
        {"c", "s", "t", {"C", "s", "t"}, false, false, true},
        {"c", "s", "t", {"C", "s", "t"}, true, false, false},
        {"c", "s", "t", {"d", "s", "t"}, false, false, false},
        {"c", "s", "t", {"c", "", "t"}, false, false, true},
        {"c", "s", "t", {"d", "", "t"}, false, false, false},
        // A derived relation: no catalog or schema, NULL or empty, matches only its name alone.
        {nullptr, nullptr, "t", {"", "", "t"}, false, false, true},
        {nullptr, nullptr, "t", {"", "s", "t"}, false, false, false},
        {nullptr, nullptr, "t", {"c", "s", "t"}, false, false, false},
        {"", "", "t", {"c", "s", "t"}, false, false, false},
        {"", "", "t", {"c", "", "t"}, false, false, false},
        {nullptr, nullptr, nullptr, {"", "", "t"}, false, false, false},
    };
    for (const Case& c : cases)
    {
        // The names are set by the constructor, so every row builds its own relation. The one
        // column plays no part in matching.
        NamedTable relation(c.catalog, c.schema, c.table, std::vector<const char*>{"a"});
        const AEQTableName name = QTable(c.qualifier);
        // Names the row in a failure message, the two flags last as digits: "10" means unquoted
        // names are case-sensitive and quoted ones are not.
        SCOPED_TRACE(TextOf(Wide(c.catalog)) + "." + TextOf(Wide(c.schema)) + "." + TextOf(Wide(c.table)) + " by " +
                     c.qualifier[0] + "." + c.qualifier[1] + "." + c.qualifier[2] + " " +
                     std::to_string(c.unquotedCaseSensitive) + std::to_string(c.quotedCaseSensitive));
        EXPECT_EQ(c.matches, relation.MatchName(name, c.unquotedCaseSensitive, c.quotedCaseSensitive));
    }
    NamedTable relation("c", "s", "t", std::vector<const char*>{"a"});
    // The table part is mandatory. A qualifier without it is a programming error and raises,
    // rather than counting as no match.
    EXPECT_THROW(relation.MatchName(QTable({"c", "s", ""}), false, false), SEInvalidArgumentException);
}

// A lookup can end in three ways: found, with the column information filled in; false, so that
// another relation may be asked; or an SQL error when the name can be settled here but is wrong.
// An unqualified miss is false, while a miss qualified by this relation's name is an error.
TEST(AENamedRelationalExprTest, FindQColumnQualifiedAndUnqualified)
{
    struct Case
    {
        std::vector<const char*> name; // [[[catalog.]schema.]table.]column
        bool unquotedCaseSensitive;
        bool quotedCaseSensitive;
        // Compared as text, so one field covers the return value, the column number and the
        // exception.
        const char* result; // "found N", "absent" or what was raised
    } cases[] = {
        {{"a"}, false, false, "found 0"},
        {{"b"}, false, false, "found 1"},
        {{"b"}, true, false, "absent"},
        {{"\"b"}, false, true, "absent"},
        {{"\"B"}, false, true, "found 1"},
        {{"\"b"}, true, false, "found 1"},
        {{"z"}, false, false, "absent"},
        {{"t", "a"}, false, false, "found 0"},
        {{"s", "t", "B"}, false, false, "found 1"},
        {{"c", "s", "t", "a"}, false, false, "found 0"},
        // Qualified with this relation's name, the column must be there.
        {{"t", "z"}, false, false, "ColumnNotFound t.z"},
        {{"s", "t", "z"}, false, false, "ColumnNotFound s.t.z"},
        {{"c", "", "t", "z"}, false, false, "ColumnNotFound c..t.z"},
        {{"T", "b"}, true, false, "absent"},
        {{"t", "b"}, true, false, "ColumnNotFound t.b"},
        // Another relation's name: the caller asks the next one.
        {{"u", "z"}, false, false, "absent"},
        {{"x", "t", "a"}, false, false, "absent"},
        {{"x"}, false, false, "NonUniqueColRef X"},
        {{"t", "x"}, false, false, "NonUniqueColRef X"},
        {{"x"}, true, false, "found 2"},
        {{""}, false, false, "InvalidArgument"},
        {{"t", ""}, false, false, "InvalidArgument"},
    };
    // Numbers are a 0, B 1, x 2, X 3. Ignoring case, x fits columns 2 and 3 and is ambiguous;
    // respecting case, it fits column 2 alone. The capital B tells a case-sensitive miss from a
    // hit.
    AutoPtr<NamedTable> relation = MakeTable({"a", "B", "x", "X"});
    for (const Case& c : cases)
    {
        std::string written;
        for (const char* part : c.name)
        {
            written += std::string(written.empty() ? "" : ".") + part;
        }
        SCOPED_TRACE(written + " " + std::to_string(c.unquotedCaseSensitive) + std::to_string(c.quotedCaseSensitive));
        // Fresh for every row, so a number left by an earlier hit cannot pass for this row's
        // answer.
        AEColumnInfo info;
        std::string result;
        // The assignment to result is skipped when FindQColumn throws, so result stays empty then
        // and the raised text is compared instead.
        const std::string raised = Raised([&] {
            const bool found = relation->FindQColumn(QName(c.name), c.unquotedCaseSensitive, c.quotedCaseSensitive, info);
            result = found ? "found " + std::to_string(info.GetColumnNumberInNamedRelationalExpr()) : "absent";
        });
        EXPECT_EQ(c.result, raised.empty() ? result : raised);
        // The column information is read after a hit alone; the rows that return false or raise
        // make no claim about its contents.
        if (raised.empty() && ("absent" != result))
        {
            EXPECT_EQ(relation.Get(), info.GetNamedRelationalExpr());
        }
    }
}

TEST(AENamedRelationalExprTest, ACorrelationColumnListRenamesEveryColumn)
{
    AutoPtr<NamedTable> relation = MakeTable({"a", "b"});
    relation->SetCorName(talvo_wstring("r"));
    // Taken before any renaming, to show by pointer identity that GetColumn hands out the base
    // column itself and no wrapper.
    DSI::IColumn* first = relation->GetColumn(0);
    EXPECT_EQ(relation->GetBaseColumn(0), first) << "no renames: the base columns";
    EXPECT_FALSE(relation->HasRenamedColumns());
    EXPECT_TRUE(ColumnNames(*relation).empty());
    // Both fields are set before the renaming to tell inherited metadata from replaced metadata:
    // the renamed column keeps the nullability of its base, but is no longer unnamed, because the
    // list has given it a name.
    relation->m_columns[1]->GetColumnMetadata()->m_nullable = DSI::DSI_NO_NULLS;
    relation->m_columns[1]->GetColumnMetadata()->m_unnamed = true;

    relation->OverrideColumnNames(Texts({"x", "y"}));
    EXPECT_TRUE(relation->HasRenamedColumns());
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ColumnNames(*relation));
    // The const reference selects the const overload of GetColumn, which has to give the renamed
    // column as well.
    const AENamedRelationalExpr& asConst = *relation;
    EXPECT_EQ("y", NameOf(asConst.GetColumn(1)));
    talvo_wstring label;
    relation->GetColumn(0)->GetLabel(label);
    EXPECT_EQ("x", TextOf(label));
    DSI::IColumn* y = relation->GetColumn(1);
    EXPECT_EQ(DSI::DSI_NO_NULLS, y->IsNullable());
    EXPECT_FALSE(y->IsUnnamed());
    EXPECT_EQ(SQL_INTEGER, y->GetMetadata()->GetSqlType());
    EXPECT_EQ("b", NameOf(relation->GetBaseColumn(1))) << "the base columns keep their names";
    EXPECT_EQ(relation->GetBaseColumn(1), Renamed(*relation, 1)->GetBaseColumn());
    // With two columns, index 2 is the first one out of range.
    EXPECT_THROW(relation->GetColumn(2), SEInvalidArgumentException);

    AEColumnInfo info;
    EXPECT_TRUE(relation->FindQColumn(QName({"x"}), false, false, info));
    // The list hides the base names. Unqualified, a is simply not here; qualified with t, this
    // relation is the one meant, so the same miss becomes an error.
    EXPECT_FALSE(relation->FindQColumn(QName({"a"}), false, false, info));
    EXPECT_EQ("ColumnNotFound t.a", Raised([&] { relation->FindQColumn(QName({"t", "a"}), false, false, info); }));

    // A wrong count keeps the present names.
    EXPECT_EQ("CorrelationSpecInvalidNumColumns r 2 3",
              Raised([&] { relation->OverrideColumnNames(Texts({"p", "q", "r"})); }));
    // The parameters are the correlation name, the relation's column count and the number of names
    // supplied: "r 2 1" is one name for the two columns of r.
    EXPECT_EQ("CorrelationSpecInvalidNumColumns r 2 1", Raised([&] { relation->OverrideColumnNames(Texts({"p"})); }));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ColumnNames(*relation));

    // Names need not differ here; a lookup of a repeated one is ambiguous.
    relation->OverrideColumnNames(Texts({"d", "d"}));
    EXPECT_EQ((std::vector<std::string>{"d", "d"}), ColumnNames(*relation));
    EXPECT_EQ("NonUniqueColRef d", Raised([&] { relation->FindQColumn(QName({"d"}), false, false, info); }));

    AutoPtr<NamedTable> unnamed = MakeTable({"a"});
    // An empty list does not mean "no renames"; it is a count mismatch, 0 names for 1 column. No
    // correlation name is set, so the first parameter is empty and two spaces follow the key.
    EXPECT_EQ("CorrelationSpecInvalidNumColumns  1 0", Raised([&] { unnamed->OverrideColumnNames({}); }));
}

TEST(AENamedRelationalExprTest, OverrideCorrelationSpecTakesTheOtherRelationsNames)
{
    AutoPtr<NamedTable> target = MakeTable({"a", "b"});
    // The target starts with a name and column names of its own, so that what is replaced and what
    // is kept can be told apart.
    target->SetCorName(talvo_wstring("mine"));
    target->OverrideColumnNames(Texts({"m0", "m1"}));

    // Without renamed columns only a non-empty correlation name passes over.
    AutoPtr<NamedTable> aliasOnly = MakeTable({"p"});
    aliasOnly->SetCorName(talvo_wstring("a"));
    // The source has one column and the target two. That mismatch does not matter here, because
    // the source has no renamed columns to pass on.
    target->OverrideCorrelationSpec(aliasOnly.Get());
    EXPECT_EQ("a", TextOf(target->m_corName));
    EXPECT_EQ((std::vector<std::string>{"m0", "m1"}), ColumnNames(*target));
    AutoPtr<NamedTable> noAlias = MakeTable({"p"});
    target->OverrideCorrelationSpec(noAlias.Get());
    EXPECT_EQ("a", TextOf(target->m_corName)) << "a NULL name";
    noAlias->SetCorName(talvo_wstring(""));
    target->OverrideCorrelationSpec(noAlias.Get());
    EXPECT_EQ("a", TextOf(target->m_corName)) << "an empty name";

    AutoPtr<NamedTable> other = MakeTable({"u", "v", "w"});
    other->SetCorName(talvo_wstring("o"));
    other->OverrideColumnNames(Texts({"n0", "n1", "n2"}));
    // Position i in the list is the target's column and the value there picks the source's name:
    // {2, 0} gives column 0 the name n2 and column 1 the name n0. The list has as many entries as
    // the target has columns, so the source may be wider.
    target->OverrideCorrelationSpec(other.Get(), {2, 0});
    EXPECT_EQ("o", TextOf(target->m_corName));
    EXPECT_EQ((std::vector<std::string>{"n2", "n0"}), ColumnNames(*target));
    // Just the names come from the other relation. The new renamed columns must not point at its
    // columns, which may be destroyed before the target.
    EXPECT_EQ(target->GetBaseColumn(0), Renamed(*target, 0)->GetBaseColumn()) << "over this relation's columns";

    // A failed call changes nothing, the correlation name included.
    other->SetCorName(talvo_wstring("later"));
    AutoPtr<NamedTable> narrow = MakeTable({"p"});
    // Differs from the target's present name "o", so a call that set the correlation name before
    // checking its arguments would be noticed.
    narrow->SetCorName(talvo_wstring("later"));
    narrow->OverrideColumnNames(Texts({"p0"}));
    // Without an index list the column counts must agree, and here one name meets two columns.
    EXPECT_EQ("InvalidArgument", Raised([&] { target->OverrideCorrelationSpec(narrow.Get()); }));
    // The source has names 0 to 2, so 3 is out of range, although the first entry is valid.
    EXPECT_EQ("InvalidArgument", Raised([&] { target->OverrideCorrelationSpec(other.Get(), {0, 3}); }));
    // One index for two target columns: the list must cover the target completely.
    EXPECT_EQ("InvalidArgument", Raised([&] { target->OverrideCorrelationSpec(other.Get(), {0}); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { target->OverrideCorrelationSpec(nullptr); }));
    EXPECT_EQ("o", TextOf(target->m_corName));
    EXPECT_EQ((std::vector<std::string>{"n2", "n0"}), ColumnNames(*target));
    // Checks the column object besides the name list, as the two could drift apart if a failed
    // call had replaced one of them.
    EXPECT_EQ("n0", NameOf(target->GetColumn(1)));

    // One index list over the relation itself reads its names before replacing them.
    target->OverrideCorrelationSpec(target.Get(), {1, 1});
    // The names were n2 and n0 before the call, and index 1 is taken for both columns, so n0
    // appears twice.
    EXPECT_EQ((std::vector<std::string>{"n0", "n0"}), ColumnNames(*target));

    AutoPtr<NamedTable> same = MakeTable({"a", "b", "c"});
    // With equal counts and no index list, names pass over position by position, also to a
    // relation that had no renamed columns before.
    same->OverrideCorrelationSpec(other.Get());
    EXPECT_EQ((std::vector<std::string>{"n0", "n1", "n2"}), ColumnNames(*same));
}

TEST(AENamedRelationalExprTest, ASubqueryIsNamedByItsCorrelationName)
{
    // Detach gives up the table so that a pointer of the base type can take it over; the subquery
    // then owns it as its operand.
    AESubQuery subquery(AutoPtr<AERelationalExpr>(MakeTable({"a", "b"}).Detach()));
    EXPECT_TRUE(subquery.IsNamed());
    EXPECT_EQ(&subquery, subquery.GetAsNamedRelationalExpr());
    // The cast to a const base reference selects the const overload.
    EXPECT_EQ(&subquery, static_cast<const AERelationalExpr&>(subquery).GetAsNamedRelationalExpr());
    subquery.SetCorName(talvo_wstring("sq"));
    talvo_wstring catalog;
    talvo_wstring schema;
    talvo_wstring table;
    subquery.GetCatalogName(catalog);
    subquery.GetSchemaName(schema);
    subquery.GetTableName(table);
    EXPECT_EQ("", TextOf(catalog));
    EXPECT_EQ("", TextOf(schema));
    EXPECT_EQ("sq", TextOf(table));
    // Without renames the subquery adds no column objects and passes on those of its operand.
    EXPECT_EQ(subquery.GetOperand()->GetColumn(1), subquery.GetColumn(1));
    EXPECT_TRUE(subquery.MatchName(QTable({"", "", "SQ"}), false, false));
    // The subquery has no catalog or schema, so a qualifier that gives them cannot match, even
    // though the name itself does.
    EXPECT_FALSE(subquery.MatchName(QTable({"c", "s", "sq"}), false, false));
    AEColumnInfo info;
    EXPECT_TRUE(subquery.FindQColumn(QName({"sq", "b"}), false, false, info));
    EXPECT_EQ(&subquery, info.GetNamedRelationalExpr());
    EXPECT_EQ(1, info.GetColumnNumberInNamedRelationalExpr());
    // The result is false and not ColumnNotFound: t does not name this relation, so the search may
    // go on elsewhere.
    EXPECT_FALSE(subquery.FindQColumn(QName({"t", "b"}), false, false, info)) << "the query's own name is hidden";

    subquery.OverrideColumnNames(Texts({"x", "y"}));
    EXPECT_EQ("y", NameOf(subquery.GetColumn(1)));
    // Renaming at the subquery leaves the operand's column as it was; the new name lives in a
    // column laid over it.
    EXPECT_EQ("b", NameOf(subquery.GetOperand()->GetColumn(1)));
    EXPECT_EQ(subquery.GetOperand()->GetColumn(1), Renamed(subquery, 1)->GetBaseColumn());
}

namespace
{
    /// The copy's columns must be its own: the renamed ones over the copy's base columns, with
    /// the source's names and metadata.
    void ExpectRenamesOverOwnColumns(AENamedRelationalExpr& in_copy, const std::vector<std::string>& in_names,
                                     const std::vector<std::string>& in_labels)
    {
        // Checked first because the loop relies on the sizes. in_labels is indexed by column
        // number and needs one entry per column. A failed ASSERT leaves this helper, not the
        // calling test.
        ASSERT_EQ(in_names, ColumnNames(in_copy));
        for (talvo_uint16 i = 0; i < in_copy.GetColumnCount(); ++i)
        {
            AERenamedColumn* column = Renamed(in_copy, i);
            ASSERT_NE(nullptr, column);
            // Pointer identity is the point here: equal names would also be seen if the renamed
            // column still lay over the source's base column.
            EXPECT_EQ(in_copy.GetBaseColumn(i), column->GetBaseColumn());
            talvo_wstring label;
            column->GetLabel(label);
            EXPECT_EQ(in_labels[i], TextOf(label));
            EXPECT_EQ(SQL_INTEGER, column->GetMetadata()->GetSqlType());
        }
    }
}

TEST(AENamedRelationalExprTest, CopiesLieOverTheirOwnColumnsAndOutliveTheirSources)
{
    // Read before any node of this test exists. The inner block ends before the second reading, so
    // its owning pointers have released their trees by then.
    const int before = LiveNodes::Count();
    {
        // A table renamed under a subquery renamed, beside another table: the inner copies are
        // made later and their columns are rebuilt first.
        AutoPtr<NamedTable> table = MakeTable({"a", "b"});
        table->SetCorName(talvo_wstring("t1"));
        table->OverrideColumnNames(Texts({"ta", "tb"}));
        // Copied, not worked out again from the base column and the name.
        Renamed(*table, 1)->GetColumnMetadata()->m_label = talvo_wstring("label");
        AutoPtr<AESubQuery> subquery(new AESubQuery(AutoPtr<AERelationalExpr>(table.Detach())));
        subquery->SetCorName(talvo_wstring("sq"));
        // The table below is already renamed, so qa and qb lie over ta and tb, which in turn lie
        // over a and b. Copying has to rebuild this chain from the bottom up.
        subquery->OverrideColumnNames(Texts({"qa", "qb"}));
        AutoPtr<NamedTable> right = MakeTable({"r"});
        right->OverrideColumnNames(Texts({"rr"}));
        AutoPtr<AERelationalExpr> source(new Pair(AutoPtr<AERelationalExpr>(subquery.Detach()),
                                                  AutoPtr<AERelationalExpr>(right.Detach())));

        AutoPtr<AERelationalExpr> copy(source->Clone());
        // The root of a copy has no parent, even if the node it was cloned from had one.
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        // Destroyed before the copy's columns are examined, so that a pointer left into the source
        // would refer to freed nodes. The equivalence check needs both trees and therefore comes
        // earlier.
        source.Clear();

        // Two columns from the subquery and one from the table beside it; the right side's rr is
        // therefore column 2.
        ASSERT_EQ(3, copy->GetColumnCount());
        EXPECT_EQ("qa", NameOf(copy->GetColumn(0)));
        EXPECT_EQ("rr", NameOf(copy->GetColumn(2)));
        AESubQuery* subqueryCopy = static_cast<AESubQuery*>(copy->GetChild(0));
        EXPECT_EQ(copy.Get(), subqueryCopy->GetParent());
        ExpectRenamesOverOwnColumns(*subqueryCopy, {"qa", "qb"}, {"qa", "qb"});
        NamedTable* tableCopy = static_cast<NamedTable*>(subqueryCopy->GetOperand());
        EXPECT_EQ(subqueryCopy, tableCopy->GetParent());
        EXPECT_EQ("t1", TextOf(tableCopy->m_corName));
        // The second label is the one set by hand on the source. A label derived anew from the
        // name would be "tb".
        ExpectRenamesOverOwnColumns(*tableCopy, {"ta", "tb"}, {"ta", "label"});
        ExpectRenamesOverOwnColumns(*static_cast<NamedTable*>(copy->GetChild(1)), {"rr"}, {"rr"});
        // The subquery's renamed column lies over the table copy's renamed column.
        EXPECT_EQ(tableCopy->GetColumn(1), Renamed(*subqueryCopy, 1)->GetBaseColumn());

        // Copied on its own, the outermost node rebuilds at once.
        AutoPtr<AESubQuery> alone(subqueryCopy->Clone());
        // Clearing the tree it was cloned from shows that the separate copy holds nothing of it,
        // at the subquery or at the table below.
        copy.Clear();
        ExpectRenamesOverOwnColumns(*alone, {"qa", "qb"}, {"qa", "qb"});
        ExpectRenamesOverOwnColumns(*static_cast<NamedTable*>(alone->GetOperand()), {"ta", "tb"}, {"ta", "label"});
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

// With no renamed columns to rebuild, the copied subquery must still reach the copied operand's
// columns after its source is gone, and must keep its correlation name.
TEST(AENamedRelationalExprTest, ACopyWithoutRenamesUsesItsOwnBaseColumns)
{
    AutoPtr<NamedTable> table = MakeTable({"a"});
    AutoPtr<AESubQuery> subquery(new AESubQuery(AutoPtr<AERelationalExpr>(table.Detach())));
    subquery->SetCorName(talvo_wstring("sq"));
    AutoPtr<AESubQuery> copy(subquery->Clone());
    subquery.Clear();
    EXPECT_FALSE(copy->HasRenamedColumns());
    EXPECT_EQ(copy->GetOperand()->GetColumn(0), copy->GetColumn(0));
    talvo_wstring name;
    copy->GetTableName(name);
    EXPECT_EQ("sq", TextOf(name));
}

TEST(AENamedRelationalExprTest, RenamedSubqueriesNestedToTheParsersDepth)
{
    const int before = LiveNodes::Count();
    // Every hundredth level is renamed; the chain is copied and destroyed on the small stack.
    constexpr size_t EVERY = 100;
    AutoPtr<NamedTable> table = MakeTable({"a"});
    // The innermost table is renamed too, so the chain of renamed columns begins below the first
    // renamed level.
    table->OverrideColumnNames(Texts({"n"}));
    AutoPtr<AERelationalExpr> chain(table.Detach());
    for (size_t i = 1; i <= PS_MAX_PARSE_TREE_DEPTH; ++i)
    {
        // Moving chain in makes the previous level this level's operand. The pointer is filled
        // again at the end of the loop body with the new level.
        AutoPtr<AESubQuery> level(new AESubQuery(std::move(chain)));
        if (0 == i % EVERY)
        {
            // The level number becomes the column name: level 100 is called "100", and levels 101
            // to 199 pass that column on unchanged.
            level->OverrideColumnNames({talvo_wstring(std::to_string(i).c_str())});
        }
        chain = AutoPtr<AERelationalExpr>(level.Detach());
    }
    // The lambda takes chain by reference so that its destruction, like the cloning, happens
    // inside. The copy is a local there and is destroyed on the same stack.
    TalvoTest::OnSmallStack([&chain] {
        AutoPtr<AERelationalExpr> copy(chain->Clone());
        chain.Clear();
        // Each renamed level's column lies over the copied level below.
        AENode* node = copy.Get();
        size_t levels = 0;
        size_t renamed = 0;
        while (AE_NT_RX_SUBQUERY == node->GetNodeType())
        {
            AESubQuery* level = static_cast<AESubQuery*>(node);
            if (level->HasRenamedColumns())
            {
                // The levels between two renamed ones have no columns of their own, so the
                // operand's column is the one renamed a hundred levels further down, or the
                // table's.
                ASSERT_EQ(level->GetOperand()->GetColumn(0), Renamed(*level, 0)->GetBaseColumn());
                ++renamed;
            }
            // The walk is a loop and takes no stack per level. It ends at the table, whose node
            // type differs.
            node = level->GetOperand();
            ++levels;
        }
        EXPECT_EQ(PS_MAX_PARSE_TREE_DEPTH, levels);
        // Counts the multiples of EVERY from 1 to the depth; integer division gives the same
        // number.
        EXPECT_EQ(PS_MAX_PARSE_TREE_DEPTH / EVERY, renamed);
        EXPECT_EQ("n", NameOf(static_cast<NamedTable*>(node)->GetColumn(0)));
        // Holds when the depth is a multiple of EVERY, because the outermost level is then itself
        // renamed with its own number.
        EXPECT_EQ(std::to_string(PS_MAX_PARSE_TREE_DEPTH), NameOf(copy->GetColumn(0)));
    });
    // Both the chain and its copy are gone by now, the former through Clear and the latter at the
    // end of the lambda.
    EXPECT_EQ(before, LiveNodes::Count());
}
}
