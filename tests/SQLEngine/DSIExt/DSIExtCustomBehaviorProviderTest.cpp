// The behaviour provider: the order it creates its objects in, what the context adds, and
// a derived provider replacing one object.

#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/DSIExt/DSIExtPivotColumnGenerator.h"
#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using TalvoTest::EngineTestStatement;

// Records each creation; the column factory of its own comes through the engine-taking form.
class RecordingProvider : public DSIExtCustomBehaviorProvider
{
public:
    // Follows the creation of a provider's objects. RecordingEngine returns this provider, the
    // context then runs its Initialize methods, and these write into the engine's log, which a
    // test compares with the expected order. The log is borrowed and must outlive the provider.
    // Two more tests use the default provider: one calls Initialize without a context, the other
    // asks the default objects and finds that they leave decisions to the engine.
    explicit RecordingProvider(std::vector<std::string>* io_log) : m_log(io_log) {}

    // The note comes before the base call, which creates the default object; without that call the
    // getter would have nothing to return.
    void InitializeCellComparatorFactory() override { Note("CellComparatorFactory"); DSIExtCustomBehaviorProvider::InitializeCellComparatorFactory(); }
    void InitializeCoercionHandler() override { Note("CoercionHandler"); DSIExtCustomBehaviorProvider::InitializeCoercionHandler(); }
    void InitializeHasherFactory() override { Note("HasherFactory"); DSIExtCustomBehaviorProvider::InitializeHasherFactory(); }
    void InitializePivotColumnGenerator() override { Note("PivotColumnGenerator"); DSIExtCustomBehaviorProvider::InitializePivotColumnGenerator(); }
    void InitializeColumnFactory(DSIExtSqlDataEngine* in_engine) override
    {
        Note("ColumnFactory");
        // Takes the place of the base call, so the default factory is not created here. The
        // provider holds the new object through m_columnFactory.
        m_columnFactory.Attach(new OwnColumnFactory(in_engine));
    }
    void InitializeFunctorFactory() override { Note("FunctorFactory"); DSIExtCustomBehaviorProvider::InitializeFunctorFactory(); }
    void InitializeSortKeyGetterFactory() override { Note("SortKeyGetterFactory"); DSIExtCustomBehaviorProvider::InitializeSortKeyGetterFactory(); }
    void InitializeSupportedConversions() override { Note("SupportedConversions"); DSIExtCustomBehaviorProvider::InitializeSupportedConversions(); }
    void InitializeSupportedSqlTypeForHashAggregation() override
    {
        Note("SupportedSqlTypeForHashAggregation");
        DSIExtCustomBehaviorProvider::InitializeSupportedSqlTypeForHashAggregation();
    }

    // Adds no behaviour; its distinct type lets the test recognise it with dynamic_cast.
    class OwnColumnFactory : public DSIExtColumnFactory
    {
    public:
        using DSIExtColumnFactory::DSIExtColumnFactory;
    };

private:
    void Note(const char* in_what) { m_log->push_back(in_what); }

    std::vector<std::string>* m_log;
};

class RecordingEngine : public TalvoTest::MemoryEngine
{
public:
    using MemoryEngine::MemoryEngine;

    AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override
    {
        // Called when the context is made, after this engine is fully constructed, so m_log
        // already exists and the override is in effect.
        return AutoPtr<DSIExtCustomBehaviorProvider>(new RecordingProvider(&m_log));
    }

    std::vector<std::string> m_log;
};

