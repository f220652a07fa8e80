/*
 * Converts a GUID parameter by a route chosen at compile time from the target type S. The
 * constructor fixes the target length in bytes, PrepareTargetLength reports it, and each call
 * starts from that same length; the text routes use it as their capacity and replace it with the
 * length written. GUID and narrow text are produced in the functor itself, while wide text goes
 * through the static helper, which needs the encoding the functor keeps.
 */
#pragma once
// SQL_C_GUID parameters into a GUID value or its 36-character text; a text column shorter than
// 36 characters is refused (22003), never given part of the GUID.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <sqltypes.h>

#include <cstring>

namespace Talvo
{
namespace Support
{
    class GuidTypesConversion
    {
    public:
        /// The GUID at in_source (an SQLGUID) as 36 characters of in_encoding into in_target;
        /// io_length is the capacity in bytes on entry and the bytes written on return. Less
        /// room than 36 characters: 22003 (invalid), nothing written.
        static void ConvertGuidToSqlWChar(
            const void* in_source, const talvo_int64& in_sourceLength, void* in_target, talvo_int64& io_length,
            const EncodingType& in_encoding, IConversionListener& in_listener);

        static constexpr talvo_int64 GUID_TEXT_LENGTH = 36;
    };

    template <TDWType S>
    class CToSqlFunctor<TDW_C_GUID, S>
    {
    public:
        // The length set here holds for a GUID target; a text target replaces it in the body.
        CToSqlFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_targetEncoding(in_sqlMetadata.GetEncoding()),
            m_targetLength(sizeof(TDWGuid))
        {
            if constexpr (TDW_SQL_GUID != S)
            {
                const talvo_uint64 characters = TextTargetCharacters(in_sqlMetadata.GetColumnSize(), GuidTypesConversion::GUID_TEXT_LENGTH);
                // A wide target's length is in bytes, not characters: 36 characters at two bytes a
                // unit give 72.
                m_targetLength = IsWideCharacterTarget(S) ? characters * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding)) : characters;
            }
        }

        talvo_uint64 PrepareTargetLength(talvo_int64) const { return m_targetLength; }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // The incoming length is overwritten, so the checks below measure against the prepared
            // length and not against what the caller passed.
            io_targetLength = static_cast<talvo_int64>(m_targetLength);
            if constexpr (TDW_SQL_GUID == S)
            {
                TDWGuid& guid = *static_cast<TDWGuid*>(in_target);
                // Only the bytes of an SQLGUID come from the source. They must be in place before
                // the self-copy below, which carries them along.
                std::memcpy(static_cast<void*>(&guid), in_source, sizeof(SQLGUID));
                // The copy constructor marks the copy valid.
                guid = TDWGuid(guid);
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                GuidTypesConversion::ConvertGuidToSqlWChar(in_source, in_sourceLength, in_target, io_targetLength, m_targetEncoding, in_listener);
            }
            else
            {
                // The condition depends on S, so it fires only when this branch is instantiated
                // for a type that is neither GUID nor text.
                static_assert(IsNarrowCharacterTarget(S), "SQL_C_GUID converts only to GUID and text");
                // Narrow text takes one byte a character, so the length compares directly with 36.
                if (io_targetLength < GuidTypesConversion::GUID_TEXT_LENGTH)
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                    return;
                }
                TDWGuid guid;
                std::memcpy(static_cast<void*>(&guid), in_source, sizeof(SQLGUID));
                // One character more than the text; just the 36 are copied, so the target gets no
                // terminator.
                char text[GuidTypesConversion::GUID_TEXT_LENGTH + 1];
                guid.ToCharArray(text, true);
                std::memcpy(in_target, text, GuidTypesConversion::GUID_TEXT_LENGTH);
                io_targetLength = GuidTypesConversion::GUID_TEXT_LENGTH;
            }
        }

    private:
        EncodingType m_targetEncoding;
        talvo_uint64 m_targetLength;
    };
}
}
