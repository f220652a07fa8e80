#pragma once
// The kinds and texts of a list of literals in three flat arrays: an IN list of a hundred
// thousand numbers costs a few bytes an element, not a parse node and an algebra node each. The
// parse tree and the algebra tree share one list; it does not change once the parse is done.

#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"

#include <cstdint>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSLiteralValues : public Support::ThreadSafeSharedObject
    {
    public:
        /// Whether a literal of this kind can be held here: a number, a character string, a
        /// binary string or NULL (the kinds a lone literal token gives).
        static bool IsHeldKind(PSLiteralType in_kind);

        /// Whether a literal of this kind can be held under a minus sign: a number.
        static bool IsNegatableKind(PSLiteralType in_kind);

        /// Appends a literal, under a minus sign when in_isNegated (a number only, else
        /// SEInvalidArgumentException); NULL keeps no text. Throws std::bad_alloc when memory
        /// runs out, the list unchanged.
        void Append(PSLiteralType in_kind, const Support::talvo_wstring& in_text, bool in_isNegated = false);

        size_t GetCount() const { return m_kinds.size(); }

        /// Frees the arrays' spare capacity (an allocation that fails keeps it).
        void ShrinkToFit();

        PSLiteralType GetKind(size_t in_index) const
        {
            return static_cast<PSLiteralType>(m_kinds[in_index] & ~NEGATED);
        }

        /// Whether the literal at in_index stands under a minus sign.
        bool IsNegated(size_t in_index) const { return 0 != (m_kinds[in_index] & NEGATED); }

        /// The text of the literal at in_index, as its token gave it (without the sign; "NULL"
        /// for NULL).
        Support::talvo_wstring GetText(size_t in_index) const;

        /// Whether both hold the same kinds and texts in the same order.
        bool operator==(const PSLiteralValues& in_other) const;

    private:
        // Marks a kind byte whose literal stands under a minus sign.
        static constexpr uint8_t NEGATED = 0x80;

        std::vector<UChar> m_units;
        // One past each text's last unit in m_units.
        std::vector<uint32_t> m_ends;
        std::vector<uint8_t> m_kinds;
    };
}
}
