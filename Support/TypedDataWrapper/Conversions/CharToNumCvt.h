/*
 * Converts text to integers, approximate and exact numerics and BIT, and declares the converters
 * from BIT. The text converters share one path: assert the metadata types, let PropagateNull end
 * the call for a null source, set the target's fixed converted length, then parse inside
 * OnNarrowText. That helper hides the width of the source, so each parser is written once, for
 * narrow text. Parsers that report through a listener get a fresh one for each value, and what it
 * holds becomes the result of Convert.
 */
#pragma once
// SQL-to-SQL conversions of text into numbers and bits, and of bits into text and binary.
// Wide text is narrowed to one byte per code unit first; a character above U+00FF is 22018.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/ExactNumCvt.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"


namespace Talvo
{
namespace Support
{
    namespace CharCvtImpl
    {
        /// Calls in_parse(text, length) on the source as narrow text, or returns 22018 when a wide
        /// source does not narrow.
        template <bool Wide, typename Parse>
        AutoPtr<ConversionResult> OnNarrowText(SqlData& in_source, Parse&& in_parse)
        {
            // This has to be a compile-time branch with the callback run inside it, since the two
            // sides get their text from different places: a local copy or the source's own buffer.
            if constexpr (Wide)
            {
                // A missing buffer is accepted only together with length zero, which means empty
                // text rather than null; nulls were handled by the caller.
                TALVO_ASSERT(in_source.GetBuffer() || (0 == in_source.GetLength()));
                // The narrowed text belongs to this local, so in_parse must finish with the
                // pointer before it returns and must not store it.
                NarrowedText narrow;
                if (!narrow.Narrow(in_source.GetBuffer(), in_source.GetLength(), in_source.GetMetadata()->GetEncoding()))
                {
                    return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
                }
                return in_parse(narrow.GetText(), narrow.GetLength());
            }
            else
            {
                // Nothing is copied here and no terminator is promised, so the parser has to go by
                // the length it is given.
                return in_parse(static_cast<const char*>(in_source.GetBuffer()), static_cast<talvo_uint64>(in_source.GetLength()));
            }
        }

        template <bool Wide>
        void AssertTextSource(const SqlData& in_source)
        {
            // Both branches compile for either width, so an ordinary if is enough here.
            if (Wide)
            {
                TALVO_ASSERT(in_source.GetMetadata()->IsWideCharacterType());
            }
            else
            {
                TALVO_ASSERT(in_source.GetMetadata()->IsCharacterType());
            }
        }
    }

    /// Text into an integer type: fraction digits cut toward zero (01S07).
    template <typename T, bool Wide>
    class TextToIntegerCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<Wide>(in_source);
            // This checks only that the target is some integer type, not that its size is
            // sizeof(T). Whoever picks the converter must pair T with the target's type, or the
            // write through T* below has the wrong width.
            TALVO_ASSERT(io_target.GetMetadata()->IsIntegerType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            // Set before parsing, so the target carries the size of the integer even when the text
            // turns out to be invalid.
            io_target.SetConvertedLength(sizeof(T));
            return CharCvtImpl::OnNarrowText<Wide>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                // The lambda captures by reference, which is fine because OnNarrowText calls it
                // before returning and does not keep it.
                SingleRowConversionListener listener;
                StringTypesConversion::StringToInteger<T>(in_text, in_length, *static_cast<T*>(io_target.GetBuffer()), listener);
                return listener.TakeResult();
            });
        }
    };

    // T is the integer type being written; the width of the source is fixed by the class name and
    // passed on as the flag.
    template <typename T>
    class CharToNumCvt : public TextToIntegerCvt<T, false> {};
    template <typename T>
    class WCharToNumCvt : public TextToIntegerCvt<T, true> {};

    /// Text into REAL, FLOAT, DOUBLE.
    template <typename F, bool Wide>
    class TextToApproxNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<Wide>(in_source);
            TALVO_ASSERT(io_target.GetMetadata()->IsApproximateNumericType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            // The same sizeof(F) goes to the parser below, which receives an untyped buffer and
            // learns the width to write from that size.
            io_target.SetConvertedLength(sizeof(F));
            return CharCvtImpl::OnNarrowText<Wide>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                SingleRowConversionListener listener;
                // The next-to-last argument is true only when F is double, so float and double
                // targets take different settings through the same call.
                StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<talvo_int64>(in_length), io_target.GetBuffer(), sizeof(F), listener,
                                                              std::is_same<F, double>::value, true);
                return listener.TakeResult();
            });
        }
    };

    template <typename F>
    class CharToApproxNumCvt : public TextToApproxNumCvt<F, false> {};
    template <typename F>
    class WCharToApproxNumCvt : public TextToApproxNumCvt<F, true> {};

    /// Text into NUMERIC, DECIMAL: parsed exactly, then fitted to the target's scale and precision.
    template <typename T>
    class CharToExactNumCvt : public ISqlToSqlConverter
    {
    public:
        // T names the source's text type here, not the target type as in the integer classes.
        // Anything but wchar_t* counts as narrow.
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(io_target.GetMetadata()->IsExactNumericType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(sizeof(TDWExactNumericType));
            // Checked up front because Parse writes the buffer as a TDWExactNumericType.
            TALVO_ASSERT(io_target.GetBuffer());
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                return Parse(in_text, in_length, io_target);
            });
        }

    private:
        // Defined in the .cpp and instantiated there for char* and wchar_t* only.
        static AutoPtr<ConversionResult> Parse(const char* in_text, talvo_uint64 in_length, SqlData& io_target);
    };

    /// Text into BIT.
    template <typename T>
    class CharToBitCvt : public ISqlToSqlConverter
    {
    public:
        // As in CharToExactNumCvt, T selects the source text; the target is a single byte
        // whichever is chosen.
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(TDW_SQL_BIT == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            // A BIT occupies one byte, written below through an unsigned char reference.
            io_target.SetConvertedLength(1);
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                SingleRowConversionListener listener;
                StringTypesConversion::ConvertCharToBit(in_text, static_cast<talvo_int64>(in_length), *static_cast<unsigned char*>(io_target.GetBuffer()), listener);
                return listener.TakeResult();
            });
        }
    };

    /// BIT into text ('1' for any non-zero byte), wide text, or a one-byte binary copy.
    template <typename T>
    class BitCvt;

    // The primary template has no body, so BitCvt with a type other than the three specialised
    // here fails to compile.
    template <>
    class BitCvt<char*> : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };

    // The width of the digit is not fixed by wchar_t; it comes from the encoding in the target's
    // metadata at run time.
    template <>
    class BitCvt<wchar_t*> : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };

    template <>
    class BitCvt<unsigned char*> : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}
