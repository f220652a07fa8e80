/*
 * Hands interval text to CharToIntervalTypesConversion::ConvertToCInterval, which takes one-byte
 * characters. Text whose encoding already has one-byte units goes there directly. Other text first
 * passes through a local NarrowedText, and a failure there ends the conversion before any parsing.
 * Precisions, encoding and parser are members set up at construction, so a call brings only the
 * value, the target and the listener.
 */
#pragma once
// Text (an interval literal such as INTERVAL '3 04:05' DAY TO MINUTE, or a bare value such as
// 3 04:05) into the ODBC interval structure of a C interval type.

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"

namespace Talvo
{
namespace Support
{

    template <IntervalType Kind>
    class TextToCIntervalFunctor
    {
    public:
        // Either sign is enough to take the narrowing path: a wide SQL type, or an encoding whose
        // unit is not one byte even though the type is not marked wide.
        TextToCIntervalFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_isWide(in_sqlMetadata.IsWideCharacterType() || (1 != ConversionBufferFill::UnitWidth(in_sqlMetadata.GetEncoding()))),
            m_encoding(in_sqlMetadata.GetEncoding()),
            m_secondsPrecision(in_cMetadata.GetPrecision())
        {
        }

        // Declaring the move constructor as deleted also suppresses the implicit copy, so a
        // functor stays where it was built.
        TextToCIntervalFunctor(TextToCIntervalFunctor&&) = delete;

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            if (!m_isWide)
            {
                CharToIntervalTypesConversion::ConvertToCInterval(static_cast<const char*>(in_source), in_sourceLength, Kind, in_target, io_targetLength,
                                                                  m_leadingPrecision, m_secondsPrecision, m_parser, in_listener);
                return;
            }
            NarrowedText narrow;
            // On failure the target stays untouched, yet the length is still set to the fixed
            // structure size.
            if (!narrow.Narrow(in_source, in_sourceLength, m_encoding))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
                return;
            }
            CharToIntervalTypesConversion::ConvertToCInterval(narrow.GetText(), static_cast<talvo_int64>(narrow.GetLength()), Kind, in_target, io_targetLength,
                                                              m_leadingPrecision, m_secondsPrecision, m_parser, in_listener);
        }

    private:
        talvo_int32 m_leadingPrecision;
        bool m_isWide;
        EncodingType m_encoding;
        talvo_int16 m_secondsPrecision;
        IntervalParserFacade m_parser;
    };
}
}
