/*
 * Packs literals into three arrays: all text units end to end, the end offset of each text, and a
 * kind byte whose top bit marks a minus sign. Append is what adds to them and keeps them in step,
 * and GetText cuts a text out again between two neighbouring offsets.
 */
#include "SQLEngine/Parser/PSLiteralValues.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <limits>
#include <new>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

bool PSLiteralValues::IsHeldKind(PSLiteralType in_kind)
{
    switch (in_kind)
    {
        case PS_LITERAL_APPROXNUM:
        case PS_LITERAL_BINARY:
        case PS_LITERAL_CHARSTR:
        case PS_LITERAL_DECIMAL:
        case PS_LITERAL_NULL:
        case PS_LITERAL_USINT:
            return true;
        default:
            return false;
    }
}

bool PSLiteralValues::IsNegatableKind(PSLiteralType in_kind)
{
    return (PS_LITERAL_APPROXNUM == in_kind) || (PS_LITERAL_DECIMAL == in_kind) || (PS_LITERAL_USINT == in_kind);
}

void PSLiteralValues::Append(PSLiteralType in_kind, const talvo_wstring& in_text, bool in_isNegated)
{
    if (!IsHeldKind(in_kind) || (in_isNegated && !IsNegatableKind(in_kind)))
    {
        SE_THROW_INVALID_ARG();
    }
    // NULL adds no units but still gets an end offset, equal to the one before it, so m_ends and
    // m_kinds keep one entry per literal.
    const size_t length = (PS_LITERAL_NULL == in_kind) ? 0 : static_cast<size_t>(in_text.GetLength());
    // The parse's own byte limit keeps a statement far below this.
    if (m_units.size() + length > std::numeric_limits<uint32_t>::max())
    {
        throw std::bad_alloc();
    }
    const size_t oldSize = m_units.size();
    const UChar* units = in_text.GetConstBuffer();
    try
    {
        m_units.insert(m_units.end(), units, units + length);
        m_ends.push_back(static_cast<uint32_t>(m_units.size()));
        // The sign shares the byte with the kind, so the value of a held kind must stay below
        // 0x80, or GetKind would lose its top bit.
        m_kinds.push_back(static_cast<uint8_t>(in_kind | (in_isNegated ? NEGATED : 0)));
    }
    catch (...)
    {
        m_units.resize(oldSize);
        // m_kinds grows last, so after a throw it still has the old count, to which m_ends is cut
        // back.
        m_ends.resize(m_kinds.size());
        throw;
    }
}

void PSLiteralValues::ShrinkToFit()
{
    try
    {
        m_units.shrink_to_fit();
        m_ends.shrink_to_fit();
        m_kinds.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
    }
}

talvo_wstring PSLiteralValues::GetText(size_t in_index) const
{
    if (PS_LITERAL_NULL == GetKind(in_index))
    {
        return talvo_wstring(L"NULL");
    }
    // After the texts 12 and 345, m_ends holds 2 and 5: index 1 begins at 2 and has length 3,
    // while index 0 has no predecessor and begins at 0.
    const uint32_t begin = (0 == in_index) ? 0 : m_ends[in_index - 1];
    const uint32_t length = m_ends[in_index] - begin;
    if (0 == length)
    {
        return talvo_wstring::Empty();
    }
    // The length is passed in bytes, so 3 units give 6.
    return talvo_wstring(m_units.data() + begin, static_cast<talvo_int32>(length * sizeof(UChar)),
                         Support::ENC_UTF16_LE);
}

bool PSLiteralValues::operator==(const PSLiteralValues& in_other) const
{
    // The ends matter as much as the units: the lists 1, 23 and 12, 3 both hold the units 123.
    return (m_kinds == in_other.m_kinds) && (m_ends == in_other.m_ends) && (m_units == in_other.m_units);
}
}
}
