// The value expression base: the default column description, the column queries through the node
// and through IColumn, the checked casts, name matching and naming, copies and the column log.

#include "SQLEngine/AETree/ParameterTestSupport.h"
#include "AETreeTestNodes.h"
#include "Value/ValueTestSupport.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    // Keeps NULL apart from empty, as the defaults differ in just that: a new node's name is empty
    // while its label is NULL.
    std::string ValueText(const Support::talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // A value node that sets only what a test asks for.
    class PlainBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        PlainBase() {}
        // Forwards to the base copy constructor and adds nothing, so what a copy of this node
        // holds is decided by the base classes. The copy test below relies on that.
        PlainBase(const PlainBase& in_other) : AETerminalExprT(in_other) {}

        // Until this is called the node has no type, and GetMetadata raises an exception. Several
        // tests leave it out on purpose to reach that state.
        void SetType(talvo_int16 in_type) { m_typeMetadata = Types().CreateNewSqlTypeMetadata(in_type); }
        // Sets the two flags directly, without having to build operands that would make an
        // expression dynamic or null.
        void SetFlags(bool in_dynamic, bool in_null)
        {
            m_hasDynamicParameter = in_dynamic;
            m_isAlwaysNull = in_null;
        }
        // Gives write access to the node's own column metadata, so a change made through the
        // reference shows at once in the column queries.
        DSI::DSIColumnMetadata& Column() { return *m_colMetadata; }
    };
    typedef Counted<PlainBase, AE_NT_VX_NATIVE> Plain;

    // The first message parameter of the exception in_call throws, or what went wrong.
    std::string CastRefusal(const std::function<void()>& in_call)
    {
        // The refusal carries the name of the refused method as its first parameter, for example
        // "GetMetadata", and that is what callers compare. Any other standard exception comes back
        // with an "other: " prefix, so the mismatch explains itself. If the parameter list were
        // empty, at(0) would throw out of this function and fail the test.
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            return ValueText(e.GetMessageParams().at(0).GetText());
        }
        catch (const std::exception& e)
        {
            return std::string("other: ") + e.what();
        }
        return "no exception";
    }

    // Expects a failed assertion to arrive as a std::runtime_error whose text contains the failed
    // condition. Callers search that text for a fragment, so they depend on the wording of the
    // condition and not on the whole message.
    std::string AssertionText(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        catch (...)
        {
            return "other exception";
        }
        return "no assertion";
    }

    SharedPtr<AEValueExpr> MakeOwnValue(talvo_int16 in_type, const char* in_name)
    {
        return SharedPtr<AEValueExpr>(new Value(in_type, in_name));
    }

    AutoPtr<AERelationalExpr> MakeOwnTable(const Cols& in_types)
    {
        return AutoPtr<AERelationalExpr>(new Table(in_types));
    }

    // Builds an integer column that has a name and a table but no schema or catalog, which the
    // name matching cases count on. The unnamed flag has to be cleared by hand, as writing m_name
    // directly does not touch it.
    std::shared_ptr<Plain> NamedValue(const char* in_name, const char* in_table)
    {
        std::shared_ptr<Plain> node(new Plain());
        node->SetType(SQL_INTEGER);
        node->Column().m_name = Support::talvo_wstring(in_name);
        node->Column().m_unnamed = false;
        node->Column().m_tableName = Support::talvo_wstring(in_table);
        return node;
    }
}