TEST(DSIExtCustomBehaviorProviderTest, TheContextCreatesEveryObjectInOrder)
{
    EngineTestStatement statement;
    RecordingEngine engine(&statement);
    // The first GetContext triggers the creation. The engine keeps that context, so the plain
    // provider pointer stays valid after the temporary handle is gone.
    DSIExtCustomBehaviorProvider* provider = engine.GetContext()->GetCustomBehaviorProvider();
    // Comparing whole vectors checks the order and also that each object is created exactly once.
    // The outer parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"CoercionHandler", "CellComparatorFactory", "FunctorFactory", "ColumnFactory", "HasherFactory",
                                        "SortKeyGetterFactory", "PivotColumnGenerator", "SupportedSqlTypeForHashAggregation",
                                        "SupportedConversions"}),
              engine.m_log);
    EXPECT_NE(nullptr, provider->GetCoercionHandler());
    EXPECT_NE(nullptr, provider->GetCellComparatorFactory());
    EXPECT_NE(nullptr, provider->GetFunctorFactory());
    // dynamic_cast gives null for the default factory, so this passes only if the override's
    // object was kept.
    EXPECT_NE(nullptr, dynamic_cast<RecordingProvider::OwnColumnFactory*>(provider->GetColumnFactory()));
    EXPECT_NE(nullptr, provider->GetPivotColumnGenerator());
    EXPECT_NE(nullptr, provider->GetSupportedConversions());
    EXPECT_NE(nullptr, provider->GetSupportedSqlTypeForHashAggregation());
    EXPECT_NE(nullptr, provider->GetHasherFactory());
    EXPECT_NE(nullptr, provider->GetSortKeyGetterFactory());
}

TEST(DSIExtCustomBehaviorProviderTest, InitializeAloneLeavesTheConversionsToTheContext)
{
    EngineTestStatement statement;
    TalvoTest::MemoryEngine engine(&statement);
    // Built directly and tied to no context, so what exists after Initialize is that method's work
    // alone. The coercion handler is null until then.
    DSIExtCustomBehaviorProvider provider;
    EXPECT_EQ(nullptr, provider.GetCoercionHandler());
    provider.Initialize(engine);
    EXPECT_NE(nullptr, provider.GetColumnFactory());
    EXPECT_NE(nullptr, provider.GetSupportedSqlTypeForHashAggregation());
    // The context creates the conversions in a step of its own, the last entry of the order
    // checked above, so they are still null here.
    EXPECT_EQ(nullptr, provider.GetSupportedConversions());
}

TEST(DSIExtCustomBehaviorProviderTest, TheDefaultHooksLeaveTheEngineRulesInForce)
{
    EngineTestStatement statement;
    TalvoTest::MemoryEngine engine(&statement);
    DSIExtCustomBehaviorProvider* provider = engine.GetContext()->GetCustomBehaviorProvider();
    Talvo::Support::SqlTypeMetadataFactory& types = statement.m_engineConnection.GetSqlTypeMetadataFactory();
    AutoPtr<Talvo::Support::SqlTypeMetadata> integer = types.CreateNewSqlTypeMetadata(SQL_INTEGER);
    // A null result means that the provider has no rule of its own and the engine's coercion
    // applies. The comparator and functors below follow the same convention.
    EXPECT_TRUE(provider->GetCoercionHandler()->CoercePlusType(integer.Get(), integer.Get()).IsNull());
    EXPECT_TRUE(provider->GetCellComparatorFactory()->MakeNewCellComparator(*integer).IsNull());
    // Reached through the interface a data store implements.
    IFunctorFactory& functors = *provider->GetFunctorFactory();
    EXPECT_TRUE(functors.CreateNegationFunctor(*integer).IsNull());
    EXPECT_TRUE(functors.CreateBinaryArithmeticFunctor(static_cast<SEArithmeticExprType>(0), *integer).IsNull());
    EXPECT_TRUE(functors.CreateComparisonFunctor(SE_COMP_EQ, *integer, Talvo::DSI::DSIColumnMetadata()).IsNull());
    // This object answers yes or no instead of null: by default SQL_REAL may be hashed for
    // aggregation and SQL_DOUBLE may not.
    EXPECT_FALSE(provider->GetSupportedSqlTypeForHashAggregation()->IsSupportedForHashAggregation(SQL_DOUBLE));
    EXPECT_TRUE(provider->GetSupportedSqlTypeForHashAggregation()->IsSupportedForHashAggregation(SQL_REAL));
}
}
