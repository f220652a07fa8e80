#pragma once
// Text into SQL_C_CHAR and SQL_C_WCHAR buffers: a byte copy for equal encodings, a compiled
// transcoder for the common pairs, and the platform's stream converters for the rest.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/QvconvTranscoder.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoTypes.h"

#include <limits>

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class ISqlToCConverter;
    class IWStreamConverter;

    /// Equal encodings: the bytes and a terminator of N bytes; a cut text fills the buffer in
    /// whole code units. The produced length is the full source length.
    template <int N>
    class CharToCharIdentEncCvtFunctor
    {
    public:
        CharToCharIdentEncCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*);

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            ConversionBufferFill::WriteTextBytes(static_cast<const unsigned char*>(in_source), in_sourceLength, in_target, io_targetLength, m_encoding, in_listener);
        }

    private:
        EncodingType m_encoding;
    };

    /// Any pair the others do not serve, through a stream converter created on the first value
    /// and kept. A character the target encoding lacks is an error ("ICUConvError").
    class CharToFromWCharCvtFunctor
    {
    public:
        CharToFromWCharCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*);
        ~CharToFromWCharCvtFunctor();

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

        CharToFromWCharCvtFunctor(CharToFromWCharCvtFunctor&&) = default;

    private:
        EncodingType m_sourceEncoding;
        EncodingType m_targetEncoding;
        AutoPtr<IWStreamConverter> m_converter;
    };

    namespace Impl
    {
        /// The transcoder type of an encoding: 0..6 are their own, ibm-5348 reads as cp1252.
        constexpr int QvconvTypeOf(EncodingType in_encoding)
        {
            return (ENC_IBM_5348 == in_encoding) ? QVCONV_CP1252 : in_encoding;
        }

        /// Throws the HY000 "ICUBadInputErr" error naming the encoding and the rejected bytes.
        [[noreturn]] void ThrowBadInput(EncodingType in_sourceEncoding, const unsigned char* in_at, const unsigned char* in_end);

        /// Fails the assertion on a transcoder status other than done, full or invalid.
        [[noreturn]] void FailUnexpectedStatus(talvo_int32 in_status);

        /// Asserts that the metadata carry the pair an optimized converter was made for.
        void CheckOptimizedPair(EncodingType in_sqlEncoding, EncodingType in_cEncoding, EncodingType in_sourceEnc, EncodingType in_targetEnc);
    }

    /// One of the thirty common pairs, transcoded in place with no state. The capacity comes
    /// from io_targetLength; when the text does not fit, what fits before the terminator is
    /// written in whole code units (the last character may be cut), 01004 is posted and the
    /// rest is counted so that the produced length is the full length in bytes.
    template <EncodingType SourceEnc, EncodingType TargetEnc>
    class OptimizedSqlToCEncodingConverter
    {
    public:
        OptimizedSqlToCEncodingConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*);

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            constexpr int src = Impl::QvconvTypeOf(SourceEnc);
            constexpr int dst = Impl::QvconvTypeOf(TargetEnc);
            const talvo_int64 width = ConversionBufferFill::UnitWidth(TargetEnc);
            const talvo_int64 capacity = ConversionBufferFill::Capacity(io_targetLength);
            const unsigned char* s = static_cast<const unsigned char*>(in_source);
            const unsigned char* const end = s + in_sourceLength;
            talvo_int64 produced = 0;
            if (nullptr != in_target)
            {
                bool done = false;
                if (capacity >= width)
                {
                    unsigned char* const begin = static_cast<unsigned char*>(in_target);
                    unsigned char* const limit = begin + capacity - width;
                    unsigned char* d = begin;
                    const talvo_int32 status = QvconvTranscode<src, dst>(s, end, d, limit);
                    CheckStatus(status, s, end);
                    // The rest is counted from the character that did not fit whole.
                    produced = d - begin;
                    if (QVCONV_TARGET_FULL == status)
                    {
                        d += WriteCutCharacter(s, end, d, limit, width);
                    }
                    for (talvo_int64 i = 0; i < width; ++i)
                    {
                        d[i] = 0;
                    }
                    done = (QVCONV_SOURCE_DONE == status);
                }
                if (done)
                {
                    io_targetLength = produced;
                    return;
                }
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            unsigned char scratch[32768];
            while (s < end)
            {
                unsigned char* d = scratch;
                CheckStatus(QvconvTranscode<src, dst>(s, end, d, scratch + sizeof(scratch)), s, end);
                produced += d - scratch;
            }
            if (produced < 0)
            {
                produced = std::numeric_limits<talvo_int64>::min() + 5;
            }
            io_targetLength = produced;
        }

    private:
        /// The code units of the character at in_source that fit in [in_target, in_limit); the
        /// source does not move.
        static talvo_int64 WriteCutCharacter(
            const unsigned char* in_source, const unsigned char* in_end, unsigned char* in_target,
            const unsigned char* in_limit, talvo_int64 in_width)
        {
            constexpr int src = Impl::QvconvTypeOf(SourceEnc);
            constexpr int dst = Impl::QvconvTypeOf(TargetEnc);
            talvo_uint32 point = 0;
            unsigned char bytes[4];
            if (0 == QvconvImpl::Decode<src>(in_source, in_end, point))
            {
                return 0;
            }
            const talvo_int64 length = QvconvImpl::Encode<dst>(point, bytes, bytes + sizeof(bytes));
            const talvo_int64 room = (in_limit - in_target) / in_width * in_width;
            const talvo_int64 take = (length < room) ? length : room;
            for (talvo_int64 i = 0; i < take; ++i)
            {
                in_target[i] = bytes[i];
            }
            return (0 < take) ? take : 0;
        }

        static void CheckStatus(talvo_int32 in_status, const unsigned char* in_at, const unsigned char* in_end)
        {
            if (QVCONV_INVALID == in_status)
            {
                Impl::ThrowBadInput(SourceEnc, in_at, in_end);
            }
            if ((QVCONV_SOURCE_DONE != in_status) && (QVCONV_TARGET_FULL != in_status))
            {
                Impl::FailUnexpectedStatus(in_status);
            }
        }
    };

    template <EncodingType SourceEnc, EncodingType TargetEnc>
    OptimizedSqlToCEncodingConverter<SourceEnc, TargetEnc>::OptimizedSqlToCEncodingConverter(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*)
    {
        Impl::CheckOptimizedPair(in_sqlMetadata.GetEncoding(), in_cMetadata.GetEncoding(), SourceEnc, TargetEnc);
    }

    /// Calls in_creator.template Create<Src, Dst>(in_args...) when (in_source, in_target) is one
    /// of the thirty optimized pairs, else returns in_default.
    template <typename Result, typename Creator, typename... Args>
    Result AttemptToInvokeFunctorForOptimizedConverterPair(
        EncodingType in_source, EncodingType in_target, Result in_default, Creator& in_creator, Args&... in_args)
    {
#define TALVO_OPTIMIZED_PAIR(S, T) \
        if ((S == in_source) && (T == in_target)) { return in_creator.template Create<S, T>(in_args...); }
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_UTF16_LE)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_UTF16_BE)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_UTF32_LE)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_UTF32_BE)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_LATIN1)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_CP1252)
        TALVO_OPTIMIZED_PAIR(ENC_UTF8, ENC_IBM_5348)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_LE, ENC_UTF8)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_LE, ENC_LATIN1)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_LE, ENC_CP1252)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_LE, ENC_IBM_5348)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_BE, ENC_UTF8)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_BE, ENC_LATIN1)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_BE, ENC_CP1252)
        TALVO_OPTIMIZED_PAIR(ENC_UTF16_BE, ENC_IBM_5348)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_UTF8)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_UTF16_LE)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_UTF16_BE)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_UTF32_LE)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_UTF32_BE)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_CP1252)
        TALVO_OPTIMIZED_PAIR(ENC_LATIN1, ENC_IBM_5348)
        TALVO_OPTIMIZED_PAIR(ENC_CP1252, ENC_UTF8)
        TALVO_OPTIMIZED_PAIR(ENC_CP1252, ENC_UTF16_LE)
        TALVO_OPTIMIZED_PAIR(ENC_CP1252, ENC_UTF16_BE)
        TALVO_OPTIMIZED_PAIR(ENC_CP1252, ENC_LATIN1)
        TALVO_OPTIMIZED_PAIR(ENC_IBM_5348, ENC_UTF8)
        TALVO_OPTIMIZED_PAIR(ENC_IBM_5348, ENC_UTF16_LE)
        TALVO_OPTIMIZED_PAIR(ENC_IBM_5348, ENC_UTF16_BE)
        TALVO_OPTIMIZED_PAIR(ENC_IBM_5348, ENC_LATIN1)
