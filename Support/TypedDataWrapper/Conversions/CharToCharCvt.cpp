#include "Support/TypedDataWrapper/Conversions/CharToCharCvt.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Support
{
    AutoPtr<ConversionResult> ReEncodingCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (m_sourceIsWide)
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsAnyCharacterType());
            TALVO_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
        }
        else
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsCharacterType());
            TALVO_ASSERT(io_target.GetMetadata()->IsCharacterType() || io_target.GetMetadata()->IsWideCharacterType());
        }
        if (in_source.IsNull())
        {
            io_target.SetNull(true);
            return AutoPtr<ConversionResult>();
        }
        io_target.SetNull(false);

        const EncodingType source = in_source.GetMetadata()->GetEncoding();
        const EncodingType target = io_target.GetMetadata()->GetEncoding();
        const talvo_uint32 n = in_source.GetLength();
        const talvo_uint64 units = n / ConversionBufferFill::UnitWidth(source);
        io_target.SetLength(static_cast<talvo_uint32>(
            units * EncodingInfo::GetMaxCodeUnitsInCodePoint(target) * ConversionBufferFill::UnitWidth(target)));

        if (!m_converter.IsNull() && m_converter->CanConvert(source, target))
        {
            m_converter->ReInitialize();
        }
        else
        {
            static const WideStreamConverterFactory s_factory;
            m_converter = s_factory.MakeNewWStreamConverter(source, target, false);
        }
        m_converter->SetSource(static_cast<const unsigned char*>(in_source.GetBuffer()), n);
        talvo_int64 written = 0;
        AutoPtr<ConversionResult> warning;
        unsigned char* buffer = static_cast<unsigned char*>(io_target.GetBuffer());
        if (nullptr != buffer)
        {
            m_converter->SetTarget(buffer, io_target.GetLength());
            written = m_converter->Convert(true);
            if (m_converter->HasTargetDataLeft())
            {
                warning = AutoPtr<ConversionResult>(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
            }
        }
        io_target.SetLength(static_cast<talvo_uint32>(written));
        io_target.SetConvertedLength(written);
        return warning;
    }
}
}
