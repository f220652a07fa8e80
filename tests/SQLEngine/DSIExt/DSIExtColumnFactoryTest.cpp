// The default column factory: a CREATE TABLE column of a type named in the engine's type
// information, shaped by the parameters written after the type name.

#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::DSI::IColumn;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

// Runs the default column factory of a MemoryEngine and checks the metadata of the columns it
// builds, or the error it raises. SetUp fills the engine's type rows before the first Create,
// since type names are looked up there; Create then reaches the factory through the context and
// its behaviour provider. Case tables drive the tests, with marker values for properties that are
// not checked. The engine keeps the statement's address, so the statement is declared first and
// destroyed last.
class DSIExtColumnFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        m_engine.m_typeRows = {TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR),
                               TalvoTest::TypeRow("DECIMAL", SQL_DECIMAL),
                               TalvoTest::TypeRow("INTERVAL DAY TO SECOND", SQL_INTERVAL_DAY_TO_SECOND),
                               TalvoTest::TypeRow("INTERVAL DAY TO HOUR", SQL_INTERVAL_DAY_TO_HOUR),
                               TalvoTest::TypeRow("TIMESTAMP", SQL_TYPE_TIMESTAMP),
                               TalvoTest::TypeRow("DATE", SQL_TYPE_DATE),
                               TalvoTest::TypeRow("INTEGER", SQL_INTEGER),
                               TalvoTest::TypeRow("FLOAT", SQL_FLOAT),
                               TalvoTest::TypeRow("VARBINARY", SQL_VARBINARY)};
    }

    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    // Catalog, schema, table and nullability are fixed, so a case varies only in type, parameters
    // and name. The first call also creates the engine's context.
    AutoPtr<IColumn> Create(const char* in_type, const std::vector<talvo_wstring>& in_parameters,
                            const talvo_wstring& in_name = talvo_wstring(L"c"))
    {
        return m_engine.GetContext()->GetCustomBehaviorProvider()->GetColumnFactory()->CreateColumn(
            L"cat", L"sch", L"tab", in_name, talvo_wstring(in_type), in_parameters, Talvo::DSI::DSI_NULLABLE);
    }

    TalvoTest::EngineTestStatement m_statement;
    TalvoTest::MemoryEngine m_engine{&m_statement};
};

TEST_F(DSIExtColumnFactoryTest, TypeParametersShapeTheColumn)
{
    struct Case
    {
        const char* type;
        std::vector<talvo_wstring> parameters;
        talvo_int16 sqlType;
        // 0 in length or leading, and -1 in precision or scale, mean that the property is not
        // checked for this case.
        talvo_uint64 length;        // character and binary types
        talvo_int32 leading;        // intervals
        talvo_int16 precision;
        talvo_int16 scale;
    };
    // DECIMAL(10) names no scale, so the expected one is taken from a fresh DECIMAL of the same
    // factory instead of a fixed number.
    AutoPtr<Talvo::Support::SqlTypeMetadata> decimalDefaults =
        m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_DECIMAL);
    // The first parameter may be a length, a precision or a leading interval precision, depending
    // on the type. INTERVAL DAY TO SECOND with 5 and 3 gives a leading precision of 5 and a
    // precision of 3. The lower-case varchar shows that the lookup ignores case.
    const Case cases[] = {
        {"varchar", {L"20"}, SQL_VARCHAR, 20, 0, -1, -1},
        {"VARBINARY", {L"7"}, SQL_VARBINARY, 7, 0, -1, -1},
        {"DECIMAL", {L"10", L"2"}, SQL_DECIMAL, 0, 0, 10, 2},
        {"DECIMAL", {L"10"}, SQL_DECIMAL, 0, 0, 10, decimalDefaults->GetScale()},
        {"INTERVAL DAY TO SECOND", {L"5", L"3"}, SQL_INTERVAL_DAY_TO_SECOND, 0, 5, 3, -1},
        {"INTERVAL DAY TO HOUR", {L"4"}, SQL_INTERVAL_DAY_TO_HOUR, 0, 4, -1, -1},
        {"TIMESTAMP", {L"3"}, SQL_TYPE_TIMESTAMP, 0, 0, 3, -1},
        {"INTEGER", {}, SQL_INTEGER, 0, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.parameters.size()));
        AutoPtr<IColumn> column = Create(c.type, c.parameters);
        const Talvo::Support::SqlTypeMetadata& metadata = *column->GetMetadata();
        EXPECT_EQ(c.sqlType, metadata.GetSqlType());
        if (0 != c.length)
        {
            EXPECT_EQ(c.length, metadata.GetColumnSize());
        }
        if (0 != c.leading)
        {
            EXPECT_EQ(c.leading, metadata.GetIntervalPrecision());
        }
        if (-1 != c.precision)
        {
            EXPECT_EQ(c.precision, metadata.GetPrecision());
        }
        if (-1 != c.scale)
        {
            EXPECT_EQ(c.scale, metadata.GetScale());
        }
        talvo_wstring table;
        column->GetTableName(table);
        EXPECT_EQ("tab", table.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        EXPECT_EQ(Talvo::DSI::DSI_NULLABLE, column->IsNullable());
    }
}

