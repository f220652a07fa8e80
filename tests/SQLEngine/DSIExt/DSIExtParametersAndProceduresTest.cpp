// The pushed-parameter cache, the argument values handed to a data store, and the procedure base.

#include "SQLEngine/DSIExt/DSIExtParameterCacheManager.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Core/IResult.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// The length leaves out the terminating zero, so "ab" gives m_length 2 and a two-byte array. The
// copy relies on the array having been allocated with that same length.
PushedParamData Piece(const char* in_bytes)
{
    PushedParamData piece;
    piece.m_sqlType = SQL_CHAR;
    piece.m_length = static_cast<talvo_uint32>(std::strlen(in_bytes));
    piece.m_data = Talvo::Support::AutoArrayPtr<talvo_uint8>(piece.m_length);
    std::memcpy(piece.m_data.Get(), in_bytes, piece.m_length);
    return piece;
}

TEST(DSIExtParameterCacheManagerTest, AClearWaitsForTheLastReference)
{
    DSIExtParameterCacheManager manager;
    {
        // A named reference, not a temporary, so that it outlives the inner block and keeps the
        // cache in use after the copy is gone.
        DSIExtParameterCacheManager::ParameterCacheReference reference = manager.GetParameterCacheReference();
        // Indexing creates the missing entries. The size() checks below count outer keys, so this
        // one piece under [1][1] reads as 1.
        reference.GetParameterCache()[1][1].push_back(Piece("ab"));
        {
            DSIExtParameterCacheManager::ParameterCacheReference copy = reference;
            // Two references are live here, so the request is only remembered. Clearing at once
            // would pull the entry from under both holders.
            manager.ClearCache();
            EXPECT_EQ(1u, copy.GetParameterCache().size());
        }
        // One reference is still live.
        EXPECT_EQ(1u, reference.GetParameterCache().size());
    }
    // The last release cleared it; the next execution starts empty.
    EXPECT_TRUE(manager.GetParameterCacheReference().GetParameterCache().empty());

    // The temporary reference ends with this statement, so the ClearCache call below finds none
    // outstanding and need not wait.
    manager.GetParameterCacheReference().GetParameterCache()[2][1].push_back(Piece("cd"));
    manager.ClearCache(); // nobody holds a reference: at once
    EXPECT_TRUE(manager.GetParameterCacheReference().GetParameterCache().empty());
}

TEST(DSIExtParameterValueTest, TypeVariantsFoldToTheirBaseType)
{
    using namespace Talvo::Support;
    struct Case
    {
        TDWType in;
        TDWType out;
    };
    // Character, wide character and binary variants fold to their fixed-length type, DECIMAL to
    // NUMERIC and FLOAT to DOUBLE. The last four rows map to themselves; REAL in particular is not
    // widened to DOUBLE.
    const Case cases[] = {
        {TDW_SQL_VARCHAR, TDW_SQL_CHAR},         {TDW_SQL_LONGVARCHAR, TDW_SQL_CHAR},    {TDW_SQL_WVARCHAR, TDW_SQL_WCHAR},
        {TDW_SQL_WLONGVARCHAR, TDW_SQL_WCHAR},   {TDW_SQL_VARBINARY, TDW_SQL_BINARY},    {TDW_SQL_LONGVARBINARY, TDW_SQL_BINARY},
        {TDW_SQL_DECIMAL, TDW_SQL_NUMERIC},      {TDW_SQL_FLOAT, TDW_SQL_DOUBLE},        {TDW_SQL_CHAR, TDW_SQL_CHAR},
        {TDW_SQL_SINTEGER, TDW_SQL_SINTEGER},    {TDW_SQL_REAL, TDW_SQL_REAL},           {TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_DATE},
    };
    for (const Case& c : cases)
    {
        // The input type is streamed out because all rows share this line, and a failure would not
        // otherwise show which row it came from.
        EXPECT_EQ(c.out, DSIExtInputParameterValue::FoldType(c.in)) << c.in;
    }
}

