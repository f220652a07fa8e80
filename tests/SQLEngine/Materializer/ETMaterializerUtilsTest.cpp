#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"

#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ETreeTest;
using namespace AETreeTest;

namespace
{
    typedef std::function<void(Support::SqlTypeMetadata&)> Change;

    Support::AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType, const Change& in_change = Change())
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
        if (in_change)
        {
            in_change(*type);
        }
        return type;
    }

    Change Length(talvo_uint64 in_length)
    {
        return [in_length](Support::SqlTypeMetadata& io_type) { io_type.SetLength(in_length); };
    }

    Change PrecisionScale(talvo_int16 in_precision, talvo_int16 in_scale)
    {
        return [=](Support::SqlTypeMetadata& io_type) {
            io_type.SetPrecision(in_precision);
            io_type.SetScale(in_scale);
        };
    }
}

TEST(ETMaterializerUtilsTest, TypesAreEqualForExecutionByTheirClass)
{
    InstallValueTypes();
    struct Case
    {
        const char* m_name;
        talvo_int16 m_firstType;
        Change m_first;
        talvo_int16 m_secondType;
        Change m_second;
        bool m_compareLength;
        bool m_isEqual;
    };
    const Case cases[] = {
        {"another type code", SQL_INTEGER, {}, SQL_BIGINT, {}, false, false},
        {"character, lengths not compared", SQL_VARCHAR, Length(10), SQL_VARCHAR, Length(20), false, true},
        {"character, lengths compared", SQL_VARCHAR, Length(10), SQL_VARCHAR, Length(20), true, false},
        {"binary, lengths compared", SQL_VARBINARY, Length(4), SQL_VARBINARY, Length(4), true, true},
        {"binary, other lengths compared", SQL_VARBINARY, Length(4), SQL_VARBINARY, Length(5), true, false},
        {"decimal of another scale", SQL_DECIMAL, PrecisionScale(10, 2), SQL_DECIMAL, PrecisionScale(10, 3), false, false},
        {"decimal of the same precision and scale", SQL_DECIMAL, PrecisionScale(10, 2), SQL_DECIMAL,
         PrecisionScale(10, 2), true, true},
        {"integers of another sign", SQL_INTEGER, {}, SQL_INTEGER,
         [](Support::SqlTypeMetadata& t) { t.SetIsUnsigned(true); }, false, false},
        {"doubles", SQL_DOUBLE, {}, SQL_DOUBLE, {}, true, true},
        {"timestamps of other fractions", SQL_TYPE_TIMESTAMP, [](Support::SqlTypeMetadata& t) { t.SetPrecision(3); },
         SQL_TYPE_TIMESTAMP, [](Support::SqlTypeMetadata& t) { t.SetPrecision(6); }, false, false},
        {"a data engine's type against the standard one", SQL_VARCHAR, {}, SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) { t.SetUserDataType(7); }, false, false},
        {"a data engine's type compares everything", SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) {
             t.SetUserDataType(7);
             t.SetLength(3);
         },
         SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) {
             t.SetUserDataType(7);
             t.SetLength(4);
         },
         false, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        Support::AutoPtr<Support::SqlTypeMetadata> first = TypeOf(test.m_firstType, test.m_first);
        Support::AutoPtr<Support::SqlTypeMetadata> second = TypeOf(test.m_secondType, test.m_second);
        EXPECT_EQ(test.m_isEqual, ETMaterializerUtils::IsMetadataEqual(*first, *second, test.m_compareLength));
    }
}

TEST(ETMaterializerUtilsTest, AConversionNodeOnlyWhereTheTypesDiffer)
{
    ExecutorContextFixture fixture;
    AENull integerNull(TypeOf(SQL_INTEGER));
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = TypeOf(SQL_BIGINT);
    SharedPtr<ETValueExpr> value(new ETNull());
    ETValueExpr* original = value.Get();
    ETMaterializerUtils::AddConversionNode(&integerNull, *integer, value, &fixture.m_statement.m_listener, false,
                                           &fixture.m_statement.m_engineConnection);
    EXPECT_EQ(original, value.Get());
    ETMaterializerUtils::AddConversionNode(&integerNull, *bigint, value, &fixture.m_statement.m_listener, false,
                                           &fixture.m_statement.m_engineConnection);
    ASSERT_EQ(ET_NT_CONVERT, value->GetNodeType());
    EXPECT_EQ(original, value->GetChild(0));
}

