// The native relation over a native result set of the test's own: columns given or described,
// refreshes, the parameters, Validate's checks in order, the data-needed flags, and copies.

#include "RelationalTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AENativeRelationalExprTestScope
{
using namespace RelationalTest;

namespace
{
    // Builds a new collection with new column objects on every call, in the order of the
    // specifications.
    AutoPtr<DSI::DSIResultSetColumns> ColumnsOf(const std::vector<ColumnSpec>& in_columns)
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (const ColumnSpec& spec : in_columns)
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->m_name = WideText(spec.name);
            columns->AddColumn(new DSI::DSIResultSetColumn(Types().CreateNewSqlTypeMetadata(spec.sqlType), std::move(metadata)));
        }
        return columns;
    }

    /// Describes m_described (nothing when m_answersNull) and records what it is told.
    class TestResultSet : public DSIExtNativeResultSet
    {
    public:
        AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList* in_parameters) override
        {
            // Counted even when the answer is null, so a test sees every request.
            ++m_describeCalls;
            m_describedWith = in_parameters;
            // Each answer is a newly built set, which is why a refresh can be recognised by its
            // new column objects.
            return m_answersNull ? AutoPtr<DSI::DSIResultSetColumns>() : ColumnsOf(m_described);
        }

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_types, bool in_isFirst) override
        {
            // Only the flag and the number of types are noted; the types themselves are left as
            // they are.
            m_informed.push_back(in_isFirst);
            m_typeCounts.push_back(io_types.size());
        }

        std::vector<ColumnSpec> m_described = {{"p", SQL_INTEGER}, {"q", SQL_VARCHAR}};
        bool m_answersNull = false;
        int m_describeCalls = 0;
        AEValueList* m_describedWith = nullptr;
        std::vector<bool> m_informed;
        std::vector<size_t> m_typeCounts;
    };
}

class AENativeRelationalExprTest : public RelationalNodeTest
{
protected:
    /// A node over m_resultSet with the three parameters a INTEGER, b (no type yet unless
    /// in_typed), c VARCHAR, or without parameters.
    AutoPtr<AENativeRelationalExpr> Make(const std::vector<ColumnSpec>& in_columns, bool in_withParameters = true,
                                         bool in_typed = true)
    {
        // Stays null when no parameters are wanted, so the node gets no list at all instead of an
        // empty one.
        AutoPtr<AEValueList> parameters;
        std::vector<talvo_wstring> names;
        if (in_withParameters)
        {
            parameters.Attach(new AEValueList());
            for (const char* name : {"a", "b", "c"})
            {
                // The values are all INTEGER leaves. The types a test finds in the node's
                // parameter metadata come from m_types below.
                parameters->AddNode(SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, name)));
                names.push_back(WideText(name));
            }
            m_types.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
            m_types.push_back(in_typed ? Types().CreateNewSqlTypeMetadata(SQL_DOUBLE).Detach() : nullptr);
            m_types.push_back(Types().CreateNewSqlTypeMetadata(SQL_VARCHAR).Detach());
        }
        // An empty column set, not a null one, makes the node ask the result set for its columns.
        // The constructor also empties m_types, so a test can call Make again without old types
        // piling up.
        return AutoPtr<AENativeRelationalExpr>(new AENativeRelationalExpr(
            m_resultSet, std::move(parameters), m_types, names,
            in_columns.empty() ? AutoPtr<DSI::DSIResultSetColumns>(new DSI::DSIResultSetColumns(true))
                               : ColumnsOf(in_columns)));
    }

    // Needs m_resultSet to be set, so it cannot be used once a test has replaced it with a null
    // pointer.
    TestResultSet& ResultSet() { return *static_cast<TestResultSet*>(m_resultSet.Get()); }

    // Shared between the test and the nodes it makes, so the recorded calls can still be read
    // after a node is gone.
    SharedPtr<DSIExtNativeResultSet> m_resultSet{new TestResultSet()};
    Support::AutoVector<Support::SqlTypeMetadata> m_types;
};