TEST(DSIExtParameterValueTest, ValuesOwnTheirDataAndNamedOnesAreNeverDefaults)
{
    using namespace Talvo::Support;
    SqlDataTypeUtilities utilities;
    // The factory is given a pointer to the local utilities, so they are declared first and
    // outlive it.
    SqlTypeMetadataFactory types(&utilities, ENC_UTF8, ENC_UTF16_LE);
    // The singletons get instances of their own, not the local object, because DeleteInstance
    // disposes of them at the end. The inner block makes the values and metadata go away before
    // that happens.
    SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
    SqlDataFactorySingleton::SetInstance(new SqlDataFactory());
    {
        AutoPtr<SqlTypeMetadata> varchar = types.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        DSIExtParameterValue value(*varchar, nullptr, true);
        varchar.Clear(); // the value keeps a copy
        // Only the value's own type is folded: it reports CHAR, while the metadata in its data
        // request still says SQL_VARCHAR.
        EXPECT_EQ(TDW_SQL_CHAR, value.GetType());
        EXPECT_TRUE(value.IsDefault());
        EXPECT_EQ(-1, value.GetDataRequest().GetMaxSize());
        EXPECT_EQ(SQL_VARCHAR, value.GetDataRequest().GetMetadata()->GetSqlType());
        ASSERT_NE(nullptr, value.GetDataRequest().GetSqlData());

        AutoPtr<SqlTypeMetadata> decimal = types.CreateNewSqlTypeMetadata(SQL_DECIMAL);
        // The named constructor has no default flag to pass, which is why IsDefault must answer
        // false here.
        DSIExtNamedInputParameterValue named(L"p", *decimal, nullptr);
        EXPECT_FALSE(named.IsDefault());
        EXPECT_EQ(TDW_SQL_NUMERIC, named.GetType());
        EXPECT_EQ("p", named.GetName().GetAsAnsiString(ENC_UTF8));
    }
    SqlDataFactorySingleton::DeleteInstance();
    SqlDataTypeUtilitiesSingleton::DeleteInstance();
}

// The parameter list and the results are public, borrowed pointers, so one procedure can be moved
// through several cases. Whatever they point to must outlive their use by the procedure.
class TestProcedure : public DSIExtProcedure
{
public:
    using DSIExtProcedure::DSIExtProcedure;

    void Execute(std::vector<DSIExtParameterValue>*) override {}
    const std::vector<DSIExtParameterMetadata*>* GetParameters() override { return m_parameters; }

    // Returning null makes GetResults fall back to the default results of the base class.
    Talvo::DSI::IResults* DoGetResults() override { return m_own; }

    const std::vector<DSIExtParameterMetadata*>* m_parameters = nullptr;
    Talvo::DSI::IResults* m_own = nullptr;
};

TEST(DSIExtProcedureTest, ReturnValueNamesAndDefaultResults)
{
    TestProcedure procedure(L"c", L"s", L"p");
    talvo_wstring name;
    procedure.GetProcedureName(name);
    EXPECT_EQ("p", name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    procedure.GetSchemaName(name);
    EXPECT_EQ("s", name.GetAsAnsiString(Talvo::Support::ENC_UTF8));

    // A null parameter list and an empty one both mean that there is no return value, so neither
    // may be dereferenced blindly.
    EXPECT_FALSE(procedure.HasReturnValue());
    std::vector<DSIExtParameterMetadata*> none;
    procedure.m_parameters = &none;
    EXPECT_FALSE(procedure.HasReturnValue());
    DSIExtParameterMetadata input(SQL_PARAM_INPUT, false);
    DSIExtParameterMetadata returned(SQL_RETURN_VALUE, false);
    // Position matters: a return value counts only as the first parameter. {input, returned}
    // answers false although it contains one, and {returned, input} answers true.
    std::vector<DSIExtParameterMetadata*> inputFirst = {&input, &returned};
    procedure.m_parameters = &inputFirst;
    EXPECT_FALSE(procedure.HasReturnValue());
    std::vector<DSIExtParameterMetadata*> returnFirst = {&returned, &input};
    procedure.m_parameters = &returnFirst;
    EXPECT_TRUE(procedure.HasReturnValue());

    // Without results of its own: one row count, unknown, made once.
    Talvo::DSI::IResults* results = procedure.GetResults();
    // The same pointer on a second call shows that the default results are kept, not rebuilt.
    EXPECT_EQ(results, procedure.GetResults());
    ASSERT_EQ(1, results->GetResultsCount());
    talvo_uint64 count = 0;
    // False says that the row count is not known; the value left in count is not looked at.
    EXPECT_FALSE(results->GetCurrentResult()->GetRowCount(count));
    EXPECT_NO_THROW(procedure.Close());

    // The data store's own results are returned and stay its own.
    Talvo::DSI::DSIResults own;
    TestProcedure withResults(L"", L"", L"q");
    // The results live on the stack and are declared before the procedure, so they outlast it. A
    // procedure that deleted them would corrupt memory.
    withResults.m_own = &own;
    EXPECT_EQ(&own, withResults.GetResults());
}

TEST(DSIExtProcedureTest, AnEmptyNameIsALogicError)
{
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
    // and the rest of the error text is free to vary.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([] { TestProcedure procedure(L"c", L"s", L""); }).rfind("HY000|4|LogicError|DSIExtProcedure.cpp|", 0));
}
}
