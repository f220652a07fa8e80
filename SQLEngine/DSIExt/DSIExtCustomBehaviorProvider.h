#pragma once
// Owner of the engine's replaceable decision objects. A data store changes a default by deriving
// and overriding the matching Initialize... operation.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class DSIExtCellComparatorFactory;
    class DSIExtCoercionHandler;
    class DSIExtColumnFactory;
    class DSIExtFunctorFactory;
    class DSIExtHasherFactory;
    class DSIExtPivotColumnGenerator;
    class DSIExtSortKeyGetterFactory;
    class DSIExtSqlDataEngine;
    class DSIExtSupportedConversions;
    class DSIExtSupportedSqlTypeForHashAggregation;

    class DSIExtCustomBehaviorProvider
    {
    public:
        /// Without a connection the hash-aggregation types ask the process-wide type utilities.
        DSIExtCustomBehaviorProvider();

        explicit DSIExtCustomBehaviorProvider(DSI::IConnection& in_connection);

        /// Destroys the objects from the sort-key getter factory back to the coercion handler.
        virtual ~DSIExtCustomBehaviorProvider();

        /// Stores the engine and creates every object but the supported conversions, which the
        /// data-engine context creates right after.
        void Initialize(DSIExtSqlDataEngine& in_engine);

        // Each replaces its object, destroying the previous one.
        virtual void InitializeCellComparatorFactory();
        virtual void InitializeCoercionHandler();
        virtual void InitializeHasherFactory();
        virtual void InitializePivotColumnGenerator();
        virtual void InitializeColumnFactory(DSIExtSqlDataEngine* in_engine);
        /// Reaches the form above with the stored engine.
        virtual void InitializeColumnFactory();
        virtual void InitializeFunctorFactory();
        virtual void InitializeSortKeyGetterFactory();
        virtual void InitializeSupportedConversions();
        virtual void InitializeSupportedSqlTypeForHashAggregation();

        // The objects stay the provider's.
        DSIExtCoercionHandler* GetCoercionHandler() const { return m_coercionHandler.Get(); }
        DSIExtCellComparatorFactory* GetCellComparatorFactory() const { return m_cellComparatorFactory.Get(); }
        DSIExtFunctorFactory* GetFunctorFactory() const { return m_functorFactory.Get(); }
        DSIExtColumnFactory* GetColumnFactory() const { return m_columnFactory.Get(); }
        DSIExtPivotColumnGenerator* GetPivotColumnGenerator() const { return m_pivotColumnGenerator.Get(); }
        DSIExtSupportedConversions* GetSupportedConversions() const { return m_supportedConversions.Get(); }
        DSIExtSupportedSqlTypeForHashAggregation* GetSupportedSqlTypeForHashAggregation() const
        {
            return m_supportedSqlTypeForHashAggregation.Get();
        }
        DSIExtHasherFactory* GetHasherFactory() const { return m_hasherFactory.Get(); }
        DSIExtSortKeyGetterFactory* GetSortKeyGetterFactory() const { return m_sortKeyGetterFactory.Get(); }

    protected:
        Support::AutoPtr<DSIExtCoercionHandler> m_coercionHandler;
        Support::AutoPtr<DSIExtCellComparatorFactory> m_cellComparatorFactory;
        Support::AutoPtr<DSIExtFunctorFactory> m_functorFactory;
        Support::AutoPtr<DSIExtColumnFactory> m_columnFactory;
        Support::AutoPtr<DSIExtPivotColumnGenerator> m_pivotColumnGenerator;
        Support::AutoPtr<DSIExtSupportedConversions> m_supportedConversions;
        Support::AutoPtr<DSIExtSupportedSqlTypeForHashAggregation> m_supportedSqlTypeForHashAggregation;
        Support::AutoPtr<DSIExtHasherFactory> m_hasherFactory;
        Support::AutoPtr<DSIExtSortKeyGetterFactory> m_sortKeyGetterFactory;
        DSIExtSqlDataEngine* m_dataEngine;
        DSI::IConnection* m_connection;

    private:
        DSIExtCustomBehaviorProvider(const DSIExtCustomBehaviorProvider&) = delete;
        DSIExtCustomBehaviorProvider& operator=(const DSIExtCustomBehaviorProvider&) = delete;
    };
}
}
