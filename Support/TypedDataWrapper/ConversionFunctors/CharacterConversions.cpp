#include "Support/TypedDataWrapper/ConversionFunctors/CharacterConversions.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"

namespace Talvo
{
namespace Support
{
    template <int N>
    CharToCharIdentEncCvtFunctor<N>::CharToCharIdentEncCvtFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
        m_encoding(in_cMetadata.GetEncoding())
    {
    }

    template class CharToCharIdentEncCvtFunctor<1>;
    template class CharToCharIdentEncCvtFunctor<2>;
    template class CharToCharIdentEncCvtFunctor<4>;

    CharToFromWCharCvtFunctor::CharToFromWCharCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
        m_sourceEncoding(in_sqlMetadata.GetEncoding()),
        m_targetEncoding(in_cMetadata.GetEncoding())
    {
    }

    CharToFromWCharCvtFunctor::~CharToFromWCharCvtFunctor()
    {
    }

    void CharToFromWCharCvtFunctor::operator()(
        const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        talvo_int64 written = 0;
        talvo_int64 total = 0;
        StringTypesConversion::ConvertCharHelper(
            static_cast<const unsigned char*>(in_source), in_sourceLength, m_sourceEncoding,
            static_cast<unsigned char*>(in_target), ConversionBufferFill::Capacity(io_targetLength), m_targetEncoding,
            written, total, true, false, m_converter, in_listener);
        io_targetLength = total;
    }

namespace Impl
{
    void ThrowBadInput(EncodingType in_sourceEncoding, const unsigned char* in_at, const unsigned char* in_end)
    {
        static const char HEX[] = "0123456789ABCDEF";
        std::string bytes;
        for (const unsigned char* p = in_at; (p < in_end) && (p < in_at + 2); ++p)
        {
            bytes.push_back(HEX[*p >> 4]);
            bytes.push_back(HEX[*p & 0x0F]);
        }
        LocalizableDiagnosticBuilder builder(SUPPORT_ERROR, L"ICUBadInputErr");
        builder.AddParameter(EncodingInfo::GetEncodingName(in_sourceEncoding));
        builder.AddParameter(bytes);
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, builder.Build(), NO_ROW_NUMBER, NO_COLUMN_NUMBER));
    }

    void FailUnexpectedStatus(talvo_int32 in_status)
    {
        throw_assertion_exception(__func__, __FILE__, __LINE__, "Talvo::qvconv_proc_icu69_final() returned unexpected result %d", in_status);
    }

    void CheckOptimizedPair(EncodingType in_sqlEncoding, EncodingType in_cEncoding, EncodingType in_sourceEnc, EncodingType in_targetEnc)
    {
        if (in_sqlEncoding != in_sourceEnc)
        {
            throw_assertion_exception("OptimizedSqlToCEncodingConverter", __FILE__, __LINE__, "%s", "in_sqlMetadata.GetEncoding() == SourceEnc");
        }
        if (in_cEncoding != in_targetEnc)
        {
            throw_assertion_exception("OptimizedSqlToCEncodingConverter", __FILE__, __LINE__, "%s", "in_cMetadata.GetEncoding() == TargetEnc");
        }
    }
}

    bool IsIdenticalCharEncodingPair(EncodingType in_source, EncodingType in_target)
    {
        if (in_source == in_target)
        {
            // A byte copy where the code units are plain bytes of a known width. Other multi-byte
            // pages (and CESU-8) go through the stream converter, which checks their bytes.
            return (ENC_UTF8 == in_source) || (EncodingInfo::GetNumBytesInCodeUnit(in_source) > 1) ||
                (1 == EncodingInfo::GetMaxBytesInCodePoint(in_source));
        }
        if (((ENC_CP1252 == in_source) && (ENC_IBM_5348 == in_target)) || ((ENC_IBM_5348 == in_source) && (ENC_CP1252 == in_target)))
        {
            return true;
        }
        return (ENC_US_ASCII == in_source) && (0 <= in_target) && (in_target <= ENC_MAX) && Impl::s_isAsciiCompatible[in_target];
    }

namespace
{
    struct SingleValueTextMaker
    {
        const SqlTypeMetadata& m_sqlMetadata;
        const SqlCTypeMetadata& m_cMetadata;
        IConversionFlagsSource* m_flagsSource;

        template <typename F>
        ISqlToCConverter* Make()
        {
            return new KivSqlToCConverter<F>(m_sqlMetadata, m_cMetadata, m_flagsSource);
        }
    };
}

    AutoPtr<ISqlToCConverter> SqlToCIdentCharCvtBuilder(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource)
    {
        SingleValueTextMaker maker{in_sqlMetadata, in_cMetadata, in_flagsSource};
        return AutoPtr<ISqlToCConverter>(SelectTextConverter<ISqlToCConverter*>(in_sqlMetadata, in_cMetadata, maker));
    }
}
}
