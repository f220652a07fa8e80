#pragma once
// Values copied unchanged between two SQL types that hold them alike.

#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace Support
{
    /// A fixed-size value of type T copied whole; cannot fail.
    template <typename T>
    class IdentFixedLenCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);
            *static_cast<T*>(io_target.GetBuffer()) = *static_cast<const T*>(in_source.GetBuffer());
            io_target.SetConvertedLength(sizeof(T));
            return AutoPtr<ConversionResult>();
        }
    };

    /// Bytes copied between two binary types or two character types of one encoding. The
    /// target's declared column size is not consulted: the value is never cut.
    class IdentVarLenCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}
