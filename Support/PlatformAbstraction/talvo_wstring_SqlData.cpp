// The wide string of a character-typed value. Kept apart from talvo_wstring.cpp so that the
// string itself does not depend on the typed data buffers.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Support
{
    talvo_wstring::talvo_wstring(SqlData& in_data) : m_impl(nullptr)
    {
        // Checked before the NULL flag: a caller handing over a non-character value is wrong
        // whether or not the value happens to be NULL.
        const SqlTypeMetadata* typeMeta = in_data.GetMetadata();
        TALVO_ASSERT(typeMeta && typeMeta->IsAnyCharacterType());

        if (in_data.IsNull())
        {
            return;
        }

        // Text lengths are signed here; a count past the signed range is the cast error, not a
        // silently wrapped length.
        const talvo_int32 length = talvo_number_cast<talvo_int32>(in_data.GetLength());
        if (0 == length)
        {
            // An empty value may have no buffer yet; it is still "" and never NULL.
            *this = Empty();
            return;
        }

        const void* bytes = in_data.GetBuffer();
        TALVO_ASSERT(bytes);
        talvo_wstring text(bytes, length, typeMeta->GetEncoding());
        Swap(text);
    }
}
}
