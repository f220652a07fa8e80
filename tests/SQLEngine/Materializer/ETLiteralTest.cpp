/*
 * Turns AELiteral nodes into executable values and checks the bytes, the types and the conversions
 * that come out. ReadBack materializes a single literal, opens it and retrieves it in its own
 * type. The insert test sends literals through a table constructor, whose columns supply the
 * target types, and reads the rows back one move at a time. The last test calls the literal
 * factory directly to show when a bad text fails.
 */
#include "../ETree/ETreeTestNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ETreeTest;

namespace
{
    class ETLiteralTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        // The fixture base is built before m_materializer, so the executor context it points to
        // already exists. The materializer context is started here because every test that
        // materializes through it needs one.
        ETLiteralTest() : m_materializer(&m_executorContext)
        {
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        // The literal's value read in its own type, as bytes.
        std::string ReadBack(AELiteral& in_literal)
        {
            SharedPtr<ETValueExpr> value = m_materializer.MaterializeValueExpr(&in_literal);
            // The literal must also remember the node made for it, not just return it.
            EXPECT_EQ(value.Get(), in_literal.GetMaterializedValueExpr());
            Support::DataRequest request(*in_literal.GetMetadata(), true);
            request.SetMaxSize(-1);
            value->Open();
            value->RetrieveData(request);
            Support::SqlData* data = request.GetSqlData();
            // The length is passed explicitly because the bytes of a number may include zeros, at
            // which a plain C string would end.
            return std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        }

        ETTalvoMaterializer m_materializer;
    };

    // Gives the value in the host's own byte order and width, which is how the literal's buffer
    // holds it.
    template <typename T>
    std::string Bytes(T in_value)
    {
        return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
    }
}

TEST_F(ETLiteralTest, LiteralsReadBackInTheirOwnTypes)
{
    struct Case
    {
        PSLiteralType m_kind;
        const char* m_text;
        std::string m_bytes;
    };
    // The width follows the value: 42 comes back as a 16-bit integer, 1000 as a 32-bit one. The
    // binary text loses its 0x prefix and each pair of digits becomes one byte, so four digits
    // give two bytes.
    const Case cases[] = {
        {PS_LITERAL_USINT, "42", Bytes<talvo_int16>(42)},
        {PS_LITERAL_USINT, "1000", Bytes<talvo_int32>(1000)},
        {PS_LITERAL_CHARSTR, "abc", "abc"},
        {PS_LITERAL_BINARY, "0x0A0B", std::string("\x0A\x0B", 2)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_text);
        AELiteral literal(test.m_kind, Support::talvo_wstring(test.m_text), false, true);
        EXPECT_EQ(test.m_bytes, ReadBack(literal));
    }
}

TEST_F(ETLiteralTest, InsertedLiteralsConvertToTheirColumnTypes)
{
    Support::AutoPtr<Support::SqlTypeMetadata> shortText =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
    // Three characters, so that 'abc' just fits and 'abcd' is one too long.
    shortText->SetLength(3);
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT),
        Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
    columns->AddColumn(Support::AutoPtr<DSI::IColumn>(
        new DSI::DSIResultSetColumn(std::move(shortText), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
    // The constructor takes the columns over from the builder, so they are reached through
    // rows.GetColumns() from here on.
    ETTableConstructor rows{Support::AutoPtr<DSI::IColumns>(columns.Detach())};
    for (const char* text : {"abc", "abcd"})
    {
        AEValueList row;
        row.AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring("7"), false, true)));
        row.AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring(text), false, true)));
        // The row takes its target types from the columns by position: 7 goes to the BIGINT, the
        // text to the VARCHAR.
        rows.AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(m_materializer, row, *rows.GetColumns()));
    }
    rows.Open(ETRelationalExpr::Context());
    Support::DataRequest number(SQL_BIGINT, false);
    // A second VARCHAR(3), since the first was moved into its column.
    Support::AutoPtr<Support::SqlTypeMetadata> readType =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
    readType->SetLength(3);
    Support::DataRequest text(*readType, true);
    text.SetMaxSize(-1);
    ASSERT_TRUE(rows.Move(ETMoveRequest()));
    rows.RetrieveData(0, number);
    talvo_int64 value = 0;
    // Copied out rather than cast, so nothing is assumed about the alignment of the buffer.
    std::memcpy(&value, number.GetSqlData()->GetBuffer(), sizeof(value));
    EXPECT_EQ(7, value);
    rows.RetrieveData(1, text);
    EXPECT_EQ("abc", std::string(static_cast<const char*>(text.GetSqlData()->GetBuffer()), text.GetSqlData()->GetLength()));
    // A text too long for its column reaches the table whole: the table's write judges its length.
    ASSERT_TRUE(rows.Move(ETMoveRequest()));
    rows.RetrieveData(1, text);
    EXPECT_EQ("abcd", std::string(static_cast<const char*>(text.GetSqlData()->GetBuffer()), text.GetSqlData()->GetLength()));
    ETNode* values = rows.GetChild(0);
    // Both values sit under a conversion, even the text 'abc', which fits its column as it is.
    EXPECT_EQ(ET_NT_CONVERT, values->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_CONVERT, values->GetChild(1)->GetNodeType());
}

TEST_F(ETLiteralTest, ATextThatDoesNotConvertFailsWhenTheLiteralIsMade)
{
    Support::AutoPtr<Support::SqlTypeMetadata> integer =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER);
    // Making the literal is enough to fail: the text is converted at once, before anything is
    // opened or retrieved.
    EXPECT_THROW(ETLiteralFactory::MakeNewLiteral(Support::talvo_wstring("abc"), *integer),
                 Support::ErrorException);
}