TEST(ETMaterializerUtilsTest, FiltersSplitIntoTheirConjunctsLeftToRight)
{
    AEBooleanTrue* a = new AEBooleanTrue();
    AEBooleanTrue* b = new AEBooleanTrue();
    AEOr* c = new AEOr(Support::AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), Support::AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    AEAnd filter(Support::AutoPtr<AEBooleanExpr>(a),
                 Support::AutoPtr<AEBooleanExpr>(new AEAnd(Support::AutoPtr<AEBooleanExpr>(b), Support::AutoPtr<AEBooleanExpr>(c))));
    Support::AutoVector<IPushDownFilter> filters;
    ETMaterializerUtils::SplitFilterForPushDown(&filter, filters);
    ASSERT_EQ(3u, filters.size());
    EXPECT_EQ(a, filters[0]->GetFilter());
    EXPECT_EQ(b, filters[1]->GetFilter());
    EXPECT_EQ(c, filters[2]->GetFilter());

    // Through a projection the filters pass and the sort does not.
    ETPushDownContainer outer(nullptr);
    for (size_t i = 0; i < filters.size(); ++i)
    {
        outer.AddFilter(filters[i]);
    }
    ETPushDownSort sort({SESortSpec(0, true)}, false, false);
    outer.SetSort(&sort);
    ETPushDownContainer inner(&outer);
    Support::AutoPtr<IPushDownSort> sortHolder;
    ETMaterializerUtils::PushDownThroughProject(nullptr, &outer, &inner, sortHolder);
    EXPECT_EQ(outer.GetFilters(), inner.GetFilters());
    EXPECT_EQ(nullptr, inner.GetSort());
    EXPECT_TRUE(sortHolder.IsNull());
    ETPushDownContainer untouched(nullptr);
    ETMaterializerUtils::PushDownThroughProject(nullptr, nullptr, &untouched, sortHolder);
    EXPECT_TRUE(untouched.GetFilters().empty());

    Support::AutoPtr<AEBooleanExpr> copy = ETMaterializerUtils::CloneBooleanExpr(c);
    EXPECT_NE(c, copy.Get());
    EXPECT_EQ(AE_NT_BX_OR, copy->GetNodeType());
}

TEST(ETMaterializerUtilsTest, AJoinConditionColumnMovesToTheJoinsRow)
{
    AutoPtr<NamedColumns> first = MakeNamedColumns("T1", {"a", "b", "c"});
    AutoPtr<NamedColumns> second = MakeNamedColumns("T2", {"d", "e"});
    NamedColumns* t1 = first.Get();
    NamedColumns* t2 = second.Get();
    ScriptedRelation scan1;
    ScriptedRelation scan2;
    ScriptedRelation join;
    t1->SetMaterializedExpr(&scan1);
    t2->SetMaterializedExpr(&scan2);
    AECrossJoin joined(AutoPtr<AERelationalExpr>(first.Detach()), AutoPtr<AERelationalExpr>(second.Detach()));

    talvo_uint16 offset = 0;
    EXPECT_TRUE(ETMaterializerUtils::GetColumnOffset(&joined, &scan2, offset));
    EXPECT_EQ(3, offset);
    offset = 0;
    EXPECT_FALSE(ETMaterializerUtils::GetColumnOffset(&joined, &join, offset));

    SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
    AEColumn* ofSecond = new AEColumn(t2, 1, scope);
    AEColumn* excluded = new AEColumn(t1, 2, scope);
    AEValueList condition;
    condition.AddNode(SharedPtr<AEValueExpr>(ofSecond));
    condition.AddNode(SharedPtr<AEValueExpr>(excluded));
    ETMaterializerUtils::UpdateColumnReferences(&condition, excluded, &joined, &join);
    EXPECT_EQ(&join, ofSecond->GetMaterializedRelationalExpr());
    EXPECT_EQ(4, ofSecond->GetColumnNum());
    EXPECT_EQ(nullptr, excluded->GetMaterializedRelationalExpr());
}
