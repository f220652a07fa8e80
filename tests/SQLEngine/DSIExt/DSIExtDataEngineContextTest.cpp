// The data-engine context: property snapshots, parameters, the type-name map, the statement's
// memory context, generated identifiers and the random numbers of RAND.

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"

#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/DSIExt/DSIExtRNG.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AttributeData;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
using TalvoTest::EngineTestStatement;
using TalvoTest::MemoryEngine;

std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

AttributeData* WText(const wchar_t* in_text)
{
    return AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_text)).Detach();
}

// The standard library's fraction of two draws, the oracle for RAND.
double Canonical(std::mt19937& io_generator)
{
    return std::generate_canonical<double, 64>(io_generator);
}

// The catalog pipeline encodes through the platform's converters.
class DSIExtDataEngineContextTest : public ::testing::Test
{
protected:
    void SetUp() override { Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER); }
    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    EngineTestStatement m_statement;
};

TEST_F(DSIExtDataEngineContextTest, ConnectionAndEnginePropertiesAreSnapshots)
{
    using namespace Talvo::DSI;
    MemoryEngine engine(&m_statement);
    engine.SetProperty(DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL, WText(L"y"));
    SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
    EXPECT_EQ(context.Get(), engine.GetContext().Get());

    // Taken at construction: the catalog name and, since it is "Y", the current catalog.
    m_statement.m_engineConnection.Set(DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"other")));
    EXPECT_EQ("main", Narrow(context->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue()));

    // Any other key at its first request, and kept from then on.
    m_statement.m_engineConnection.Set(DSI_CONN_NULL_COLLATION, AttributeData::MakeNewUInt16AttributeData(SQL_NC_END));
    EXPECT_EQ(SQL_NC_END, context->GetProperty(DSI_CONN_NULL_COLLATION)->GetUInt16Value());
    m_statement.m_engineConnection.Set(DSI_CONN_NULL_COLLATION, AttributeData::MakeNewUInt16AttributeData(SQL_NC_HIGH));
    EXPECT_EQ(SQL_NC_END, context->GetProperty(DSI_CONN_NULL_COLLATION)->GetUInt16Value());

    // Engine properties as they were when the context was made; key 0 compares without case.
    EXPECT_TRUE(context->IsEmptyStringNull());
    engine.SetProperty(DSIEXT_DATAENGINE_OPTIMIZE, WText(L"N"));
    EXPECT_EQ("Y", Narrow(context->GetProperty(DSIEXT_DATAENGINE_OPTIMIZE)->GetWStringValue()));
    // The next context sees the change, and one made after it, with no change between, the same.
    engine.ForgetContext();
    SharedPtr<DSIExtDataEngineContext> later = engine.GetContext();
    EXPECT_EQ("N", Narrow(later->GetProperty(DSIEXT_DATAENGINE_OPTIMIZE)->GetWStringValue()));
    engine.ForgetContext();
    EXPECT_EQ("N", Narrow(engine.GetContext()->GetProperty(DSIEXT_DATAENGINE_OPTIMIZE)->GetWStringValue()));
    engine.SetProperty(DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL, WText(L"N"));
    engine.ForgetContext();
    EXPECT_FALSE(engine.GetContext()->IsEmptyStringNull());
    EXPECT_TRUE(later->IsEmptyStringNull());
    EXPECT_EQ("Y", Narrow(context->GetProperty(DSIEXT_DATAENGINE_OPTIMIZE)->GetWStringValue()));
    EXPECT_EQ("HY000|4|InvalidDataEngineProp|12",
              TalvoTest::ErrorOf([&] { context->GetProperty(static_cast<DSIExtDataEnginePropertyKey>(12)); }));

    EXPECT_TRUE(context->IsDriverUnicode());
    EXPECT_FALSE(context->IsODBC2());
    EXPECT_EQ(&m_statement.m_listener, context->GetWarningListener());
}

TEST_F(DSIExtDataEngineContextTest, WithoutCatalogsTheCurrentCatalogIsReadAtItsFirstRequest)
{
    using namespace Talvo::DSI;
    m_statement.m_engineConnection.Set(DSI_CONN_CATALOG_NAME, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"N")));
    MemoryEngine engine(&m_statement);
    SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
    m_statement.m_engineConnection.Set(DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"later")));
    EXPECT_EQ("later", Narrow(context->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue()));

    m_statement.m_engineConnection.Set(DSI_CONN_ANSI_APP, AttributeData::MakeNewInt32AttributeData(1));
    MemoryEngine ansiEngine(&m_statement);
    EXPECT_FALSE(ansiEngine.GetContext()->IsDriverUnicode());
}