// Construction describes the columns once, passing the node's own parameter list. A refresh first
// reports the parameter types and then describes again, and the result must have as many columns
// as before.
TEST_F(AENativeRelationalExprTest, WithoutColumnsTheNodeTakesTheDescribedOnes)
{
    AutoPtr<AENativeRelationalExpr> node = Make({});
    EXPECT_EQ(1, ResultSet().m_describeCalls);
    EXPECT_EQ(node->GetParamList(), ResultSet().m_describedWith);
    EXPECT_EQ(2, node->GetColumnCount());
    EXPECT_EQ("q", NameOf(node->GetColumn(1)));
    EXPECT_EQ(std::vector<talvo_uint8>(2, 0), node->GetDataNeededColumns());
    // The types have moved into the node, leaving the caller's vector empty.
    EXPECT_TRUE(m_types.empty());
    ASSERT_EQ(3u, node->GetParamMetadata().size());
    EXPECT_EQ(SQL_INTEGER, node->GetParamMetadata()[0]->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, node->GetParamMetadata()[2]->GetSqlType());
    EXPECT_EQ(3u, node->GetParamNames().size());

    // A refresh with the same count replaces the column objects; another count fails.
    DSI::IColumn* before = node->GetColumn(0);
    node->UpdateParameterMetadata();
    // One entry in all, and it is false: construction itself reported nothing, and the refresh
    // does not claim to be the first report.
    EXPECT_EQ(std::vector<bool>{false}, ResultSet().m_informed);
    EXPECT_EQ(std::vector<size_t>{3}, ResultSet().m_typeCounts);
    EXPECT_EQ(2, ResultSet().m_describeCalls);
    // The old pointer is only compared, never followed, since its column may be gone after the
    // refresh.
    EXPECT_NE(before, node->GetColumn(0));
    EXPECT_EQ("p", NameOf(node->GetColumn(0)));
    // The description now has three columns while the node still has two, with data-needed flags
    // to match, so the refresh must fail.
    ResultSet().m_described.push_back({"r", SQL_BIGINT});
    EXPECT_EQ("LogicError", Raised([&] { node->UpdateParameterMetadata(); }));
}

// When columns are given, a refresh still reports the parameter types but leaves the columns
// alone, and the result set is never asked to describe them.
TEST_F(AENativeRelationalExprTest, GivenColumnsAreNeverAskedFor)
{
    AutoPtr<AENativeRelationalExpr> node = Make({{"x", SQL_INTEGER}, {"y", SQL_INTEGER}, {"z", SQL_INTEGER}});
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), ColumnNames(*node));
    EXPECT_EQ(std::vector<talvo_uint8>(3, 0), node->GetDataNeededColumns());
    node->UpdateParameterMetadata();
    EXPECT_EQ(0, ResultSet().m_describeCalls);
    EXPECT_EQ(std::vector<bool>{false}, ResultSet().m_informed);
    EXPECT_EQ("x", NameOf(node->GetColumn(0)));
}

TEST_F(AENativeRelationalExprTest, ANullDescriptionFails)
{
    // Must be set before Make, because the constructor already asks for the description.
    ResultSet().m_answersNull = true;
    EXPECT_EQ("LogicError", Raised([&] { Make({}); }));
}

