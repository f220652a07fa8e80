#include "../AETree/ParameterTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETNotBuiltYet.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace ETreeTest;

namespace
{
    typedef Support::AutoPtr<AEBooleanExpr> Condition;

    Condition True()
    {
        return Condition(new AEBooleanTrue());
    }

    template <typename ConnectiveT>
    Condition Connect(Condition in_left, Condition in_right)
    {
        return Condition(new ConnectiveT(std::move(in_left), std::move(in_right)));
    }

    // The operation a "not built yet" refusal of in_call names; "" for anything else.
    std::string NotBuiltYet(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            const auto& params = e.GetMessageParams();
            if ((2 <= params.size()) && (Support::talvo_wstring(NOT_BUILT_YET_MARK) == params[1].GetText()))
            {
                return params[0].GetText().GetAsAnsiString(Support::ENC_UTF8);
            }
        }
        return "";
    }

    // A native query of one INTEGER column whose data engine may deliver it as text;
    // it counts the refreshes of its parameter types.
    class ConvertingNativeQuery : public DSIExtNativeResultSet
    {
    public:
        Support::AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList*) override
        {
            throw std::logic_error("the node is given its columns");
        }
        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool in_isFirst) override
        {
            m_refreshes += in_isFirst ? 0 : 1;
        }
        bool UpdateColumnMetadata(const Support::SqlTypeMetadata* const*, size_t,
                                  Support::AutoVector<Support::SqlTypeMetadata>& io_expected) override
        {
            if (m_asText)
            {
                delete io_expected.Detach(0);
                *io_expected.begin() =
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR).Detach();
            }
            return m_asText;
        }

        bool m_asText = false;
        int m_refreshes = 0;
    };

    Support::AutoPtr<AENativeRelationalExpr> NativeQuery(SharedPtr<DSIExtNativeResultSet> in_query, bool in_withPassing)
    {
        Support::SqlTypeMetadataFactory& types = *Support::SqlTypeMetadataFactorySingleton::GetInstance();
        Support::AutoPtr<AEValueList> passing;
        std::vector<Support::talvo_wstring> names;
        Support::AutoVector<Support::SqlTypeMetadata> passingTypes;
        if (in_withPassing)
        {
            passing.Attach(new AEValueList());
            passing->AddNode(SharedPtr<AEValueExpr>(new AENull(types.CreateNewSqlTypeMetadata(SQL_INTEGER))));
            names.push_back(Support::talvo_wstring("p"));
            passingTypes.push_back(types.CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
        }
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        Support::AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
        metadata->m_name = Support::talvo_wstring("n");
        columns->AddColumn(new DSI::DSIResultSetColumn(types.CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata)));
        return Support::AutoPtr<AENativeRelationalExpr>(
            new AENativeRelationalExpr(in_query, std::move(passing), passingTypes, names, std::move(columns)));
    }

    class ETTalvoMaterializerTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        ETTalvoMaterializerTest() : m_materializer(new ETTalvoMaterializer(&m_executorContext))
        {
            m_materializer->StartMaterializerContext();
        }

        std::string Dump(ETNode* in_node)
        {
            return ETTreeLog(Support::talvo_wstring("/dev/null")).DumpToString(in_node).GetAsAnsiString(Support::ENC_UTF8);
        }

        std::unique_ptr<ETTalvoMaterializer> m_materializer;
    };
}

TEST_F(ETTalvoMaterializerTest, ConnectivesAndTrueAreBuiltAndRecorded)
{
    AEBooleanTrue* inner = new AEBooleanTrue();
    Condition tree = Connect<AEOr>(Condition(new AENot(Condition(new AENot(Condition(inner))))), True());
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get()));
    EXPECT_EQ("ETOr\n    ETNot\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue", Dump(built.Get()));
    EXPECT_EQ(built.Get(), tree->GetMaterializedExpr());
    EXPECT_EQ(built->GetChild(0), static_cast<AEBooleanExpr*>(tree->GetChild(0))->GetMaterializedExpr());
    EXPECT_EQ(built->GetChild(0)->GetChild(0)->GetChild(0), inner->GetMaterializedExpr());
    built->Open();
    EXPECT_EQ(ET_TRUE, built->Evaluate());
}

TEST_F(ETTalvoMaterializerTest, AndChainsAreBuiltFromTheFirstOperandAndRecorded)
{
    Condition inner = Connect<AEAnd>(True(), Condition(new AENot(True())));
    AEBooleanExpr* innerNode = inner.Get();
    Condition tree = Connect<AEAnd>(std::move(inner), True());
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get()));
    EXPECT_EQ("ETAnd\n    ETAnd\n        ETBooleanTrue\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue",
              Dump(built.Get()));
    EXPECT_EQ(built.Get(), tree->GetMaterializedExpr());
    EXPECT_EQ(built->GetChild(0), innerNode->GetMaterializedExpr());
    built->Open();
    EXPECT_EQ(ET_FALSE, built->Evaluate());
}