TEST(AEValueExprTest, ANewNodeIsAnUnnamedColumnOfTheDefaults)
{
    Plain node;
    // The same object seen as an IColumn, so the queries below go through the interface that a
    // consumer of result columns uses.
    const DSI::IColumn& column = node;
    Support::talvo_wstring text;
    EXPECT_TRUE(column.IsUnnamed());
    column.GetName(text);
    EXPECT_EQ("", ValueText(text)) << "empty, not NULL";
    column.GetLabel(text);
    EXPECT_EQ("<NULL>", ValueText(text));
    EXPECT_EQ("", ValueText(column.GetBaseName())) << "the name, as the base name is NULL";
    EXPECT_EQ("", ValueText(column.GetBaseTableName()));
    column.GetTableName(text);
    EXPECT_EQ("", ValueText(text));
    EXPECT_EQ(DSI::DSI_NULLABLE_UNKNOWN, column.IsNullable());
    EXPECT_EQ(3, column.GetSearchable());
    EXPECT_EQ(0, column.GetUpdatable());
    EXPECT_EQ(2, column.GetCollatingCoercibility());
    EXPECT_FALSE(column.IsAutoUnique());
    EXPECT_TRUE(column.IsCaseSensitive());
    EXPECT_TRUE(column.IsSortable());
    // Compares pointers: a new node shares the one default collation object and does not make its
    // own.
    EXPECT_EQ(DSI::DSIColumnMetadata::GetDefaultCollation().Get(), column.GetCollation().Get());
    // A missing type is reported by an exception and not by a null pointer, so callers of
    // GetMetadata need no null check but must set the type first.
    EXPECT_EQ("GetMetadata", CastRefusal([&] { column.GetMetadata(); }));
    EXPECT_FALSE(node.HasDynamicParameter());
    EXPECT_FALSE(node.IsAlwaysNull());
    EXPECT_EQ(nullptr, node.GetMaterializedValueExpr());
    EXPECT_TRUE(node.IsValueExpr());
    EXPECT_EQ(&node, node.GetAsValueExpr());
    EXPECT_FALSE(node.IsBinaryValueExpr());
    EXPECT_FALSE(node.IsUnaryValueExpr());
}