TEST_F(DSIExtDataEngineContextTest, IdentifierCasesMustAgree)
{
    struct Case
    {
        talvo_uint16 identifierCase;
        talvo_uint16 quotedCase;
        bool accepted;
    };
    const Case cases[] = {
        {SQL_IC_UPPER, SQL_IC_UPPER, true},       {SQL_IC_LOWER, SQL_IC_LOWER, true},
        {SQL_IC_SENSITIVE, SQL_IC_MIXED, true},   {SQL_IC_MIXED, SQL_IC_SENSITIVE, true},
        {SQL_IC_MIXED, SQL_IC_MIXED, true},       {SQL_IC_UPPER, SQL_IC_SENSITIVE, false},
        {SQL_IC_UPPER, SQL_IC_LOWER, false},      {SQL_IC_SENSITIVE, SQL_IC_UPPER, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.identifierCase) + "," + std::to_string(c.quotedCase));
        EngineTestStatement statement;
        statement.m_engineConnection.Set(Talvo::DSI::DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(c.identifierCase));
        statement.m_engineConnection.Set(Talvo::DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(c.quotedCase));
        MemoryEngine engine(&statement);
        if (c.accepted)
        {
            EXPECT_NO_THROW(engine.GetContext());
        }
        else
        {
            EXPECT_THROW(engine.GetContext(), std::runtime_error);
        }
    }
}

TEST_F(DSIExtDataEngineContextTest, ANullStatementIsRefused)
{
    MemoryEngine engine(&m_statement);
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { DSIExtDataEngineContext context(nullptr, &engine); })
                      .rfind("HY000|4|InvalidArgument|DSIExtDataEngineContext.cpp|", 0));
}

TEST_F(DSIExtDataEngineContextTest, ParametersAreSplitByDefaultUse)
{
    MemoryEngine engine(&m_statement);
    SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
    AEParameter first(1, false, context.Get()), second(2, true, context.Get()), third(3, false, context.Get());
    for (AEParameter* parameter : {&first, &second, &third})
    {
        context->AddParameter(parameter);
    }
    EXPECT_EQ((std::vector<AEParameter*>{&first, &second, &third}), context->GetParameters());
    EXPECT_EQ((std::vector<AEParameter*>{&first, &third}), context->GetNonDefaultParameters());
}

TEST_F(DSIExtDataEngineContextTest, TypeNamesMapToCodesFromTheEngineTypeInformation)
{
    MemoryEngine engine(&m_statement);
    engine.m_typeRows = {TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR), TalvoTest::TypeRow("INTEGER", SQL_INTEGER),
                         TalvoTest::TypeRow("varchar", SQL_WVARCHAR), TalvoTest::TypeRow("DECIMAL", SQL_DECIMAL)};
    SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
    EXPECT_EQ(0, engine.m_catalogRequests);

    // Of two rows of one name the first wins; the type information comes sorted by DATA_TYPE.
    EXPECT_EQ(SQL_WVARCHAR, context->GetSqlTypeForTypeName(L"Varchar"));
    EXPECT_EQ(SQL_INTEGER, context->GetSqlTypeForTypeName(L"Integer"));
    EXPECT_EQ(SQL_DECIMAL, context->GetSqlTypeForTypeName(L"DECIMAL"));
    EXPECT_EQ(0, context->GetSqlTypeForTypeName(L"VARCHAR2"));
    EXPECT_EQ(1, engine.m_catalogRequests);
}

TEST_F(DSIExtDataEngineContextTest, StatementMemoryContextIsSharedByTheContextsOfOneStatement)
{
    m_statement.SetQueryTimeOut(30);
    MemoryEngine first(&m_statement);
    MemoryEngine second(&m_statement);
    SharedPtr<DSIExtDataEngineContext> one = first.GetContext();
    SharedPtr<DSIExtDataEngineContext> two = second.GetContext();
    EXPECT_NE(one.Get(), two.Get());
    EXPECT_EQ(one->GetQuerySpecificID(), two->GetQuerySpecificID());
    EXPECT_EQ(30000u, one->GetQueryTimeOut());

    EXPECT_FALSE(two->IsCanceled());
    one->SetIsCanceled(true);
    EXPECT_TRUE(two->IsCanceled());

    EngineTestStatement other;
    MemoryEngine third(&other);
    EXPECT_NE(one->GetQuerySpecificID(), third.GetContext()->GetQuerySpecificID());
    EXPECT_FALSE(third.GetContext()->IsCanceled());
}