TEST_F(ETTalvoMaterializerTest, OnlyTheSelectedConjunctsInTheirOrder)
{
    AEBooleanTrue* first = new AEBooleanTrue();
    AENot* second = new AENot(True());
    AEBooleanTrue* third = new AEBooleanTrue();
    Condition tree = Connect<AEAnd>(Connect<AEAnd>(Condition(first), Condition(second)), Condition(third));
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get(), {first, second, third}));
    // Joined down the left operands, in their order.
    EXPECT_EQ("ETAnd\n    ETAnd\n        ETBooleanTrue\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue",
              Dump(built.Get()));
    EXPECT_EQ(built->GetChild(0)->GetChild(0), first->GetMaterializedExpr());
    EXPECT_EQ(built->GetChild(1), third->GetMaterializedExpr());
    EXPECT_EQ(nullptr, tree->GetMaterializedExpr());

    Support::AutoPtr<ETBooleanExpr> some(m_materializer->MaterializeBooleanExpr(tree.Get(), {third}));
    EXPECT_EQ("ETBooleanTrue", Dump(some.Get()));
    EXPECT_EQ(some.Get(), third->GetMaterializedExpr());
    Support::AutoPtr<ETBooleanExpr> none(m_materializer->MaterializeBooleanExpr(tree.Get(), {}));
    EXPECT_EQ("ETBooleanTrue", Dump(none.Get()));
}

TEST_F(ETTalvoMaterializerTest, KindsNotBuiltYetAreRefusedWithTheirOperation)
{
    const auto aggregate = [] {
        Support::AutoPtr<AEValueList> aggregates(new AEValueList());
        aggregates->AddNode(SharedPtr<AEValueExpr>(new AENull()));
        return new AEAggregate(Support::AutoPtr<AERelationalExpr>(new AEDummyTable()), Support::AutoPtr<AEValueList>(), {},
                               std::move(aggregates), SharedPtr<AEQueryScope>(new AEQueryScope(nullptr)));
    };
    Support::AutoPtr<AEAggregate> grouped(aggregate());
    EXPECT_EQ("MaterializeAggregate", NotBuiltYet([&] { m_materializer->MaterializeRelationalExpr(grouped.Get(), nullptr); }));
    AEQuery query{Support::AutoPtr<AEQueryOperation>(aggregate())};
    EXPECT_EQ("MaterializeAggregate", NotBuiltYet([&] { m_materializer->MaterializeQuery(&query); }));
    // Any other invalid operation is not the refusal.
    EXPECT_EQ("", NotBuiltYet([&] { SE_THROW_INVALID_OPR("MaterializeAnd"); }));
}

TEST_F(ETTalvoMaterializerTest, NullLiteralsAndRenames)
{
    SharedPtr<AEValueExpr> null(new AENull());
    AEValueList list;
    list.AddNode(SharedPtr<AEValueExpr>(new AERename(null, Support::talvo_wstring("n"))));
    list.AddNode(null);
    Support::AutoPtr<ETValueList> built(m_materializer->MaterializeValueList(&list));
    ASSERT_EQ(2u, built->GetChildCount());
    EXPECT_EQ(ET_NT_NULL, built->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_NULL, built->GetChild(1)->GetNodeType());
    AEValueList empty;
    EXPECT_EQ(0u, Support::AutoPtr<ETValueList>(m_materializer->MaterializeValueList(&empty))->GetChildCount());
}

TEST_F(ETTalvoMaterializerTest, ContextsStartFreshAndMoveBetweenMaterializers)
{
    ETMaterializerContext* first = m_materializer->GetMaterializerContext();
    m_materializer->TakeMaterializerContext(m_materializer.get());
    EXPECT_EQ(first, m_materializer->GetMaterializerContext());

    ETTalvoMaterializer borrower(&m_executorContext);
    borrower.TakeMaterializerContext(m_materializer.get());
    EXPECT_EQ(first, borrower.GetMaterializerContext());
    EXPECT_EQ(nullptr, m_materializer->GetMaterializerContext());
    m_materializer->TakeMaterializerContext(&borrower);
    EXPECT_EQ(first, m_materializer->GetMaterializerContext());
    EXPECT_EQ(&m_statement.m_engineConnection, m_materializer->GetConnection());
}

TEST_F(ETTalvoMaterializerTest, OrAndAndNotChainsAtTheParsersDepthOnASmallStack)
{
    TalvoTest::OnSmallStack([this] {
        Condition chain = True();
        for (int i = 1; i < 29990; ++i)
        {
            chain = Connect<AEOr>(std::move(chain), True());
        }
        Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(chain.Get()));
        EXPECT_EQ(ET_NT_OR, built->GetNodeType());
        EXPECT_EQ(built->GetChild(0), static_cast<AEBooleanExpr*>(chain->GetChild(0))->GetMaterializedExpr());

        Condition conjunctions = True();
        for (int i = 1; i < 29990; ++i)
        {
            conjunctions = Connect<AEAnd>(std::move(conjunctions), True());
        }
        Support::AutoPtr<ETBooleanExpr> joined(m_materializer->MaterializeBooleanExpr(conjunctions.Get()));
        EXPECT_EQ(ET_NT_AND, joined->GetNodeType());
        joined->Open();
        EXPECT_EQ(ET_TRUE, joined->Evaluate());

        Condition negations = True();
        for (int i = 0; i < 5000; ++i)
        {
            negations = Condition(new AENot(std::move(negations)));
        }
        Support::AutoPtr<ETBooleanExpr> negated(m_materializer->MaterializeBooleanExpr(negations.Get()));
        built->Open();
        EXPECT_EQ(ET_TRUE, built->Evaluate());
        negated->Open();
        EXPECT_EQ(ET_TRUE, negated->Evaluate());
    });
}

