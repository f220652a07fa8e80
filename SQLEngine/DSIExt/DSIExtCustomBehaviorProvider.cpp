/*
 * Creates the default decision objects and keeps them for the engine. Initialize stores the engine
 * and then runs the virtual creation steps, so a subclass's override decides which object lands in
 * each slot. It has to be called on the finished object, because a constructor would not reach
 * those overrides. The supported conversions stay null until their own step is called.
 */
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"

#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/DSIExt/DSIExtPivotColumnGenerator.h"
#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"

namespace Talvo
{
namespace SQLEngine
{
DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider() : m_dataEngine(nullptr), m_connection(nullptr) {}

DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider(DSI::IConnection& in_connection)
    : m_dataEngine(nullptr), m_connection(&in_connection)
{
}

// The members' declaration order gives the destruction order.
DSIExtCustomBehaviorProvider::~DSIExtCustomBehaviorProvider() {}

void DSIExtCustomBehaviorProvider::Initialize(DSIExtSqlDataEngine& in_engine)
{
    // Must come before the steps below: the column factory receives this pointer and asserts that
    // it is not null.
    m_dataEngine = &in_engine;
    InitializeCoercionHandler();
    InitializeCellComparatorFactory();
    InitializeFunctorFactory();
    InitializeColumnFactory();
    InitializeHasherFactory();
    InitializeSortKeyGetterFactory();
    InitializePivotColumnGenerator();
    InitializeSupportedSqlTypeForHashAggregation();
}

void DSIExtCustomBehaviorProvider::InitializeCellComparatorFactory()
{
    m_cellComparatorFactory.Attach(new DSIExtCellComparatorFactory());
}

void DSIExtCustomBehaviorProvider::InitializeCoercionHandler()
{
    m_coercionHandler.Attach(new DSIExtCoercionHandler());
}

void DSIExtCustomBehaviorProvider::InitializeHasherFactory()
{
    m_hasherFactory.Attach(new DSIExtHasherFactory());
}

void DSIExtCustomBehaviorProvider::InitializePivotColumnGenerator()
{
    m_pivotColumnGenerator.Attach(new DSIExtPivotColumnGenerator());
}

// The engine given here goes to the factory only; m_dataEngine is not changed.
void DSIExtCustomBehaviorProvider::InitializeColumnFactory(DSIExtSqlDataEngine* in_engine)
{
    m_columnFactory.Attach(new DSIExtColumnFactory(in_engine));
}

// In C++, a subclass that overrides one of the two forms hides the other for calls made through
// the subclass type.
void DSIExtCustomBehaviorProvider::InitializeColumnFactory()
{
    InitializeColumnFactory(m_dataEngine);
}

void DSIExtCustomBehaviorProvider::InitializeFunctorFactory()
{
    m_functorFactory.Attach(new DSIExtFunctorFactory());
}

void DSIExtCustomBehaviorProvider::InitializeSortKeyGetterFactory()
{
    m_sortKeyGetterFactory.Attach(new DSIExtSortKeyGetterFactory());
}

void DSIExtCustomBehaviorProvider::InitializeSupportedConversions()
{
    m_supportedConversions.Attach(new DSIExtSupportedConversions());
}

void DSIExtCustomBehaviorProvider::InitializeSupportedSqlTypeForHashAggregation()
{
    // The connection is null after default construction. It is not owned, so it has to outlive its
    // use here.
    m_supportedSqlTypeForHashAggregation.Attach(new DSIExtSupportedSqlTypeForHashAggregation(m_connection));
}
}
}