TEST_F(DSIExtDataEngineContextTest, LongQueryTimeOutsSaturateInsteadOfBecomingNoLimit)
{
    struct Case
    {
        talvo_uintnative m_seconds;
        talvo_uint32 m_milliseconds;
    };
    // Cut to 32 bits, 536,870,912 s would be 0 ms: no limit at all.
    const Case cases[] = {{0, 0}, {4294967, 4294967000u}, {4294968, 0xFFFFFFFFu}, {536870912, 0xFFFFFFFFu}};
    MemoryEngine engine(&m_statement);
    SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_seconds);
        m_statement.SetQueryTimeOut(c.m_seconds);
        EXPECT_EQ(c.m_milliseconds, context->GetQueryTimeOut());
    }
}

TEST_F(DSIExtDataEngineContextTest, AStatementContextTakesItsQueryMemoryRecordsWithIt)
{
    Talvo::DSI::MemoryManager& manager = Talvo::DSI::MemoryManager::GetInstance();
    SharedPtr<Talvo::DSI::StatementMemoryContext> context = Talvo::DSI::StatementMemoryContext::Create(&m_statement);
    Talvo::DSI::MemoryTokenGuard token(manager);
    ASSERT_TRUE(manager.AllocateUnreservedBlock(*context, token.Get(), 64));
    EXPECT_EQ(64u, manager.GetQueryMemoryUsage(context->GetQuerySpecificID()));
    // Going while its query still holds memory breaks the accounting: the process ends.
    EXPECT_DEATH(context.Reset(), "still contains 1 sub-requesters");
}

// The watcher times each counted call from the number the call gives itself, with no clock read
// by the call: the flag rises no earlier than the time-out after the call began and not long
// after it, whether the watcher held the statement, had just let it go as idle, or sampled it by a
// longer time-out; a completed call takes back what its time-out raised, also as the watcher
// raises it while the call ends; a failed one leaves it until a reset; a nested call counts
// nothing.
TEST_F(DSIExtDataEngineContextTest, TimedCallsRaiseTheCancelFlagOnlyPastTheirOwnTimeOut)
{
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    SharedPtr<Talvo::DSI::StatementMemoryContext> context = Talvo::DSI::StatementMemoryContext::Create(&m_statement);
    const talvo_uint32 timeOut = 40;
    // A sixteenth of the time-out to first see a call, and a loaded machine.
    const double late = 300.0;

    // Waits in a call for the flag; how long it took, or -1 when it did not rise within a second.
    const auto waitForFlag = [&](Clock::time_point in_began) {
        while (!context->IsCanceled())
        {
            if (Clock::now() - in_began > std::chrono::seconds(1))
            {
                return -1.0;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return Milliseconds(Clock::now() - in_began).count();
    };

    struct Case
    {
        const char* name;
        double idleBefore;           // milliseconds without a call before this one
        talvo_uint32 previousTimeOut; // of a quick call just before, 0 for none
    };
    const Case cases[] = {
        {"first call", 0, 0},
        {"held", 0, timeOut},
        // Let go between two samples, and within one or two samples of that.
        {"just let go", 5, 0},
        {"long idle", 200, 0},
        // Sampled by a time-out 25 times as long.
        {"after a longer time-out", 0, 25 * timeOut},
    };
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::this_thread::sleep_for(Milliseconds(c.idleBefore + round));
            if (0 != c.previousTimeOut)
            {
                ASSERT_TRUE(context->BeginTimedCall(c.previousTimeOut));
                context->EndTimedCall(true);
            }
            const Clock::time_point began = Clock::now();
            ASSERT_TRUE(context->BeginTimedCall(timeOut));
            EXPECT_FALSE(context->BeginTimedCall(timeOut)) << "a nested call counts";
            const double raised = waitForFlag(began);
            EXPECT_TRUE(context->IsTimedOut());
            context->EndTimedCall(true);
            EXPECT_LE(timeOut, raised) << "raised early";
            EXPECT_GE(timeOut + late, raised) << "raised late or never";
            EXPECT_FALSE(context->IsCanceled()) << "a completed call kept its time-out";
            EXPECT_FALSE(context->IsTimedOut());
        }
    }

    // A failed call keeps the flag raised until it is cleared.
    ASSERT_TRUE(context->BeginTimedCall(timeOut));
    ASSERT_LT(0.0, waitForFlag(Clock::now()));
    context->EndTimedCall(false);
    EXPECT_TRUE(context->IsCanceled());
    EXPECT_TRUE(context->IsTimedOut());
    context->SetCancelFlag(false);
    EXPECT_FALSE(context->IsCanceled());

    // Calls that end about as their time-out passes: none leaves the flag raised behind it, and
    // a cancel that comes meanwhile stays. The watcher's clock counts whole milliseconds and adds
    // one, so a 2 ms time-out rises between 2 and 4 ms after the call began: calls of up to 5 ms
    // end on both sides of it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 5000);
    int raisedInCall = 0;
    for (int call = 0; call < 400; ++call)
    {
        ASSERT_TRUE(context->BeginTimedCall(2));
        const Clock::time_point end = Clock::now() + std::chrono::microseconds(length(random));
        while (Clock::now() < end)
        {
        }
        raisedInCall += context->IsCanceled() ? 1 : 0;
        context->EndTimedCall(true);
        ASSERT_FALSE(context->IsCanceled()) << "call " << call;
        std::this_thread::sleep_for(std::chrono::microseconds(length(random) / 4));
        ASSERT_FALSE(context->IsCanceled()) << "after call " << call;
    }
    EXPECT_LT(0, raisedInCall) << "no call outlived its time-out";
    ASSERT_TRUE(context->BeginTimedCall(timeOut));
    context->SetCancelFlag(true);
    context->EndTimedCall(true);
    EXPECT_TRUE(context->IsCanceled());
    EXPECT_FALSE(context->IsTimedOut());
    context->SetCancelFlag(false);
}