TEST_F(ETTalvoMaterializerTest, ParametersShareTheirDataAndDefaultsBecomeDefaultNodes)
{
    AEQuery query{Support::AutoPtr<AEQueryOperation>(new AEDummyTable())};
    m_executorContext.SetCurrentlyMaterializingStatement(&query);
    Support::AutoPtr<AEParameter> first(TalvoTest::NewParameter(1));
    Support::AutoPtr<AEParameter> again(TalvoTest::NewParameter(1));
    Support::AutoPtr<AEParameter> second(TalvoTest::NewParameter(2));
    Support::AutoPtr<AEParameter> placeholder(TalvoTest::NewParameter(AEParameter::STATIC_DEFAULT_INDEX, true));
    SharedPtr<ETValueExpr> one = m_materializer->MaterializeValueExpr(first.Get());
    SharedPtr<ETValueExpr> oneAgain = m_materializer->MaterializeValueExpr(again.Get());
    SharedPtr<ETValueExpr> two = m_materializer->MaterializeValueExpr(second.Get());
    ASSERT_NE(nullptr, one->GetAsParameter());
    ASSERT_NE(nullptr, oneAgain->GetAsParameter());
    ASSERT_NE(nullptr, two->GetAsParameter());
    EXPECT_NE(one.Get(), oneAgain.Get());
    // Two nodes of one index read one data object; another index has its own.
    one->GetAsParameter()->SetIsDefaultValue(true);
    EXPECT_TRUE(oneAgain->GetAsParameter()->IsDefaultValue());
    EXPECT_FALSE(two->GetAsParameter()->IsDefaultValue());

    EXPECT_EQ(ET_NT_DEFAULT, m_materializer->MaterializeValueExpr(placeholder.Get())->GetNodeType());
    AEDefault keyword;
    SharedPtr<ETValueExpr> defaulted = m_materializer->MaterializeValueExpr(&keyword);
    EXPECT_EQ(ET_NT_DEFAULT, defaulted->GetNodeType());
    EXPECT_EQ(defaulted.Get(), keyword.GetMaterializedValueExpr());
}

TEST_F(ETTalvoMaterializerTest, IsNullTakesOneValueAndPredicatesServeAsValues)
{
    Support::AutoPtr<AEValueList> one(new AEValueList());
    one->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    AENullPredicate isNull(std::move(one));
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(&isNull));
    EXPECT_EQ("ETNullPredicate\n    ETNull", Dump(built.Get()));
    built->Open();
    EXPECT_EQ(ET_TRUE, built->Evaluate());

    // A row value of two columns is not supported.
    Support::AutoPtr<AEValueList> two(new AEValueList());
    two->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    two->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    AENullPredicate rowIsNull(std::move(two));
    EXPECT_THROW(Support::AutoPtr<ETBooleanExpr>(m_materializer->MaterializeBooleanExpr(&rowIsNull)), AEInvalidAetException);

    AEBooleanValueExpr value{Support::AutoPtr<AEBooleanExpr>(new AENot(True()))};
    SharedPtr<ETValueExpr> predicate = m_materializer->MaterializeValueExpr(&value);
    EXPECT_EQ("ETBooleanValueExpr: \n    ETNot\n        ETBooleanTrue", Dump(predicate.Get()));
}

TEST_F(ETTalvoMaterializerTest, NativeQueriesAreConvertedOnlyWhenTheDataEngineAsks)
{
    struct Case
    {
        bool withPassing;
        bool asText;
        const char* tree;
        int refreshes;
    };
    const Case cases[] = {
        {false, false, "ETNativeRelationalExpr", 0},
        {true, false, "ETNativeRelationalExpr\n    ETNull", 1},
        {true, true, "ETRelationalConvert\n    ETNativeRelationalExpr\n        ETNull", 1},
    };
    m_executorContext.SetWarningListener(&m_statement.m_listener);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        SharedPtr<DSIExtNativeResultSet> query(new ConvertingNativeQuery());
        static_cast<ConvertingNativeQuery*>(query.Get())->m_asText = c.asText;
        Support::AutoPtr<AENativeRelationalExpr> node = NativeQuery(query, c.withPassing);
        Support::AutoPtr<ETRelationalExpr> built(m_materializer->MaterializeRelationalExpr(node.Get(), nullptr));
        EXPECT_EQ(c.tree, Dump(built.Get()));
        EXPECT_EQ(c.refreshes, static_cast<ConvertingNativeQuery*>(query.Get())->m_refreshes);
        // The conversion reads the text the data engine delivers as the node's INTEGER column.
        EXPECT_EQ(SQL_INTEGER, built->GetColumn(0)->GetMetadata()->GetSqlType());
    }
}
