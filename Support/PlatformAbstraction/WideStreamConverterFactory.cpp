#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"

#include "Support/PlatformAbstraction/ByteCopyWStreamConverter.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICUWStreamConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // How the bytes of a pair that needs no re-encoding are laid out; false when the pair needs
    // a real converter.
    bool GetCopyLayout(
        EncodingType in_source,
        EncodingType in_target,
        ByteCopyWStreamConverter::CharacterLayout& out_layout)
    {
        // cp1252 and ibm-5348 are the same code page under two names.
        const bool isCp1252Pair =
            (ENC_CP1252 == in_source && ENC_IBM_5348 == in_target) ||
            (ENC_IBM_5348 == in_source && ENC_CP1252 == in_target);
        if (isCp1252Pair)
        {
            out_layout = ByteCopyWStreamConverter::LAYOUT_SINGLE_BYTE;
            return true;
        }

        // ASCII text is already valid in every ASCII-compatible encoding.
        if (ENC_US_ASCII == in_source && ENC_US_ASCII != in_target && Impl::s_isAsciiCompatible[in_target])
        {
            out_layout = ByteCopyWStreamConverter::LAYOUT_ASCII;
            return true;
        }

        if (in_source != in_target)
        {
            return false;
        }
        switch (in_source)
        {
            case ENC_UTF8:
                out_layout = ByteCopyWStreamConverter::LAYOUT_UTF8;
                return true;
            case ENC_UTF16_LE:
                out_layout = ByteCopyWStreamConverter::LAYOUT_UTF16_LE;
                return true;
            case ENC_UTF16_BE:
                out_layout = ByteCopyWStreamConverter::LAYOUT_UTF16_BE;
                return true;
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                out_layout = ByteCopyWStreamConverter::LAYOUT_UTF32;
                return true;
            default:
                // Multi-byte code pages go through ICU, which knows where their characters end.
                if (1 == EncodingInfo::GetMaxBytesInCodePoint(in_source))
                {
                    out_layout = ByteCopyWStreamConverter::LAYOUT_SINGLE_BYTE;
                    return true;
                }
                return false;
        }
    }
}

    AutoPtr<IWStreamConverter> WideStreamConverterFactory::MakeNewWStreamConverter(
        EncodingType in_source,
        EncodingType in_target,
        bool in_nulTerminate) const
    {
        // Both numbers must name encodings (the name lookup asserts the range).
        EncodingInfo::GetEncodingName(in_source);
        EncodingInfo::GetEncodingName(in_target);

        ByteCopyWStreamConverter::CharacterLayout layout;
        if (GetCopyLayout(in_source, in_target, layout))
        {
            return AutoPtr<IWStreamConverter>(
                new ByteCopyWStreamConverter(in_source, in_target, in_nulTerminate, layout));
        }
        return AutoPtr<IWStreamConverter>(new ICUWStreamConverter(in_source, in_target, in_nulTerminate));
    }
}
}