TEST_F(DSIExtDataEngineContextTest, ScopeIdentifiersCountFromOnePerContext)
{
    MemoryEngine first(&m_statement);
    SharedPtr<DSIExtDataEngineContext> context = first.GetContext();
    EXPECT_EQ(1u, context->GenerateCommonTableExprScopeID());
    EXPECT_EQ(2u, context->GenerateCommonTableExprScopeID());
    EXPECT_EQ(3u, context->GenerateCommonTableExprScopeID());
    MemoryEngine second(&m_statement);
    EXPECT_EQ(1u, second.GetContext()->GenerateCommonTableExprScopeID());
}

TEST(DSIExtUniqueIdentifierTest, ThirtyDigitsOrCapitalsStartingWithALetter)
{
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::set<std::string> seen;
    std::set<char> firsts;
    for (int i = 0; i < 500; ++i)
    {
        const std::string identifier = Narrow(DSIExtDataEngineContext::CreateUniqueIdentifier());
        ASSERT_EQ(30u, identifier.size());
        EXPECT_EQ(std::string::npos, identifier.find_first_not_of(alphabet)) << identifier;
        EXPECT_TRUE(('A' <= identifier[0]) && (identifier[0] <= 'Z')) << identifier;
        firsts.insert(identifier[0]);
        seen.insert(identifier);
    }
    EXPECT_EQ(500u, seen.size());
    EXPECT_LT(20u, firsts.size()); // the first character is drawn, not fixed
}

TEST(DSIExtRNGTest, ASeedGivesTheStandardSeries)
{
    DSIExtRNG rng(2.0, 5.0);
    rng.Seed(5);
    std::mt19937 oracle(5u);
    std::vector<double> series;
    for (int i = 0; i < 100; ++i)
    {
        const double value = rng.GetNext();
        EXPECT_DOUBLE_EQ(Canonical(oracle) * 3.0 + 2.0, value);
        EXPECT_LE(2.0, value);
        EXPECT_GT(5.0, value);
        series.push_back(value);
    }
    // Seeding again restarts the series.
    rng.Seed(5);
    EXPECT_EQ(series[0], rng.GetNext());
    rng.Seed(-1);
    std::mt19937 negative(0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(Canonical(negative) * 3.0 + 2.0, rng.GetNext());
}

TEST(DSIExtRNGTest, WithoutASeedEachGeneratorIsSeededRandomly)
{
    DSIExtRNG first(0.0, 1.0);
    DSIExtRNG second(0.0, 1.0);
    std::mt19937 standardDefault;
    const double defaultFirst = Canonical(standardDefault);
    const double a = first.GetNext();
    const double b = second.GetNext();
    EXPECT_NE(a, b);
    EXPECT_NE(defaultFirst, a);
    EXPECT_NE(DSIExtRNG::GetRandomlySeededGenerator()(), DSIExtRNG::GetRandomlySeededGenerator()());
}
}
