#pragma once
// The builder of the SQL-to-SQL converters: one function per converter class. A class that
// reads a conversion switch takes the flags source in its constructor and fixes the answer then.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class SqlTypeMetadata;

    template <class Cvt>
    AutoPtr<ISqlToSqlConverter> SqlToSqlBuilder(const SqlTypeMetadata&, const SqlTypeMetadata&, IConversionFlagsSource* in_flagsSource)
    {
        if constexpr (std::is_constructible<Cvt, IConversionFlagsSource*>::value)
        {
            return AutoPtr<ISqlToSqlConverter>(new Cvt(in_flagsSource));
        }
        else
        {
            (void)in_flagsSource;
            return AutoPtr<ISqlToSqlConverter>(new Cvt());
        }
    }

    /// Every pair of two character types: a byte copy when both use one encoding, else a
    /// re-encoding chosen by the source's width.
    AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(
        const SqlTypeMetadata& in_sourceMetadata, const SqlTypeMetadata& in_targetMetadata, IConversionFlagsSource* in_flagsSource);
}
}
