#pragma once
// The factory of single-value converters and what it hands to every converter it makes.

#include "Support/PlatformAbstraction/SingletonWrapperT.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class TypeConversionInfo;

    /// One driver-wide instance (flags source: the driver) and one per DSI connection (flags
    /// source: the connection, with the connection's TypeConversionInfo). Neither association is
    /// owned.
    class SqlConverterFactory
    {
    public:
        /// No flags source and no type conversion information yet.
        SqlConverterFactory();

        virtual ~SqlConverterFactory();

        /// Stores the source of the conversion switches that every converter made here receives.
        void AssociateConversionFlagsSource(IConversionFlagsSource& in_source) { m_conversionFlagsSource = &in_source; }

        /// Stores the conversion-support information consulted by this factory.
        void AssociateTypeConversionInfo(TypeConversionInfo& in_info) { m_typeConversionInfo = &in_info; }

        /// Null until a source is associated.
        IConversionFlagsSource* GetConversionFlagsSource() const { return m_conversionFlagsSource; }

        /// Null until information is associated.
        TypeConversionInfo* GetTypeConversionInfo() const { return m_typeConversionInfo; }

        SqlConverterFactory(const SqlConverterFactory&) = delete;
        SqlConverterFactory& operator=(const SqlConverterFactory&) = delete;

    private:
        IConversionFlagsSource* m_conversionFlagsSource;
        TypeConversionInfo* m_typeConversionInfo;
    };

    /// The driver-wide instance, filled by driver start-up.
    typedef SingletonWrapperT<SqlConverterFactory> SqlConverterFactorySingleton;
}
}
