#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlCharacterFunctors.h"

#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    talvo_uint64 MaxTargetSize(const SqlTypeMetadata& in_sqlMetadata)
    {
        const talvo_uint64 perCharacter = EncodingInfo::GetMaxBytesInCodePoint(in_sqlMetadata.GetEncoding());
        const talvo_uint64 columnSize = in_sqlMetadata.GetColumnSize();
        // A column so long that its byte size does not fit 64 bits has no practical maximum.
        return (columnSize > (~0ULL / perCharacter)) ? 0 : columnSize * perCharacter;
    }

    talvo_uint64 CapToSqlDataLength(talvo_uint64 in_length)
    {
        return (in_length > MAX_SQL_DATA_LENGTH) ? MAX_SQL_DATA_LENGTH : in_length;
    }
}

    template <talvo_uint8 N>
    CToSqlIdentEncodingFunctor<N>::CToSqlIdentEncodingFunctor(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
        m_maxTargetSize(MaxTargetSize(in_sqlMetadata)),
        m_targetLength(0)
    {
        UpdateMaxTargetSize(in_cMetadata.GetOctetLength());
    }

    template <talvo_uint8 N>
    void CToSqlIdentEncodingFunctor<N>::UpdateMaxTargetSize(talvo_int64 in_sourceLength)
    {
        if (0 == m_maxTargetSize)
        {
            m_targetLength = CapToSqlDataLength(static_cast<talvo_uint64>(in_sourceLength));
            return;
        }
        Impl::talvo_number_cast_Impl<unsigned long, long>::Check(in_sourceLength, "UpdateMaxTargetSize", __FILE__, __LINE__);
        const talvo_uint64 length = static_cast<talvo_uint64>(in_sourceLength);
        m_targetLength = CapToSqlDataLength((length < m_maxTargetSize) ? length : m_maxTargetSize);
    }

    template <talvo_uint8 N>
    void CToSqlIdentEncodingFunctor<N>::operator()(
        const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        io_targetLength = static_cast<talvo_int64>(m_targetLength);
        if (nullptr == in_target)
        {
            io_targetLength = in_sourceLength;
            return;
        }
        if (static_cast<talvo_uint64>(in_sourceLength) > m_targetLength)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        if (in_sourceLength > 0)
        {
            std::memcpy(in_target, in_source, static_cast<size_t>(in_sourceLength));
        }
        io_targetLength = in_sourceLength;
    }

    template class CToSqlIdentEncodingFunctor<1>;
    template class CToSqlIdentEncodingFunctor<2>;
    template class CToSqlIdentEncodingFunctor<4>;

    CToSqlDiffEncodingFunctor::CToSqlDiffEncodingFunctor(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
        m_maxTargetSize(MaxTargetSize(in_sqlMetadata)),
        m_sourceEncoding(in_cMetadata.GetEncoding()),
        m_targetEncoding(in_sqlMetadata.GetEncoding()),
        m_targetLength(0)
    {
        m_targetLength = SizeFor(in_cMetadata.GetOctetLength());
    }

    CToSqlDiffEncodingFunctor::~CToSqlDiffEncodingFunctor()
    {
    }

    talvo_uint64 CToSqlDiffEncodingFunctor::SizeFor(talvo_int64 in_sourceLength) const
    {
        const talvo_uint64 worst = EncodingInfo::GetMaxBytesAfterConversion(in_sourceLength, m_sourceEncoding, m_targetEncoding);
        return CapToSqlDataLength(((0 != m_maxTargetSize) && (m_maxTargetSize < worst)) ? m_maxTargetSize : worst);
    }

    talvo_uint64 CToSqlDiffEncodingFunctor::PrepareTargetLength(talvo_int64 in_sourceLength)
    {
        m_targetLength = SizeFor(in_sourceLength);
        return m_targetLength;
    }

    void CToSqlDiffEncodingFunctor::operator()(
        const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        io_targetLength = static_cast<talvo_int64>(m_targetLength);
        talvo_int64 written = 0;
        talvo_int64 total = 0;
        StringTypesConversion::ConvertCharHelper(
            static_cast<const unsigned char*>(in_source),
            in_sourceLength,
            m_sourceEncoding,
            static_cast<unsigned char*>(in_target),
            static_cast<talvo_int64>(m_targetLength),
            m_targetEncoding,
            written,
            total,
            false,
            true,
            m_converter,
            in_listener);
        // A value that did not fit has been refused (22001): the column gets nothing of it.
        io_targetLength = ((nullptr != in_target) && (written < total)) ? 0 : total;
    }

    AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource)
    {
        const EncodingType encoding = in_sqlMetadata.GetEncoding();
        if (in_cMetadata.GetEncoding() != encoding)
        {
            return KivCToSqlDefaultBuilder<CToSqlDiffEncodingFunctor>::Builder(in_cMetadata, in_sqlMetadata, in_flagsSource);
        }
        switch (ConversionBufferFill::UnitWidth(encoding))
        {
            case 2: return KivCToSqlDefaultBuilder<CToSqlIdentEncodingFunctor<2>>::Builder(in_cMetadata, in_sqlMetadata, in_flagsSource);
            case 4: return KivCToSqlDefaultBuilder<CToSqlIdentEncodingFunctor<4>>::Builder(in_cMetadata, in_sqlMetadata, in_flagsSource);
            default: return KivCToSqlDefaultBuilder<CToSqlIdentEncodingFunctor<1>>::Builder(in_cMetadata, in_sqlMetadata, in_flagsSource);
        }
    }
}
}