TEST_F(DSIExtColumnFactoryTest, ParametersATypeDoesNotTakeAndUnknownTypesAreRefused)
{
    struct Case
    {
        const char* type;
        std::vector<talvo_wstring> parameters;
        const char* error;
    };
    // Apart from BLOB, each list is one longer than its type accepts; DATE, INTEGER and FLOAT
    // accept none. BLOB has no type row, so its name is refused although it comes without
    // parameters.
    const Case cases[] = {
        {"VARCHAR", {L"20", L"5"}, "HY000|4|InvalidNumberTypeParameters|VARCHAR"},
        {"DECIMAL", {L"10", L"2", L"1"}, "HY000|4|InvalidNumberTypeParameters|DECIMAL"},
        {"INTERVAL DAY TO HOUR", {L"2", L"1"}, "HY000|4|InvalidNumberTypeParameters|INTERVAL DAY TO HOUR"},
        {"TIMESTAMP", {L"3", L"1"}, "HY000|4|InvalidNumberTypeParameters|TIMESTAMP"},
        {"DATE", {L"1"}, "HY000|4|InvalidNumberTypeParameters|DATE"},
        {"INTEGER", {L"1"}, "HY000|4|InvalidNumberTypeParameters|INTEGER"},
        {"FLOAT", {L"1"}, "HY000|4|InvalidNumberTypeParameters|FLOAT"},
        {"BLOB", {}, "42000|4|InvalidSqlDataTypeSpecified|BLOB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.error, TalvoTest::ErrorOf([&] { Create(c.type, c.parameters); }));
    }
    // Sizes that are not plain unsigned decimals fail in the number parser.
    for (const wchar_t* size : {L"2x", L"-5", L""})
    {
        const std::string error = TalvoTest::ErrorOf([&] { Create("VARCHAR", {talvo_wstring(size)}); });
        // ErrorOf returns this text when nothing is thrown. One parameter is the right number for
        // VARCHAR, so the failure must come from reading the size and not from the count check.
        EXPECT_NE("no error", error);
        EXPECT_EQ(std::string::npos, error.find("InvalidNumberTypeParameters")) << error;
    }
}

TEST_F(DSIExtColumnFactoryTest, ANullColumnNameMakesAnUnnamedColumn)
{
    // An empty name still counts as a name; only a null one, from the default constructor, makes
    // the column unnamed.
    EXPECT_FALSE(Create("INTEGER", {}, talvo_wstring(L""))->IsUnnamed());
    EXPECT_TRUE(Create("INTEGER", {}, talvo_wstring())->IsUnnamed());
}
}