#undef TALVO_OPTIMIZED_PAIR
        return in_default;
    }

    /// True when text in in_source may be copied byte for byte into in_target: equal
    /// encodings whose code units are plain bytes of a known width (UTF-8, UTF-16, UTF-32,
    /// single-byte pages), cp1252 with ibm-5348, and US-ASCII into an ASCII-compatible encoding.
    bool IsIdenticalCharEncodingPair(EncodingType in_source, EncodingType in_target);

namespace Impl
{
    /// Hands an optimized pair to a maker as its routine type.
    template <typename Result, typename Maker>
    struct OptimizedPairMaker
    {
        Maker& m_maker;

        template <EncodingType S, EncodingType T>
        Result Create()
        {
            return m_maker.template Make<OptimizedSqlToCEncodingConverter<S, T>>();
        }
    };
}

    /// The choice of the text-to-text cells (six SQL text types to SQL_C_CHAR and SQL_C_WCHAR),
    /// by the two encodings alone: a copy, one of the thirty optimized pairs, or the stream
    /// converter. in_maker.Make<F>() builds the converter over routine F; single-value and bulk
    /// converters share the choice this way.
    template <typename Result, typename Maker>
    Result SelectTextConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, Maker& in_maker)
    {
        const EncodingType source = in_sqlMetadata.GetEncoding();
        const EncodingType target = in_cMetadata.GetEncoding();
        if (IsIdenticalCharEncodingPair(source, target))
        {
            switch (ConversionBufferFill::UnitWidth(target))
            {
            case 2:
                return in_maker.template Make<CharToCharIdentEncCvtFunctor<2>>();
            case 4:
                return in_maker.template Make<CharToCharIdentEncCvtFunctor<4>>();
            default:
                return in_maker.template Make<CharToCharIdentEncCvtFunctor<1>>();
            }
        }
        Impl::OptimizedPairMaker<Result, Maker> optimizedMaker{in_maker};
        Result optimized = AttemptToInvokeFunctorForOptimizedConverterPair<Result>(source, target, Result(), optimizedMaker);
        if (Result() != optimized)
        {
            return optimized;
        }
        return in_maker.template Make<CharToFromWCharCvtFunctor>();
    }

    /// The builder of the twelve text-to-text cells of the single-value table.
    AutoPtr<ISqlToCConverter> SqlToCIdentCharCvtBuilder(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource);
}
}