// Such a node can be made and its columns read, but it does not validate.
TEST_F(AENativeRelationalExprTest, WithoutParametersThereIsNoChildAndValidateFails)
{
    AutoPtr<AENativeRelationalExpr> node = Make({{"x", SQL_INTEGER}}, false);
    EXPECT_FALSE(node->HasParamsList());
    EXPECT_EQ(0u, node->GetChildCount());
    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    // The dependencies hold one null entry although there are no children, so code that reads them
    // must expect null.
    EXPECT_EQ(std::vector<AENode*>{nullptr}, dependencies);
    EXPECT_EQ("InvalidOperation", Raised([&] { node->GetParamList(); }));
    // Index 0 is the parameter list's place, so asking for it while there is none is an invalid
    // operation. Index 1 can never exist and is an invalid argument.
    EXPECT_EQ("InvalidOperation", Raised([&] { node->GetChild(0); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { node->GetChild(1); }));
    EXPECT_EQ("InvalidAET", Raised([&] { node->Validate(); }));
    EXPECT_TRUE(node->GetParamMetadata().empty());
}

// The third case breaks two rules at once, lacking both a result set and a parameter type. The
// error it gives, InvalidAET, shows that the shape is checked first.
TEST_F(AENativeRelationalExprTest, ValidateChecksTheShapeBeforeTheParameterTypes)
{
    struct Case
    {
        const char* name;
        bool hasResultSet;
        bool withParameters;
        bool typed;
        std::string raised;
    };
    const Case cases[] = {
        {"complete", true, true, true, ""},
        {"a parameter without type", true, true, false, "InvalidSqlDataTypeSpecified NULL"},
        {"no result set and a parameter without type", false, true, false, "InvalidAET"},
        {"no parameters", true, false, true, "InvalidAET"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.hasResultSet)
        {
            m_resultSet = SharedPtr<DSIExtNativeResultSet>();
        }
        AutoPtr<AENativeRelationalExpr> node = Make({{"x", SQL_INTEGER}}, c.withParameters, c.typed);
        EXPECT_EQ(c.raised, Raised([&] { node->Validate(); }));
        // Validated as a child, the node makes the same checks.
        Owned parent(new Unary(Owned(node.Detach())));
        EXPECT_EQ(c.raised, Raised([&] { parent->Validate(); }));
        if (!c.hasResultSet)
        {
            EXPECT_EQ("InvalidOperation", Raised([&] {
                          static_cast<AENativeRelationalExpr*>(parent->GetChild(0))->GetNativeResultSet();
                      }));
        }
    }
}

// Two columns are described, so 0 and 1 are valid and 2 is the first to be refused. Here the bound
// is an assertion, not an invalid argument.
TEST_F(AENativeRelationalExprTest, DataNeededFlagsAreBoundedByTheColumns)
{
    AutoPtr<AENativeRelationalExpr> node = Make({});
    node->SetDataNeeded(1, true);
    EXPECT_EQ((std::vector<talvo_uint8>{0, 1}), node->GetDataNeededColumns());
    node->SetDataNeeded(1, false);
    EXPECT_EQ((std::vector<talvo_uint8>{0, 0}), node->GetDataNeededColumns());
    EXPECT_EQ("Assertion", Raised([&] { node->SetDataNeeded(2, true); }));
}

// The parameter list, the columns and the parameter types are copied, while the result set is
// shared. A refresh of either node therefore goes to the same result set.
TEST_F(AENativeRelationalExprTest, ACopyHasItsOwnPartsAndSharesTheResultSet)
{
    AutoPtr<AENativeRelationalExpr> node = Make({});
    node->SetDataNeeded(0, true);
    Owned parent(new Unary(Owned(node->Clone())));
    AENativeRelationalExpr* copy = static_cast<AENativeRelationalExpr*>(parent->GetChild(0));
    // Still 1: copying duplicates the columns the source already has and does not ask for them
    // again.
    EXPECT_EQ(1, ResultSet().m_describeCalls);
    EXPECT_TRUE(copy->IsEquivalent(node.Get()));
    EXPECT_EQ(m_resultSet.Get(), copy->GetNativeResultSet().Get());
    EXPECT_NE(node->GetParamList(), copy->GetParamList());
    EXPECT_EQ(copy, copy->GetParamList()->GetParent());
    EXPECT_NE(node->GetColumn(0), copy->GetColumn(0));
    EXPECT_NE(node->GetParamMetadata()[0], copy->GetParamMetadata()[0]);
    // Names and types are read out as values first, because the source's columns go away with it
    // two lines below.
    const std::vector<std::string> names = ColumnNames(*node);
    const std::vector<talvo_int16> types = ColumnTypes(*node);
    node = AutoPtr<AENativeRelationalExpr>();
    EXPECT_EQ(names, ColumnNames(*copy));
    EXPECT_EQ(types, ColumnTypes(*copy));
    // The flag set on the source before copying has come along, and it survives the source's
    // destruction.
    EXPECT_EQ((std::vector<talvo_uint8>{1, 0}), copy->GetDataNeededColumns());
    ASSERT_EQ(3u, copy->GetParamMetadata().size());
    EXPECT_EQ(SQL_DOUBLE, copy->GetParamMetadata()[1]->GetSqlType());
    EXPECT_EQ(3u, copy->GetParamNames().size());
    // A copy of a node that described its columns describes them again when refreshed.
    copy->UpdateParameterMetadata();
    // The second request comes from the copy, so a copy must also carry over whether its columns
    // were described or given.
    EXPECT_EQ(2, ResultSet().m_describeCalls);
}

// As well as the visitor slot, this covers the node's two other ways of saying what it is: its log
// string and the typed accessor, which must return the node itself.
TEST_F(AENativeRelationalExprTest, TheNodeReachesItsOwnVisitorSlot)
{
    struct Visitor : AENodeVisitor
    {
        void VisitNativeRelationalExpr(AENativeRelationalExpr*) override { m_visited = true; }
        bool m_visited = false;
    };
    AutoPtr<AENativeRelationalExpr> node = Make({});
    Visitor visitor;
    node->AcceptVisitor(visitor);
    EXPECT_TRUE(visitor.m_visited);
    EXPECT_EQ("AENativeRelationalExpr", TextOf(node->GetLogString()));
    EXPECT_EQ(node.Get(), node->GetAsNativeRelationalExpr());
}
}
