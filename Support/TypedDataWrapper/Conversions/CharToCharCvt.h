#pragma once
// Text re-encoded between character types of different encodings, through a stream converter
// kept from one value to the next while the encoding pair stays the same.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"

namespace Talvo
{
namespace Support
{
    /// Sizes the target for the longest text the source can become, converts, and shrinks the
    /// target to what was written; text that did not fit is 01004. One thread at a time.
    class ReEncodingCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;

    protected:
        explicit ReEncodingCvt(bool in_sourceIsWide) : m_sourceIsWide(in_sourceIsWide) {}

    private:
        bool m_sourceIsWide;
        AutoPtr<IWStreamConverter> m_converter;
    };

    template <typename T>
    class CharToCharCvt;

    /// A narrow character source.
    template <>
    class CharToCharCvt<unsigned char*> : public ReEncodingCvt
    {
    public:
        CharToCharCvt() : ReEncodingCvt(false) {}
    };

    template <typename T>
    class WCharToWCharCvt;

    /// A wide character source.
    template <>
    class WCharToWCharCvt<wchar_t*> : public ReEncodingCvt
    {
    public:
        WCharToWCharCvt() : ReEncodingCvt(true) {}
    };
}
}