// One table over the value classes there are: each column query gives the same answer through
// the node and through IColumn, and each class answers its own cast, in both forms, only.
TEST(AEValueExprTest, EveryClassAnswersAlikeThroughBothViewsAndOnlyItsOwnCasts)
{
    // The scope and the table are declared before the entries, so they are destroyed after the
    // column nodes that were built with them.
    SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
    // Each name part gets a different text, so a query that answered with the wrong part in one of
    // the two views would not match by accident.
    auto columnNamed = [](const char* in_name) {
        AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
        column->m_name = Support::talvo_wstring(in_name);
        column->m_tableName = Support::talvo_wstring("t");
        column->m_schemaName = Support::talvo_wstring("s");
        column->m_catalogName = Support::talvo_wstring("c");
        column->m_label = Support::talvo_wstring("label");
        column->m_nullable = DSI::DSI_NULLABLE;
        column->m_unnamed = false;
        return column;
    };
    std::shared_ptr<Plain> plain = NamedValue("x", "t");
    // AEColumn and AEProxyColumn below are given this table as a raw pointer, so it has to stay
    // alive as long as they do.
    AutoPtr<NamedColumns> table(new NamedColumns("c", "s", "t", std::vector<SharedPtr<AEValueExpr>>{SharedPtr<AEValueExpr>(
                                                                    new DescribedValue(SQL_CHAR, columnNamed("col")))}));
    struct Entry
    {
        // The one cast the node must answer; null for a node that must refuse each cast in the
        // list.
        const char* cast;
        std::shared_ptr<AEValueExpr> node;
    };
    // The order matters: the last two checks of this test pick the literal as entry 0 and the
    // rename as entry 3.
    const std::vector<Entry> entries = {
        {"GetAsLiteral", std::make_shared<TypedLiteral>(PS_LITERAL_USINT, Support::talvo_wstring("1"),
                                                        Types().CreateNewSqlTypeMetadata(SQL_INTEGER), columnNamed("lit"))},
        {"GetAsColumn", std::make_shared<AEColumn>(table.Get(), 0, scope)},
        {"GetAsProxyColumn", std::make_shared<AEProxyColumn>(SharedPtr<AEValueExpr>(new DescribedValue(SQL_DOUBLE, columnNamed("proxy"))),
                                                             scope, table.Get(), 0)},
        {"GetAsUnaryValueExpr", std::make_shared<AERename>(MakeOwnValue(SQL_INTEGER, "x"), Support::talvo_wstring("alias"))},
        {"GetAsParameter", [] {
             // The parameter is given a type here because the loop asks each node for its
             // metadata.
             std::shared_ptr<AEParameter> parameter(TalvoTest::NewParameter());
             parameter->SetMetadata(Types().CreateNewSqlTypeMetadata(SQL_VARCHAR));
             return parameter;
         }()},
        {nullptr, std::make_shared<AEValueSubQuery>(MakeOwnTable(Cols{SQL_BIGINT}), false)},
        {nullptr, plain},
    };
    typedef std::function<void(AEValueExpr&)> Cast;
    // The macro builds the method name and the call from the same word, so CAST_PAIR(Column) pairs
    // "GetAsColumn" with GetAsColumn(). That text is also the parameter expected in the refusal.
    // The second function casts to const first, which selects the const overload.
    const std::vector<std::pair<const char*, std::pair<Cast, Cast>>> casts = {
#define CAST_PAIR(Class)                                                                                        \
    {"GetAs" #Class, {[](AEValueExpr& in_node) { in_node.GetAs##Class(); },                                     \
                      [](AEValueExpr& in_node) { static_cast<const AEValueExpr&>(in_node).GetAs##Class(); }}}
        CAST_PAIR(BinaryValueExpr), CAST_PAIR(UnaryValueExpr),     CAST_PAIR(AggrFunction),
        CAST_PAIR(BooleanValueExpr), CAST_PAIR(Column),            CAST_PAIR(CountStarAggrFunction),
        CAST_PAIR(Default),          CAST_PAIR(Literal),           CAST_PAIR(IntervalLiteral),
        CAST_PAIR(Parameter),        CAST_PAIR(ProxyColumn),       CAST_PAIR(SearchedCase),
        CAST_PAIR(SearchedWhenClause), CAST_PAIR(SimpleCase),      CAST_PAIR(SimpleWhenClause),
        CAST_PAIR(CustomAggregateFn), CAST_PAIR(CustomScalarFn),   CAST_PAIR(ScalarFn),
#undef CAST_PAIR
    };

    for (const Entry& entry : entries)
    {
        AEValueExpr& node = *entry.node;
        const DSI::IColumn& column = node;
        // Adds the node's log text to each failure below, as the checks are shared by all entries.
        SCOPED_TRACE(ValueText(node.GetLogString()));
        Support::talvo_wstring viaNode;
        Support::talvo_wstring viaColumn;
        node.GetLabel(viaNode);
        column.GetLabel(viaColumn);
        EXPECT_EQ(ValueText(viaNode), ValueText(viaColumn));
        node.GetName(viaNode);
        column.GetName(viaColumn);
        EXPECT_EQ(ValueText(viaNode), ValueText(viaColumn));
        node.GetTableName(viaNode);
        column.GetTableName(viaColumn);
        EXPECT_EQ(ValueText(viaNode), ValueText(viaColumn));
        node.GetSchemaName(viaNode);
        column.GetSchemaName(viaColumn);
        EXPECT_EQ(ValueText(viaNode), ValueText(viaColumn));
        node.GetCatalogName(viaNode);
        column.GetCatalogName(viaColumn);
        EXPECT_EQ(ValueText(viaNode), ValueText(viaColumn));
        EXPECT_EQ(ValueText(node.GetBaseName()), ValueText(column.GetBaseName()));
        EXPECT_EQ(ValueText(node.GetBaseTableName()), ValueText(column.GetBaseTableName()));
        // Pointer equality: both views must hand out the same metadata object, not two equal ones.
        EXPECT_EQ(node.GetMetadata(), column.GetMetadata());
        EXPECT_EQ(node.GetColumnMetadata(), column.GetColumnMetadata());
        EXPECT_EQ(node.GetUpdatable(), column.GetUpdatable());
        EXPECT_EQ(node.GetSearchable(), column.GetSearchable());
        EXPECT_EQ(node.IsAutoUnique(), column.IsAutoUnique());
        EXPECT_EQ(node.IsCaseSensitive(), column.IsCaseSensitive());
        EXPECT_EQ(node.IsNullable(), column.IsNullable());
        EXPECT_EQ(node.IsUnnamed(), column.IsUnnamed());
        EXPECT_EQ(node.IsSortable(), column.IsSortable());
        EXPECT_EQ(node.GetCollatingCoercibility(), column.GetCollatingCoercibility());
        EXPECT_EQ(node.GetCollation().Get(), column.GetCollation().Get());

        for (const auto& cast : casts)
        {
            SCOPED_TRACE(cast.first);
            // The null test has to come first, since a std::string must not be built from a null
            // pointer.
            const bool own = (nullptr != entry.cast) && (std::string(entry.cast) == cast.first);
            for (const Cast& form : {cast.second.first, cast.second.second})
            {
                // A cast that is not the node's own must throw and name itself. On the AEColumn
                // entry GetAsColumn gives "no exception", while GetAsLiteral gives "GetAsLiteral",
                // in the const and the non-const form.
                EXPECT_EQ(own ? "no exception" : cast.first, CastRefusal([&] { form(node); }));
            }
        }
    }
    // The loop only shows that the cast does not throw; this shows that it returns the node
    // itself.
    EXPECT_EQ(entries[0].node.get(), entries[0].node->GetAsLiteral());
    // A rename is reached in two steps, first as a unary expression and then as a rename, and must
    // still be the same object.
    EXPECT_EQ(entries[3].node.get(), static_cast<const AEValueExpr&>(*entries[3].node).GetAsUnaryValueExpr()->GetAsRename());
}

// One lookup against the fixed expression. An empty catalog, schema or table means that the part
// was not written and puts no condition on the match; a part that was written must be matched by
// the expression.
struct MatchCase
{
    const char* what;
    const char* catalog;
    const char* schema;
    const char* table;
    const char* column;
    // Applied to the table and the column part alike; a mix of the two is tested separately after
    // the loop.
    bool quoted;
    // Governs unquoted parts, and the next flag governs quoted ones. For a quoted PRICE against
    // price, false here does not help: with quotedCaseSensitive true the match fails.
    bool caseSensitive;
    bool quotedCaseSensitive;
    bool matches;
};

// The expression is price of table T, without schema or catalog.
const MatchCase MATCH_CASES[] = {
    {"same case", "", "", "", "price", false, true, true, true},
    {"other case, case-insensitive", "", "", "", "PRICE", false, false, true, true},
    {"other case, case-sensitive", "", "", "", "PRICE", false, true, false, false},
    {"quoted follows the quoted flag", "", "", "", "PRICE", true, false, true, false},
    {"quoted, quoted case-insensitive", "", "", "", "PRICE", true, true, false, true},
    {"table", "", "", "T", "price", false, true, true, true},
    {"table in other case", "", "", "t", "price", false, false, true, true},
    {"table in other case, case-sensitive", "", "", "t", "price", false, true, true, false},
    {"other table", "", "", "U", "price", false, false, false, false},
    {"schema the expression lacks", "", "S", "T", "price", false, false, false, false},
    {"catalog the expression lacks", "C", "", "T", "price", false, false, false, false},
    {"other name", "", "", "T", "cost", false, false, false, false},
};

TEST(AEValueExprTest, MatchName)
{
    std::shared_ptr<Plain> price = NamedValue("price", "T");
    for (const MatchCase& c : MATCH_CASES)
    {
        SCOPED_TRACE(c.what);
        AEQColumnName name;
        name.m_catalog.m_name = Support::talvo_wstring(c.catalog);
        name.m_schema.m_name = Support::talvo_wstring(c.schema);
        name.m_table.m_name = Support::talvo_wstring(c.table);
        name.m_table.m_isQuoted = c.quoted;
        name.m_column.m_name = Support::talvo_wstring(c.column);
        name.m_column.m_isQuoted = c.quoted;
        EXPECT_EQ(c.matches, price->MatchName(name, c.caseSensitive, c.quotedCaseSensitive));
    }

    // A quoted table part follows the quoted flag on its own.
    AEQColumnName mixed;
    // The table "t" is quoted and differs in case from "T"; the column is unquoted and differs in
    // case too. With both flags false the name matches. Turning on the quoted flag rejects the
    // table although the column would still match.
    mixed.m_table.m_name = Support::talvo_wstring("t");
    mixed.m_table.m_isQuoted = true;
    mixed.m_column.m_name = Support::talvo_wstring("PRICE");
    EXPECT_TRUE(price->MatchName(mixed, false, false));
    EXPECT_FALSE(price->MatchName(mixed, false, true));

    // An expression without a name matches nothing; an empty column part is a programming error.
    Plain unnamed;
    AEQColumnName empty;
    // The same name and flags matched price above, so the difference comes from the expression
    // having no name.
    EXPECT_FALSE(unnamed.MatchName(mixed, false, false));
    EXPECT_NE(std::string::npos, AssertionText([&] { price->MatchName(empty, false, false); }).find("GetLength() > 0"));

    AEQColumnName filled;
    filled.m_table.m_isQuoted = true;
    // Fills the four name parts from the expression. Parts it lacks come back empty and not NULL,
    // as the checks on schema and catalog show.
    price->GetQColName(filled);
    EXPECT_EQ("price", ValueText(filled.m_column.m_name));
    EXPECT_EQ("T", ValueText(filled.m_table.m_name));
    EXPECT_EQ("", ValueText(filled.m_schema.m_name));
    EXPECT_EQ("", ValueText(filled.m_catalog.m_name));
    EXPECT_TRUE(filled.m_table.m_isQuoted) << "the quoted flags stay";
}

TEST(AEValueExprTest, SetNameNamesAnUnnamedNodeOnce)
{
    Plain node;
    // Set beforehand because GetBaseName falls back to the name only when the base name is NULL.
    // Getting "X" below therefore shows that SetName did not leave the old base name standing.
    node.Column().m_baseColumnName = Support::talvo_wstring("base");
    node.SetName(Support::talvo_wstring("X"));
    Support::talvo_wstring text;
    node.GetName(text);
    EXPECT_EQ("X", ValueText(text));
    node.GetLabel(text);
    EXPECT_EQ("X", ValueText(text));
    EXPECT_EQ("X", ValueText(node.GetBaseName()));
    EXPECT_FALSE(node.IsUnnamed());
    // Naming is allowed only while the node is unnamed. The second call fails its assertion before
    // it changes anything, so the name read afterwards is still "X".
    EXPECT_NE(std::string::npos,
              AssertionText([&] { node.SetName(Support::talvo_wstring("Y")); }).find("m_colMetadata->m_unnamed"));
    node.GetName(text);
    EXPECT_EQ("X", ValueText(text));

    // An empty string still counts as a name: the unnamed flag is cleared, so a later SetName
    // would hit the same assertion.
    Plain blank;
    blank.SetName(Support::talvo_wstring(""));
    EXPECT_FALSE(blank.IsUnnamed());
}

TEST(AEValueExprTest, ACopyHasItsOwnMetadataAndNoLinks)
{
    std::shared_ptr<Plain> source = NamedValue("price", "T");
    // Both flags are set to true, the opposite of a new node's, so the copy can have them only by
    // taking them over.
    source->SetFlags(true, true);
    Plain parent;
    source->SetParent(&parent);
    // Only a non-null address is needed here: the test never uses the target, it checks that the
    // copy does not inherit the link.
    source->SetMaterializedValueExpr(reinterpret_cast<SEMaterializedValue*>(&parent));
    SharedPtr<AEValueExpr> held(source->Clone());
    AEValueExpr& copy = *held;
    Support::talvo_wstring name;
    copy.GetName(name);
    EXPECT_EQ("price", ValueText(name));
    EXPECT_EQ(SQL_INTEGER, copy.GetMetadata()->GetSqlType());
    // Type and column metadata are separate objects in the copy, while the collation inside the
    // column metadata is shared between the two.
    EXPECT_NE(source->GetMetadata(), copy.GetMetadata());
    EXPECT_NE(source->GetColumnMetadata(), copy.GetColumnMetadata());
    EXPECT_EQ(source->GetColumnMetadata()->m_collation.Get(), copy.GetColumnMetadata()->m_collation.Get());
    EXPECT_TRUE(copy.HasDynamicParameter());
    EXPECT_TRUE(copy.IsAlwaysNull());
    EXPECT_EQ(nullptr, copy.GetParent());
    EXPECT_EQ(nullptr, copy.GetMaterializedValueExpr());
    // Changing the copy and then reading the source shows that the two descriptions are
    // independent in content and not just in address.
    copy.GetColumnMetadata()->m_name = Support::talvo_wstring("changed");
    source->GetName(name);
    EXPECT_EQ("price", ValueText(name));
    // The copy's count starts at 0: its one holder frees it (a count left over would leak).

    Plain typeless;
    // Cloning must cope with a node that has no type yet; the copy then lacks one as well and
    // raises the same exception.
    AutoPtr<AEValueExpr> typelessCopy(typeless.Clone());
    EXPECT_EQ("GetMetadata", CastRefusal([&] { typelessCopy->GetMetadata(); }));
}

namespace
{
    // Takes every trace record, whatever its level says, so the test sees what LogColumn hands over.
    class TraceLogger : public TalvoTest::RecordingLogger
    {
    public:
        // Created at the debug level, so a caller that checks the level first writes no entrance
        // record, while direct calls to LogTrace are still caught by the override.
        TraceLogger() : RecordingLogger(Support::LOG_DEBUG) {}

        // Formats the message as a real logger would instead of storing the format string, so a
        // mistake in how the arguments are passed shows in the text. Output longer than the buffer
        // is cut off and still terminated by vsnprintf.
        void LogTrace(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            char buffer[512];
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(buffer, sizeof(buffer), fmt, args);
            va_end(args);
            m_lines.push_back(std::string(ns) + "::" + cls + "::" + fn + " " + buffer);
        }

        std::vector<std::string> m_lines;
    };
}

TEST(AEValueExprTest, LogColumnWritesTheNameAndTheType)
{
    // The percent sign is deliberate. If the name were passed as the format instead of as an
    // argument, "% o" would be read as a conversion and the text would come out wrong.
    std::shared_ptr<Plain> node = NamedValue("50% off", "T");
    TraceLogger log;
    node->LogColumn(&log);
    // Taken from the node, so the expectation does not depend on how the type name is spelled.
    const std::string type = ValueText(node->GetMetadata()->GetTypeName());
    EXPECT_EQ((std::vector<std::string>{"Talvo::DSI::DSIColumn::LogColumn \tName: 50% off",
                                        "Talvo::DSI::DSIColumn::LogColumn \tType: " + type}),
              log.m_lines);
    EXPECT_TRUE(log.GetRecords().empty()) << "no entrance record below TRACE";

    // At the trace level the entrance record is added in front of the name and type lines, which
    // makes three.
    TalvoTest::RecordingLogger trace(Support::LOG_TRACE);
    node->LogColumn(&trace);
    ASSERT_EQ(3u, trace.GetRecords().size());
    EXPECT_NE(std::string::npos, trace.GetRecords()[0].find("AEValueExpr::LogColumn"));

    TraceLogger typeless;
    Plain unnamed;
    // The name is written before the type is asked for, so a node without a type leaves one line
    // behind and then raises the exception.
    EXPECT_EQ("GetMetadata", CastRefusal([&] { unnamed.LogColumn(&typeless); }));
    EXPECT_EQ(1u, typeless.m_lines.size()) << "the name line, then the type fails";
    // A null logger is a programming error, caught by an assertion on the argument and not
    // silently ignored.
    EXPECT_NE(std::string::npos, AssertionText([&] { node->LogColumn(nullptr); }).find("in_log"));
}
}
