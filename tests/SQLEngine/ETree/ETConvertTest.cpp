#include "ETreeTestNodes.h"

#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"
#include "SQLEngine/ETree/Value/ETConvert.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ETreeTest;

namespace
{
    Support::AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
    }

    // Column 0 an INTEGER, column 1 a SMALLINT, both of the current row's number times ten;
    // counts the reads of each column.
    class Numbers : public ScriptedRelation
    {
    public:
        explicit Numbers(size_t in_rows) : ScriptedRelation(in_rows) {}

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            ++m_reads[in_column];
            const talvo_int32 value = static_cast<talvo_int32>(m_moves * 10);
            if (0 == in_column)
            {
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &value, sizeof(value));
            }
            else
            {
                const talvo_int16 small = static_cast<talvo_int16>(value);
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &small, sizeof(small));
            }
            return false;
        }

        int m_reads[2] = {0, 0};
    };

    // An INTEGER value of 7, or NULL.
    class IntegerValue : public CountingValue
    {
    public:
        bool RetrieveData(Support::DataRequest& io_request) override
        {
            if (m_isNull)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            const talvo_int32 value = 7;
            std::memcpy(io_request.GetSqlData()->GetBuffer(), &value, sizeof(value));
            return false;
        }

        bool m_isNull = false;
    };

    template <typename T>
    T ValueOf(Support::DataRequest& in_request)
    {
        T value = 0;
        std::memcpy(&value, in_request.GetSqlData()->GetBuffer(), sizeof(value));
        return value;
    }
}

class ETConvertTest : public ::testing::Test, protected ExecutorContextFixture
{
protected:
    DSI::IConnection& Connection() { return m_statement.m_engineConnection; }
};

TEST_F(ETConvertTest, ConvertedColumnsAndColumnsPassedThrough)
{
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Numbers* operand = new Numbers(2);
    Support::AutoPtr<ETRelationalExpr> relation = ETConvertFactory::MakeNewRelationalConvertNode(
        std::vector<const Support::SqlTypeMetadata*>({integer.Get(), nullptr}), Support::AutoPtr<ETRelationalExpr>(operand),
        &m_statement.m_listener, &Connection());
    EXPECT_EQ(2, relation->GetColumnCount());
    relation->Open(ETRelationalExpr::Context());
    Support::DataRequest wide(SQL_BIGINT, false);
    Support::DataRequest small(SQL_SMALLINT, false);
    for (talvo_int64 row = 1; row <= 2; ++row)
    {
        ASSERT_TRUE(relation->Move(ETMoveRequest()));
        relation->RetrieveData(0, wide);
        relation->RetrieveData(1, small);
        EXPECT_EQ(row * 10, ValueOf<talvo_int64>(wide));
        EXPECT_EQ(row * 10, ValueOf<talvo_int16>(small));
    }
    EXPECT_FALSE(relation->Move(ETMoveRequest()));
    EXPECT_EQ(2, operand->m_reads[0]);
    EXPECT_EQ(2, operand->m_reads[1]);
    EXPECT_FALSE(relation->MarkCell(0));
    EXPECT_THROW(relation->RetrieveData(2, wide), SEInvalidArgumentException);
    EXPECT_THROW(ETRelationalConvert({}, Support::AutoPtr<ETRelationalExpr>(new Numbers(0)), nullptr, nullptr),
                 std::runtime_error);
}

TEST_F(ETConvertTest, AValueConvertedToTheReadersType)
{
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = TypeOf(SQL_BIGINT);
    IntegerValue* operand = new IntegerValue();
    SharedPtr<ETValueExpr> converted = ETConvertFactory::MakeNewConvertNode(
        *bigint, SharedPtr<ETValueExpr>(operand), *integer, m_statement.m_listener, Connection());
    EXPECT_EQ(ET_NT_CONVERT, converted->GetNodeType());
    converted->Open();
    EXPECT_TRUE(operand->IsOpen());
    Support::DataRequest request(*bigint, true);
    converted->RetrieveData(request);
    EXPECT_EQ(7, ValueOf<talvo_int64>(request));
    operand->m_isNull = true;
    converted->RetrieveData(request);
    EXPECT_TRUE(request.GetSqlData()->IsNull());
}
